// The block's actions in the window's logic, without any window: copy, go to address, undo and
// redo, what the Hex Edit tab offers as the block changes, the question before an edited block
// is given up, find, paste, the reading of the byte at the cursor and the bytes that changed
// between two reads, on the emulated target. Saving and loading files is block_files_logic_test's.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "grid/GridAccessibility.h"
#include "memblock/ByteInspector.h"
#include "support/FormOnTargetTest.h"

namespace {

using TTexts = std::vector<std::string>;
using TCell = std::pair<int, int>;

class BlockLogic : public TFormOnTargetTest {
protected:
    // One of the block's actions, as a skin runs it from a menu or a shortcut.
    void Act(void (TFormLogic::*action)())
    {
        // The logic by a reference of its own: GCC's undefined-behaviour check misreads a closure
        // that holds both `this` and a member function pointer.
        TFormLogic& logic = Logic;
        Seat.RunGuarded([&logic, action] { (logic.*action)(); });
    }

    std::string CopiedBy(const TStringGrid& grid, TCopyForm form)
    {
        Seat.RunGuarded([this, &grid, form] { Logic.CopyRange(grid, form); });
        return Seat.Clipboard;
    }
};

// ---- Copy ---------------------------------------------------------------------------------------

TEST_F(BlockLogic, ARangeCopiesAsHexOrTextInTheCellsOrderAcrossARowEndWithoutTheMarks)
{
    // 39 bytes: position 38 shows the missing partner of the last byte, which stands at 39.
    // Positions 30, 31 and 32 show the bytes of 0x101F, 0x101E and 0x1021; elsewhere target
    // memory holds each address's low byte.
    Window.Port.Target().Memory[0x101F] = 'M';
    Window.Port.Target().Memory[0x101E] = 'E';
    Window.Port.Target().Memory[0x1021] = 'L';
    ReadAndFill(0x1000, 39);
    ASSERT_EQ(Hex.Cell(7, 3), NoByteMark);
    ASSERT_EQ(Hex.Cell(8, 3), "26");
    // From position 30 (row 2) to 39 (row 3).
    Hex.ClickCell(15, 2);
    Hex.ExtendTo(8, 3);
    EXPECT_EQ(CopiedBy(Hex, TCopyForm::Hex), "4D 45 4C 20 23 22 25 24 26");
    EXPECT_EQ(CopiedBy(Hex, TCopyForm::Text), "MEL #\"%$&");
    // The character grid's own range, backwards from position 34 to 30.
    Chars.ClickCell(2, 3);
    Chars.ExtendTo(14, 2);
    EXPECT_EQ(CopiedBy(Chars, TCopyForm::Text), "MEL #");
    EXPECT_EQ(CopiedBy(Chars, TCopyForm::Hex), "4D 45 4C 20 23");
    // Without a range: the current cell's byte.
    Hex.ClickCell(16, 2);
    EXPECT_EQ(CopiedBy(Hex, TCopyForm::Hex), "45");
    EXPECT_EQ(Seat.Failures, TTexts{});
}

// ---- Go to address ------------------------------------------------------------------------------

TEST_F(BlockLogic, GoToMovesBothCursorsToTheFirstOrTheLastByteAndScrollsItIntoView)
{
    ReadAndFill(0x1000, 34001);
    Seat.Number = "$1000";
    Act(&TFormLogic::GoToAddress);
    EXPECT_EQ(Seat.Prompt, "Address from $1000 to $94D0 (\"$\" starts a hexadecimal number):");
    // The pairs are swapped: 0x1000 stands in the second cell of row 1.
    EXPECT_EQ(Cursor(Hex), TCell(2, 1));
    EXPECT_EQ(Cursor(Chars), TCell(1, 1));
    Seat.Number = "$94d0";
    Act(&TFormLogic::GoToAddress);
    // The last byte, at an even address, stands at position 34001, after its missing partner's
    // mark: row 2126, byte column 1.
    EXPECT_EQ(Cursor(Hex), TCell(2, 2126));
    EXPECT_EQ(Cursor(Chars), TCell(1, 2126));
    EXPECT_EQ(Hex.Cell(Hex.Col(), Hex.Row()), "D0");
    EXPECT_EQ(Hex.TopRow(), Hex.MaxTopRow());
    EXPECT_EQ(Chars.TopRow(), Hex.TopRow());
    // Decimal, in the first row again: 0x1004 stands at position 5. The last row has no byte in
    // that column, so the row moves first.
    Seat.Number = "4100";
    Act(&TFormLogic::GoToAddress);
    EXPECT_EQ(Cursor(Hex), TCell(6, 1));
    EXPECT_EQ(Cursor(Chars), TCell(5, 1));
    EXPECT_EQ(Hex.TopRow(), 1);
    EXPECT_EQ(Chars.TopRow(), 1);
    EXPECT_EQ(Seat.Failures, TTexts{});
    EXPECT_EQ(Seat.Asked, (TTexts{"Go to address", "Go to address", "Go to address"}));
}

TEST_F(BlockLogic, GoToAnAddressOutsideTheBlockSaysSoAndMovesNothing)
{
    ReadAndFill(0xFFF8, 16);
    Hex.ClickCell(3, 1);
    for (const char* address : {"$FFF7", "$0008", "65536", "-1"}) {
        SCOPED_TRACE(address);
        Seat.Failures.clear();
        Seat.Number = address;
        Act(&TFormLogic::GoToAddress);
        ASSERT_EQ(Seat.Failures.size(), 1u);
        EXPECT_NE(Seat.Failures[0].find("is outside the block, which holds $FFF8 to $0007."), std::string::npos)
            << Seat.Failures[0];
        EXPECT_EQ(Cursor(Hex), TCell(3, 1));
        EXPECT_EQ(Cursor(Chars), TCell(2, 1));
    }
    // The block wraps: 0x0007 is its last byte, in row 1.
    Seat.Failures.clear();
    Seat.Number = "$0007";
    Act(&TFormLogic::GoToAddress);
    EXPECT_EQ(Seat.Failures, TTexts{});
    EXPECT_EQ(Cursor(Hex), TCell(15, 1)); // 0x0007 is odd: position 14
    Seat.Number = "xyz";
    Act(&TFormLogic::GoToAddress);
    EXPECT_EQ(Seat.Failures, TTexts{"'xyz' is not a valid integer value."});
}

// ---- Undo and redo ------------------------------------------------------------------------------

TEST_F(BlockLogic, UndoAndRedoGoAcrossBothGridsAlsoAfterARefusedMove)
{
    ReadAndFill(0x1001, 20);
    TypeHex(3, 1, "aa"); // position 2: 0x1002, index 1
    Hex.PressKey(TGridKey::Down); // the editor closes and stores the same pair again
    Chars.ClickCell(4, 1);
    Chars.TypeChar('Q'); // position 4: 0x1004, index 3
    // A refused move onto the mark.
    Chars.ClickCell(0, 1);
    EXPECT_EQ(Cursor(Chars), TCell(5, 1));
    EXPECT_EQ(Block.Data[1], 0xAA);
    EXPECT_EQ(Block.Data[3], 'Q');

    Act(&TFormLogic::UndoEdit);
    EXPECT_EQ(Block.Data[3], 0x04);
    EXPECT_EQ(Hex.Cell(5, 1), "04");
    EXPECT_EQ(Chars.Cell(4, 1), "\x04");
    Act(&TFormLogic::UndoEdit);
    EXPECT_EQ(Block.Data[1], 0x02);
    EXPECT_EQ(Hex.Cell(3, 1), "02");
    EXPECT_EQ(Chars.Cell(2, 1), "\x02");
    EXPECT_FALSE(Block.History.Modified());
    Act(&TFormLogic::UndoEdit); // nothing more: one step per stored byte
    EXPECT_EQ(Block.Data[1], 0x02);

    Act(&TFormLogic::RedoEdit);
    EXPECT_EQ(Hex.Cell(3, 1), "AA");
    EXPECT_EQ(Chars.Cell(2, 1), "\xAA");
    Act(&TFormLogic::RedoEdit);
    EXPECT_EQ(Hex.Cell(5, 1), "51");
    EXPECT_EQ(Chars.Cell(4, 1), "Q");
    EXPECT_TRUE(Block.History.Modified());
    // A read starts a new history.
    Seat.Answer = TSaveAnswer::Discard;
    Read(0x1001, 20);
    Act(&TFormLogic::UndoEdit);
    EXPECT_EQ(Hex.Cell(5, 1), "51");
    EXPECT_EQ(Seat.Failures, TTexts{});
}

TEST_F(BlockLogic, UndoAndRedoAreGreyedWithNothingToTakeBackOrToTakeAgain)
{
    using TOffer = std::pair<bool, bool>;
    auto offered = [this] { return TOffer(Seat.State->Undo, Seat.State->Redo); };
    EXPECT_EQ(offered(), TOffer(false, false));
    ReadAndFill(0x1000, 32);
    EXPECT_EQ(offered(), TOffer(false, false));
    TypeHex(2, 1, "ab");
    EXPECT_EQ(offered(), TOffer(true, false));
    Act(&TFormLogic::UndoEdit);
    EXPECT_EQ(offered(), TOffer(false, true));
    Act(&TFormLogic::RedoEdit);
    EXPECT_EQ(offered(), TOffer(true, false));
    Chars.ClickCell(5, 1);
    Chars.TypeChar('x');
    Act(&TFormLogic::UndoEdit);
    EXPECT_EQ(offered(), TOffer(true, true));
    EXPECT_EQ(Seat.Failures, TTexts{});
}

// ---- What the Hex Edit tab offers ---------------------------------------------------------------

// After a read that "Button2" has not shown yet, the cells show the old block's bytes: a byte
// typed, copied or gone to there would be the new block's. The logic shows the seat that the
// grids are dimmed and the actions on their bytes greyed, and refuses those actions and all
// typing itself, whatever the skin lets through.
TEST_F(BlockLogic, WhileTheGridsShowAnEarlierBlockNoTypingOrActionOnItsBytesReachesTheBlock)
{
    ReadAndFill(0x1000, 64);
    EXPECT_EQ(Seat.State, (THexEditState{true, false, true, true, false, false}));
    TypeHex(3, 1, "ee");
    Hex.PressKey(TGridKey::Down);
    ASSERT_TRUE(Seat.State->Undo);
    Seat.Answer = TSaveAnswer::Discard;
    Hex.ClickCell(3, 1);
    Read(0x2000, 64);
    EXPECT_EQ(Seat.State, (THexEditState{false, true, false, false, false, false}));
    const auto data = Block.Data;
    const std::string hexCell = Hex.Cell(3, 1);
    const std::string charCell = Chars.Cell(2, 1);

    for (const char key : std::string("ee\b\r")) {
        Hex.TypeChar(key);
        Chars.TypeChar(key);
    }
    Hex.PressKey(TGridKey::F2);
    Chars.PressKey(TGridKey::F2);
    EXPECT_FALSE(Hex.EditorOpen());
    EXPECT_FALSE(Chars.EditorOpen());
    Seat.Clipboard = "before";
    Seat.Asked.clear();
    Seat.Number = "$2000";
    Act(&TFormLogic::GoToAddress);
    Act(&TFormLogic::UndoEdit);
    Act(&TFormLogic::RedoEdit);
    EXPECT_EQ(CopiedBy(Hex, TCopyForm::Hex), "before");
    EXPECT_EQ(CopiedBy(Chars, TCopyForm::Text), "before");
    EXPECT_EQ(Seat.Asked, TTexts{}) << "Go to asks nothing";
    EXPECT_EQ(Block.Data, data);
    EXPECT_FALSE(Block.History.Modified());
    EXPECT_EQ(Hex.Cell(3, 1), hexCell);
    EXPECT_EQ(Chars.Cell(2, 1), charCell);
    EXPECT_EQ(Cursor(Chars), TCell(2, 1)) << "typing does not move on either";
    EXPECT_EQ(Seat.Failures, TTexts{});

    Window.Fill();
    EXPECT_EQ(Seat.State, (THexEditState{true, false, true, true, false, false}));
    TypeHex(3, 1, "ee");
    EXPECT_EQ(Block.Data[*Block.IndexOfCell(2, 1)], 0xEE);
    EXPECT_TRUE(Seat.State->Undo);
}

// ---- Giving up an edited block ------------------------------------------------------------------

// Before a read replaces an edited block, and before the window closes, the user is asked; the
// answers that need no file. (A save first: block_files_logic_test.)
TEST_F(BlockLogic, AnEditedBlockGoesOnlyAsTheUserSaysAndStayingSendsNothing)
{
    ReadAndFill(0x1000, 32);
    EXPECT_TRUE(Logic.MayClose());
    EXPECT_EQ(Seat.Asked, TTexts{}) << "nothing edited: no question";
    TypeHex(2, 1, "ab");
    const TBlockImage edited = Block.GetImage();

    Seat.Answer = TSaveAnswer::Cancel;
    EXPECT_FALSE(Logic.MayClose());
    const std::uint64_t accesses = Window.Port.AccessCount;
    Window.Read(0x3000, 20);
    EXPECT_EQ(Window.Port.AccessCount, accesses);
    EXPECT_EQ(Block.GetImage(), edited);
    EXPECT_TRUE(Block.History.Modified());
    EXPECT_EQ(Block.GridsShow(), TGridsShow::CurrentBlock);
    // A bad number is refused before the question.
    Seat.Edits[TFormEdit::ReadLength] = "x";
    Window.Run(TFormCommand::Read);
    EXPECT_EQ(Seat.Failures, TTexts{"'x' is not a valid integer value."});
    EXPECT_EQ(Seat.Asked, (TTexts{"save changes", "save changes"}));

    Seat.Failures.clear();
    Seat.Answer = TSaveAnswer::Discard;
    EXPECT_TRUE(Logic.MayClose());
    Read(0x3000, 20);
    EXPECT_EQ(Block.StartAddress, 0x3000);
    EXPECT_FALSE(Block.History.Modified());
    EXPECT_EQ(Seat.Asked, (TTexts{"save changes", "save changes", "save changes", "save changes"}));
}

// ---- Find ---------------------------------------------------------------------------------------

class BlockTools : public BlockLogic {
protected:
    // A handler that gives a note, run as a skin runs it; its note, or "failed".
    std::string NoteOf(const std::function<std::string()>& handler)
    {
        std::string note = "failed";
        Seat.RunGuarded([&] { note = handler(); });
        return note;
    }
    std::string Find(const TSearchPattern& pattern)
    {
        return NoteOf([&] { return Logic.FindPattern(pattern); });
    }
    std::string Paste(const TStringGrid& grid, const std::string& text)
    {
        return NoteOf([&] { return Logic.PasteText(grid, text); });
    }
    // The hex grid's cells that are marked as the match found, in reading order.
    std::vector<TCell> FoundCells(const TStringGrid& grid) const
    {
        std::vector<TCell> cells;
        for (int row = 0; row < grid.RowCount(); ++row)
            for (int col = 0; col < grid.ColCount(); ++col)
                if (grid.HasMark(col, row, TCellMark::Found))
                    cells.emplace_back(col, row);
        return cells;
    }
};

TEST_F(BlockTools, FindMovesBothCursorsToTheMatchMarksItAndNextAndPreviousWrapWithANote)
{
    for (const std::uint16_t at : {0x1008, 0x1021}) {
        Window.Port.Target().Memory[at] = 'M';
        Window.Port.Target().Memory[at + 1] = 'E';
        Window.Port.Target().Memory[at + 2] = 'L';
    }
    ReadAndFill(0x1000, 64);
    // The cursor on a label: from the block's start. 0x1008 shows at position 9.
    EXPECT_EQ(Find(HexPattern("4D 45 ?? ")), "");
    EXPECT_EQ(Cursor(Hex), TCell(10, 1));
    EXPECT_EQ(Cursor(Chars), TCell(9, 1));
    EXPECT_EQ(FoundCells(Hex), (std::vector<TCell>{{9, 1}, {10, 1}, {12, 1}}));
    EXPECT_EQ(FoundCells(Chars), (std::vector<TCell>{{8, 1}, {9, 1}, {11, 1}}));
    // Found again from the byte after the cursor's: 0x1021 is odd, at position 32, row 3.
    EXPECT_EQ(NoteOf([this] { return Logic.FindNext(); }), "");
    EXPECT_EQ(Cursor(Hex), TCell(1, 3));
    EXPECT_EQ(FoundCells(Hex), (std::vector<TCell>{{1, 3}, {3, 3}, {4, 3}})) << "the match before is gone";
    EXPECT_EQ(NoteOf([this] { return Logic.FindNext(); }), "The search went on from the block's start.");
    EXPECT_EQ(Cursor(Hex), TCell(10, 1));
    EXPECT_EQ(NoteOf([this] { return Logic.FindPrevious(); }), "The search went on from the block's end.");
    EXPECT_EQ(Cursor(Chars), TCell(0, 3));
    // A match under the cursor is found where it stands; text of either case finds the same.
    EXPECT_EQ(Find(TextPattern("mel", TTextCase::Either)), "");
    EXPECT_EQ(Cursor(Hex), TCell(1, 3));
    EXPECT_EQ(Seat.Failures, TTexts{});
}

TEST_F(BlockTools, NothingFoundSaysSoAndMovesNothingAndAnEarlierBlockIsNotSearched)
{
    ReadAndFill(0x1000, 64);
    Hex.ClickCell(5, 2);
    EXPECT_EQ(Find(TextPattern("MEL", TTextCase::Exact)), "failed");
    EXPECT_EQ(Seat.Failures, TTexts{"The block holds no \"MEL\"."});
    EXPECT_EQ(Cursor(Hex), TCell(5, 2));
    Seat.Failures.clear();
    EXPECT_EQ(NoteOf([this] { return Logic.FindNext(); }), "failed") << "the last pattern again";
    EXPECT_EQ(Seat.Failures, TTexts{"The block holds no \"MEL\"."});
    // While the grids show an earlier block, its cells are no bytes to go to.
    Seat.Failures.clear();
    Read(0x2000, 64);
    EXPECT_EQ(Find(HexPattern("05")), "");
    EXPECT_EQ(Cursor(Hex), TCell(5, 2));
    EXPECT_EQ(Seat.Failures, TTexts{});
}

// The actions as the menus and the keys run them: Find asks its question (opened with the last
// answer) and searches; the notes go to the seat's note, a failure to the error display; a
// cancelled question finds nothing.
TEST_F(BlockTools, TheFindActionsAskAndShowTheirNotesAndNotFoundAsTheErrorDisplayDoes)
{
    Window.Port.Target().Memory[0x1008] = 'M';
    Window.Port.Target().Memory[0x1009] = 'e';
    ReadAndFill(0x1000, 64);
    auto run = [this](TWindowAction action) { Seat.RunGuarded([this, action] { Logic.RunAction(action); }); };
    Seat.FindAnswer = TFindAnswer{"me", TFindKind::Text, false};
    run(TWindowAction::Find);
    EXPECT_EQ(Seat.Asked, TTexts{"find"});
    EXPECT_EQ(Seat.FindOpenedWith, TFindAnswer{});
    EXPECT_EQ(Cursor(Chars), TCell(9, 1));
    run(TWindowAction::FindNext);
    EXPECT_EQ(Seat.Notes, TTexts{"The search went on from the block's start."});
    EXPECT_EQ(Cursor(Chars), TCell(9, 1));
    run(TWindowAction::FindPrevious);
    EXPECT_EQ(Seat.Notes.size(), 2U);
    // With the case to match the text is not there; the question opened with the last answer.
    Seat.FindAnswer = TFindAnswer{"me", TFindKind::Text, true};
    run(TWindowAction::Find);
    EXPECT_EQ(Seat.FindOpenedWith, (TFindAnswer{"me", TFindKind::Text, false}));
    EXPECT_EQ(Seat.Failures, TTexts{"The block holds no \"me\"."});
    Seat.Failures.clear();
    // Hex bytes with a wildcard; bytes that are none are refused by name.
    Hex.ClickCell(1, 1);
    Seat.FindAnswer = TFindAnswer{"4D ??", TFindKind::HexBytes, false};
    run(TWindowAction::Find);
    EXPECT_EQ(Cursor(Chars), TCell(9, 1));
    Seat.FindAnswer = TFindAnswer{"4D 4", TFindKind::HexBytes, false};
    run(TWindowAction::Find);
    EXPECT_EQ(Seat.Failures.size(), 1U);
    Seat.Failures.clear();
    // Cancelled: nothing moves.
    Hex.ClickCell(1, 1);
    Seat.FindAnswer.reset();
    run(TWindowAction::Find);
    EXPECT_EQ(Cursor(Hex), TCell(1, 1));
    EXPECT_EQ(Seat.Failures, TTexts{});
    // The next change without a read before it is a failure, shown as one.
    run(TWindowAction::NextChange);
    EXPECT_EQ(Seat.Failures, TTexts{"There is no earlier read of this range to compare with: read it again."});
}

TEST_F(BlockTools, ThePasteActionsTakeTheClipboardIntoTheirGridAndShowWhatWasLeftOut)
{
    ReadAndFill(0x1000, 20);
    Chars.ClickCell(2, 2); // the last byte, 0x1013
    Seat.Clipboard = "01 02 03";
    Seat.RunGuarded([this] { Logic.RunAction(TWindowAction::HexPaste); });
    EXPECT_EQ(Block.Data[19], 0x01);
    EXPECT_EQ(Seat.Notes, TTexts{"2 bytes left out: the paste runs past the block's end at 0x1013."});
    Seat.Clipboard = "z";
    Seat.RunGuarded([this] { Logic.RunAction(TWindowAction::ASCPaste); });
    EXPECT_EQ(Block.Data[19], 'z');
    EXPECT_EQ(Seat.Notes.size(), 1U);
    EXPECT_EQ(Seat.Failures, TTexts{});
}

// ---- Paste --------------------------------------------------------------------------------------

TEST_F(BlockTools, APasteStoresFromTheCursorsByteInAddressOrderAsOneStepOfUndo)
{
    ReadAndFill(0x1000, 20);
    // Position 2 shows 0x1003; 0x1004 and 0x1005 stand at positions 5 and 4.
    Hex.ClickCell(3, 1);
    EXPECT_EQ(Paste(Hex, "41 4243"), "");
    EXPECT_EQ(Block.Data[3], 0x41);
    EXPECT_EQ(Block.Data[4], 0x42);
    EXPECT_EQ(Block.Data[5], 0x43);
    EXPECT_EQ(Hex.Cell(3, 1), "41");
    EXPECT_EQ(Hex.Cell(6, 1), "42");
    EXPECT_EQ(Hex.Cell(5, 1), "43");
    EXPECT_EQ(Chars.Cell(5, 1), "B");
    Act(&TFormLogic::UndoEdit);
    EXPECT_EQ(Block.Data[3], 0x03);
    EXPECT_EQ(Block.Data[5], 0x05);
    EXPECT_EQ(Hex.Cell(6, 1), "04");
    EXPECT_EQ(Chars.Cell(4, 1), "\x05");
    EXPECT_FALSE(Block.History.CanUndo()) << "the paste was one step";
    Act(&TFormLogic::RedoEdit);
    EXPECT_EQ(Hex.Cell(5, 1), "43");
    // Characters in the character grid, Latin-1 bytes as they are.
    Chars.ClickCell(0, 1); // position 0 shows 0x1001
    EXPECT_EQ(Paste(Chars, "x\xE9"), "");
    EXPECT_EQ(Block.Data[1], 'x');
    EXPECT_EQ(Block.Data[2], 0xE9);
    EXPECT_EQ(Seat.Failures, TTexts{});
}

TEST_F(BlockTools, APasteStopsAtTheBlocksEndWithANoteAndIsRefusedWhereTypingIs)
{
    ReadAndFill(0x1000, 20);
    // The last byte, 0x1013, stands at position 18: row 2, byte column 2.
    Chars.ClickCell(2, 2);
    EXPECT_EQ(Paste(Chars, "abc"), "2 bytes left out: the paste runs past the block's end at 0x1013.");
    EXPECT_EQ(Block.Data[19], 'a');
    EXPECT_EQ(Paste(Hex, "01 02"), "1 byte left out: the paste runs past the block's end at 0x1013.");
    EXPECT_EQ(Paste(Hex, "01 0G"), "failed");
    EXPECT_EQ(Seat.Failures, TTexts{"'0G' is no pair of hexadecimal digits: give bytes such as 4D 45 4C."});
    EXPECT_EQ(Block.Data[19], 0x01);
    // On a label there is no byte to start from.
    Seat.Failures.clear();
    Hex.ClickCell(3, 0);
    EXPECT_EQ(Paste(Hex, "01"), "failed");
    EXPECT_EQ(Seat.Failures,
              TTexts{"A paste goes from the byte at the cursor on, and the cursor stands on no byte."});
    // The grids show an earlier block after a read: nothing is stored, as nothing typed is.
    Seat.Failures.clear();
    Hex.ClickCell(3, 2);
    Seat.Answer = TSaveAnswer::Discard;
    Read(0x1000, 20);
    ASSERT_EQ(Block.GridsShow(), TGridsShow::EarlierBlock);
    EXPECT_EQ(Paste(Hex, "AA"), "");
    EXPECT_EQ(Block.Data[19], 0x13);
    EXPECT_FALSE(Block.History.CanUndo());
    EXPECT_EQ(Seat.Failures, TTexts{});
}

// ---- The byte at the cursor ---------------------------------------------------------------------

TEST_F(BlockTools, TheReadingFollowsTheCursorOfEitherGrid)
{
    ReadAndFill(0x1000, 20);
    EXPECT_EQ(Logic.ByteAtCursor(Hex), TTexts{NoByteAtCursor}) << "a label";
    Chars.ClickCell(4, 1); // 0x1005
    ASSERT_EQ(Logic.ByteAtCursor(Chars).size(), 3U);
    EXPECT_EQ(Logic.ByteAtCursor(Chars)[0].rfind("0x1005: ", 0), 0u);
    EXPECT_EQ(Logic.ByteAtCursor(Hex), Logic.ByteAtCursor(Chars)) << "the hex grid's cursor came along";
    Hex.ClickCell(12, 1); // 0x100A
    EXPECT_EQ(Logic.ByteAtCursor(Chars)[0].rfind("0x100A: ", 0), 0u);
    EXPECT_EQ(Logic.ByteAtCursor(Hex)[0], "0x100A: 10, signed 10, 0x0A, 0000 1010, line feed");
}

// ---- The changes between reads ------------------------------------------------------------------

TEST_F(BlockTools, ReadingAgainMarksTheBytesThatChangedAndNextChangeGoesFromOneToTheNext)
{
    Window.Port.Target().CountAfterEachRead = {0x1005, 0x1030};
    ReadAndFill(0x1000, 64);
    EXPECT_EQ(NoteOf([this] { return Logic.NextChange(); }), "failed");
    EXPECT_EQ(Seat.Failures, TTexts{"There is no earlier read of this range to compare with: read it again."});
    Seat.Failures.clear();
    Logic.ReadAgain();
    ASSERT_EQ(Seat.Failures, TTexts{});
    ASSERT_EQ(Block.GridsShow(), TGridsShow::CurrentBlock) << "shown at once";
    // 0x1005 stands at position 4, 0x1030 at position 49 (row 4, byte column 1).
    EXPECT_EQ(Hex.Cell(5, 1), "06");
    for (const auto& [col, row] : std::vector<TCell>{{5, 1}, {2, 4}}) {
        EXPECT_TRUE(Hex.HasMark(col, row, TCellMark::Changed)) << col << "," << row;
        EXPECT_TRUE(Chars.HasMark(col - 1, row, TCellMark::Changed)) << col << "," << row;
        EXPECT_TRUE(GridCellDescription(Hex, {col, row}) == ChangedCellNote);
    }
    EXPECT_FALSE(Hex.HasMark(6, 1, TCellMark::Changed));
    EXPECT_EQ(NoteOf([this] { return Logic.NextChange(); }), "");
    EXPECT_EQ(Cursor(Hex), TCell(5, 1));
    EXPECT_EQ(NoteOf([this] { return Logic.NextChange(); }), "");
    EXPECT_EQ(Cursor(Chars), TCell(1, 4));
    EXPECT_EQ(NoteOf([this] { return Logic.NextChange(); }), "The search went on from the block's start.");
    EXPECT_EQ(Cursor(Hex), TCell(5, 1));
    // Another range has no read before it to compare with: no marks.
    Read(0x1000, 32);
    Fill();
    EXPECT_FALSE(Hex.HasMark(5, 1, TCellMark::Changed));
    EXPECT_EQ(Seat.Failures, TTexts{});
}

} // namespace
