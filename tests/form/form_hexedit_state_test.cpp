// What the Hex Edit tab offers on a block, decided without Qt: typing, dimmed grids and the
// actions on the grids' bytes as the block is read, laid out, edited and replaced; the question
// before an edited block is given up; the texts of going to an address; where the window's
// shortcuts act.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "memblock/MemBlock.h"
#include "form/GoToText.h"
#include "form/HexEditState.h"
#include "form/UnsavedEdits.h"
#include "form/WindowShortcuts.h"

namespace {

std::unique_ptr<TRemote64> NoConnection()
{
    throw std::logic_error("These tests read nothing from a target");
}

class HexEditState : public ::testing::Test {
protected:
    HexEditState() { Hex.SetFixedCols(1); }

    THexEditState State() const { return HexEditStateOf(Block); }

    TMemBlock Block{NoConnection};
    TStringGrid Hex{17, 1};
    TStringGrid Chars{16, 1};
};

// The fields: typing, dimmed, copy, go to, undo, redo.
THexEditState Offer(bool typing, bool dimmed, bool copy, bool goTo, bool undo, bool redo)
{
    return {typing, dimmed, copy, goTo, undo, redo};
}

TEST_F(HexEditState, FollowsTheBlockFromTheWindowsOpeningToAReplacementAndTheNextLayout)
{
    // Before any layout the grids take typing (it reaches no byte); there is nothing to act on.
    EXPECT_EQ(State(), Offer(true, false, false, false, false, false));
    Block.TakeImage({0x1000, std::vector<std::uint8_t>(40, 0x11)});
    EXPECT_EQ(State(), Offer(true, false, false, false, false, false)) << "a load before the first layout";
    Block.ShowInGrids(Hex, Chars);
    EXPECT_EQ(State(), Offer(true, false, true, true, false, false));
    Block.StoreHexCell("EE ", 1, 1, Chars);
    EXPECT_EQ(State(), Offer(true, false, true, true, true, false));
    Block.Undo(Hex, Chars);
    EXPECT_EQ(State(), Offer(true, false, true, true, false, true));
    Block.Redo(Hex, Chars);
    EXPECT_EQ(State(), Offer(true, false, true, true, true, false));
    // A replaced block: the grids show the earlier one.
    Block.TakeImage({0x2000, std::vector<std::uint8_t>(8, 0x22)});
    EXPECT_EQ(State(), Offer(false, true, false, false, false, false));
    Block.ShowInGrids(Hex, Chars);
    EXPECT_EQ(State(), Offer(true, false, true, true, false, false));
    // An empty block has no address to go to.
    Block.TakeImage({0x3000, {}});
    Block.ShowInGrids(Hex, Chars);
    EXPECT_EQ(State(), Offer(true, false, true, false, false, false));
}

TEST(UnsavedEdits, OnlyAnEditedBlockAsksAndSaveGoesOnOnlyOnceItHasSaved)
{
    struct TCase {
        TSaveAnswer Answer;
        bool SaveMade; // false: the user cancelled the save's file choice
        bool GoesOn;
        int Saves;
    };
    const TCase cases[] = {
        {TSaveAnswer::Save, true, true, 1},
        {TSaveAnswer::Save, false, false, 1},
        {TSaveAnswer::Discard, true, true, 0},
        {TSaveAnswer::Cancel, true, false, 0},
    };
    TEditHistory history;
    int asked = 0;
    auto ask = [&asked] {
        ++asked;
        return TSaveAnswer::Cancel;
    };
    EXPECT_TRUE(MayGiveUpBlock(history, ask, [] { return false; }));
    EXPECT_EQ(asked, 0) << "nothing edited: no question";
    history.Record(3, 0, 1);
    for (const TCase& c : cases) {
        int saves = 0;
        auto save = [&saves, &c] {
            ++saves;
            return c.SaveMade;
        };
        EXPECT_EQ(MayGiveUpBlock(history, [&c] { return c.Answer; }, save), c.GoesOn);
        EXPECT_EQ(saves, c.Saves);
    }
    // A failed save throws, and the block is not given up.
    auto failedSave = []() -> bool { throw std::runtime_error("Cannot save"); };
    EXPECT_THROW(MayGiveUpBlock(history, [] { return TSaveAnswer::Save; }, failedSave), std::runtime_error);
}

TEST(GoToText, NamesTheBlocksFirstAndLastAddressAndHowAHexadecimalNumberStarts)
{
    TMemBlock block{NoConnection};
    block.TakeImage({0x1000, std::vector<std::uint8_t>(0x400)});
    EXPECT_EQ(GoToPrompt(block), "Address from $1000 to $13FF (\"$\" starts a hexadecimal number):");
    EXPECT_EQ(OutsideBlockText("$2000", block), "Address $2000 is outside the block, which holds $1000 to $13FF");
    // A block past $FFFF ends at a low address.
    block.TakeImage({0xFFF8, std::vector<std::uint8_t>(16)});
    EXPECT_EQ(GoToPrompt(block), "Address from $FFF8 to $0007 (\"$\" starts a hexadecimal number):");
    block.TakeImage({0x0300, {}});
    EXPECT_EQ(GoToPrompt(block), "Address (\"$\" starts a hexadecimal number; the block is empty):");
    EXPECT_EQ(OutsideBlockText("7", block), "Address 7 is outside the block, which is empty");
}

// ---- Where the window's shortcuts act ------------------------------------------------------------

struct TShortcutCase {
    TShortcutKey Key;
    TShortcutFocus Focus;
    std::optional<TBlockShortcut> Action;
};

// Save and Load anywhere, the Hex Edit tab's actions from that tab alone, and a text edit keeps
// its own editing keys wherever it stands, but not the keys that it has no use for.
TEST(WindowShortcuts, EachActsWhereItsActionBelongsAndATextEditKeepsItsOwnKeys)
{
    const TShortcutFocus button{};
    const TShortcutFocus edit{false, true};
    const TShortcutFocus grid{true, false};
    const TShortcutFocus editOnTab{true, true};
    const TShortcutCase cases[] = {
        {CtrlKey('S'), button, TBlockShortcut::Save},
        {CtrlKey('S'), edit, TBlockShortcut::Save},
        {CtrlKey('O'), editOnTab, TBlockShortcut::Load},
        {CtrlKey('G'), button, std::nullopt},
        {CtrlKey('G'), edit, std::nullopt},
        {CtrlKey('G'), grid, TBlockShortcut::GoTo},
        {CtrlKey('G'), editOnTab, TBlockShortcut::GoTo},
        {CtrlKey('Z'), button, std::nullopt},
        {CtrlKey('Z'), edit, std::nullopt},
        {CtrlKey('Z'), grid, TBlockShortcut::Undo},
        {CtrlKey('Z'), editOnTab, std::nullopt},
        {CtrlKey('Z', true), grid, TBlockShortcut::Redo},
        {CtrlKey('Z', true), editOnTab, std::nullopt},
        {CtrlKey('Y'), grid, TBlockShortcut::Redo},
        {CtrlKey('Y'), edit, std::nullopt},
        {CtrlKey('C'), grid, std::nullopt},
        {CtrlKey('Q'), grid, std::nullopt},
        {CtrlKey('S', true), grid, std::nullopt},
        // The function keys of the Hex Edit tab's searches, and Read again anywhere.
        {CtrlKey('F'), grid, TBlockShortcut::Find},
        {CtrlKey('F'), editOnTab, TBlockShortcut::Find},
        {CtrlKey('F'), button, std::nullopt},
        {FunctionKey(3), grid, TBlockShortcut::FindNext},
        {FunctionKey(3), editOnTab, TBlockShortcut::FindNext},
        {FunctionKey(3), edit, std::nullopt},
        {FunctionKey(3, false, true), grid, TBlockShortcut::FindPrevious},
        {FunctionKey(3, true), grid, TBlockShortcut::NextChange},
        {FunctionKey(3, true, true), grid, std::nullopt},
        {FunctionKey(5), button, TBlockShortcut::ReadAgain},
        {FunctionKey(5), edit, TBlockShortcut::ReadAgain},
        {FunctionKey(5, false, true), grid, std::nullopt},
        // A function key is no letter: F3 is not Ctrl+C, nor Ctrl+F3 Ctrl+F.
        {FunctionKey(6), grid, std::nullopt},
        // Paste is each grid's, and a text edit's Ctrl+V its own.
        {CtrlKey('V'), {true, false, TFocusGrid::Hex}, TBlockShortcut::HexPaste},
        {CtrlKey('V'), {true, false, TFocusGrid::Char}, TBlockShortcut::ASCPaste},
        {CtrlKey('V'), grid, std::nullopt},
        {CtrlKey('V'), editOnTab, std::nullopt},
    };
    for (const TShortcutCase& c : cases)
        EXPECT_EQ(ShortcutAction(c.Key, c.Focus), c.Action)
            << KeyText(c.Key).data() << " on the tab " << c.Focus.OnHexEditTab
            << ", in an edit " << c.Focus.InTextEdit;
    for (const char letter : {'Z', 'Y', 'X', 'C', 'V', 'A'})
        EXPECT_TRUE(TextEditKeepsKey(CtrlKey(letter))) << letter;
    EXPECT_TRUE(TextEditKeepsKey(CtrlKey('Z', true)));
    for (const char letter : {'S', 'O', 'G', 'F'})
        EXPECT_FALSE(TextEditKeepsKey(CtrlKey(letter))) << letter;
    EXPECT_FALSE(TextEditKeepsKey(FunctionKey(3)));
}

// The context menus as the table lists them, separators between groups, and each action
// greyed as the Hex Edit tab or the text edit offers it.
TEST(WindowActions, EachMenuListsItsActionsInGroupsAndEachIsEnabledAsItsPlaceOffersIt)
{
    auto captions = [](TActionMenu menu) {
        std::vector<std::string> texts;
        for (const TMenuItem& item : MenuItems(menu))
            texts.push_back(item.Entry != nullptr ? item.Entry->Caption : "-");
        return texts;
    };
    const std::vector<std::string> hexGrid{
        "Copy as hex", "Copy as text",  "Paste hex",    "-", "Go to address...", "Undo", "Redo", "-", "Find...",
        "Find next",   "Find previous", "Next change",  "-", "Read again",       "-",    "Save block...",
        "Load block..."};
    std::vector<std::string> charGrid = hexGrid;
    charGrid[2] = "Paste text";
    EXPECT_EQ(captions(HexGridMenu), hexGrid);
    EXPECT_EQ(captions(CharGridMenu), charGrid);
    EXPECT_EQ(captions(MemoMenu), (std::vector<std::string>{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete",
                                                            "-", "Select &All", "-", "Save block...", "Load block..."}));
    // Each grid's Ctrl+C copies its own form; the menus show the keys that the window binds only.
    EXPECT_EQ(ShortcutsOf(WindowActionEntry(TWindowAction::HexCopyHex)).size(), 1u);
    EXPECT_TRUE(ShortcutsOf(WindowActionEntry(TWindowAction::HexCopyText)).empty());
    EXPECT_EQ(ShortcutAction(CtrlKey('C'), {true, false, TFocusGrid::Hex}), TWindowAction::HexCopyHex);
    EXPECT_EQ(ShortcutAction(CtrlKey('C'), {true, false, TFocusGrid::Char}), TWindowAction::ASCCopyText);
    EXPECT_FALSE(WindowBindsKeys(WindowActionEntry(TWindowAction::TextUndo)));
    const std::pair<TShortcutKey, std::string> keyTexts[] = {
        {CtrlKey('Z', true), "Ctrl+Shift+Z"}, {CtrlKey('S'), "Ctrl+S"},
        {FunctionKey(3), "F3"},               {FunctionKey(3, false, true), "Shift+F3"},
        {FunctionKey(3, true), "Ctrl+F3"},    {FunctionKey(12, true, true), "Ctrl+Shift+F12"},
    };
    for (const auto& [key, text] : keyTexts)
        EXPECT_EQ(std::string(KeyText(key).data()), text);

    auto enabled = [](TWindowAction action, const THexEditState& block, const TTextEditState& text) {
        return ActionEnabled(WindowActionEntry(action), block, text);
    };
    const THexEditState nothing{true, false, false, false, false, false};
    const THexEditState undoable{true, false, true, true, true, false};
    EXPECT_TRUE(enabled(TWindowAction::Save, nothing, {}));
    EXPECT_FALSE(enabled(TWindowAction::Undo, nothing, {}));
    EXPECT_TRUE(enabled(TWindowAction::Undo, undoable, {}));
    EXPECT_FALSE(enabled(TWindowAction::Redo, undoable, {}));
    EXPECT_TRUE(enabled(TWindowAction::ASCCopyHex, undoable, {}));
    // Paste and the searches want the block's bytes in the grids, as Go to does.
    for (const TWindowAction bytes : {TWindowAction::HexPaste, TWindowAction::ASCPaste, TWindowAction::Find,
                                      TWindowAction::FindNext, TWindowAction::FindPrevious, TWindowAction::NextChange}) {
        EXPECT_FALSE(enabled(bytes, nothing, {})) << WindowActionEntry(bytes).Name;
        EXPECT_TRUE(enabled(bytes, undoable, {})) << WindowActionEntry(bytes).Name;
    }
    EXPECT_TRUE(enabled(TWindowAction::ReadAgain, nothing, {}));
    const TTextEditState undone{true, false, true, true, false, true};
    EXPECT_FALSE(enabled(TWindowAction::TextUndo, nothing, undone));
    EXPECT_TRUE(enabled(TWindowAction::TextRedo, nothing, undone));
    EXPECT_TRUE(enabled(TWindowAction::TextCut, nothing, undone));
    EXPECT_FALSE(enabled(TWindowAction::TextPaste, nothing, undone));
    TTextEditState readOnly = undone;
    readOnly.Editable = false;
    EXPECT_FALSE(enabled(TWindowAction::TextRedo, nothing, readOnly));
    EXPECT_FALSE(enabled(TWindowAction::TextDelete, nothing, readOnly));
    EXPECT_TRUE(enabled(TWindowAction::TextCopy, nothing, readOnly));
}

// The question's answers in their order: the first the default, closing the box the last.
TEST(UnsavedEditsQuestion, HasSaveDiscardAndCancelAndClosingIsCancel)
{
    ASSERT_EQ(SaveChangesBox.Answers.size(), 3u);
    EXPECT_EQ(SaveChangesBox.Answers[0].Answer, TSaveAnswer::Save);
    EXPECT_EQ(SaveChangesBox.Answers[1].Answer, TSaveAnswer::Discard);
    EXPECT_EQ(SaveChangesBox.OnClose, TSaveAnswer::Cancel);
    for (const TQuestionAnswer& answer : SaveChangesBox.Answers)
        EXPECT_STREQ(SaveAnswerWord(answer.Answer), answer.Word);
    EXPECT_STREQ(SaveChangesBox.Text, SaveChangesQuestion);
}

} // namespace
