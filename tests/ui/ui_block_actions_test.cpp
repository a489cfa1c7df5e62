// The block's actions in the window: save and load through the file dialogs' seam, the question
// on closing an unsaved edit, the actions greyed and the views dimmed while the grids show an
// earlier block; and that real key events, mouse drags and context menus of the views reach the
// actions. Copy, go to address, undo and redo are the window's logic's (block_logic_test.cpp).

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <unistd.h>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "form/FindQuestion.h"
#include "form/UnsavedEdits.h"
#include "memblock/ByteInspector.h"
#include "memblock/IntelHex.h"
#include "support/ErrorRecorder.h"
#include "support/Fifo.h"
#include "ui/Form1.h"
#include "ui/StringGridView.h"

namespace {

using TTexts = std::vector<std::string>;

// The window on the emulated target with its questions answered by the test: each answer is
// set beforehand, and every question asked is noted in order.
class BlockActions : public ::testing::Test {
protected:
    BlockActions()
    {
        Errors().Clear();
        Form.ChooseSaveFile = [this] {
            Asked.push_back("save file");
            return SaveChoice;
        };
        Form.ChooseLoadFile = [this] {
            Asked.push_back("load file");
            return LoadChoice;
        };
        Form.AskNumber = [this](const QString& title, const QString& prompt) {
            Asked.push_back(title.toStdString());
            Prompt = prompt.toStdString();
            return Number;
        };
        Form.AskSaveChanges = [this] {
            Asked.push_back("save changes");
            return Answer;
        };
    }

    void Read(int address, int length)
    {
        Form.EditReadAddress->setText(QString::number(address));
        Form.EditReadLength->setText(QString::number(length));
        QTest::mouseClick(Form.ButtonReadRead, Qt::LeftButton);
        ASSERT_EQ(Errors().Texts, TTexts{});
    }

    void ReadAndFill(int address, int length)
    {
        Read(address, length);
        QTest::mouseClick(Form.Button2, Qt::LeftButton);
    }

    QString PathOf(const char* name) const { return Folder.filePath(name); }

    void WriteFile(const char* name, const std::string& contents) const
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents.data(), static_cast<qint64>(contents.size()));
    }

    std::string ReadFile(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll().toStdString();
    }

    // Types two hex digits into a hex cell, which stores its byte.
    void TypeHex(int col, int row, const std::string& digits)
    {
        Hex.ClickCell(col, row);
        for (const char digit : digits)
            Hex.TypeChar(digit);
    }

    // Triggers the action from inside an event's dispatch, as a menu or a shortcut does, so that
    // its failure reaches the error display.
    void Trigger(QAction* action)
    {
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QApplication::processEvents();
    }

    std::string CopiedBy(QAction* copy)
    {
        Trigger(copy);
        return Clipboard();
    }

    std::pair<int, int> Cursor(const TStringGrid& grid) const { return {grid.Col(), grid.Row()}; }

    static std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

    QTemporaryDir Folder;
    TEmulatedPort Port;
    TForm1 Form{[this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
    TStringGrid& Hex = Form.HexGrid();
    TStringGrid& Chars = Form.CharGrid();
    TMemBlock& Block = *Form.MemBlock;
    std::optional<TBlockFileChoice> SaveChoice;
    std::optional<TBlockFileChoice> LoadChoice;
    std::optional<QString> Number;
    std::string Prompt;
    TSaveAnswer Answer = TSaveAnswer::Cancel;
    TTexts Asked;
};

using TCell = std::pair<int, int>;

// ---- Save and load ------------------------------------------------------------------------------

struct TRoundTripCase {
    TBlockFileFormat Format;
    const char* StartTyped; // the start address that loading raw bytes asks for
    std::uint16_t LoadedStart;
    TTexts Asked;
};

class SaveAndLoad : public BlockActions, public ::testing::WithParamInterface<TRoundTripCase> {};

TEST_P(SaveAndLoad, GiveTheEditedBlockBackWhichShowsOnTheNextFillAndAsc)
{
    ReadAndFill(0x1000, 300);
    TypeHex(2, 1, "4d");
    const TBlockImage saved = Block.GetImage();
    ASSERT_EQ(saved.Bytes[0], 0x4D);
    SaveChoice = TBlockFileChoice{PathOf("block"), GetParam().Format};
    Trigger(Form.Action(TWindowAction::Save));
    EXPECT_EQ(Errors().Texts, TTexts{});
    EXPECT_EQ(ReadFile(PathOf("block")), WriteBlockFile(saved, GetParam().Format));

    // Another block, shown; the load changes the block alone.
    ReadAndFill(0x2000, 20);
    const std::string shownBefore = Hex.Cell(1, 1);
    const int rowsBefore = Hex.RowCount();
    Asked.clear();
    LoadChoice = TBlockFileChoice{PathOf("block"), GetParam().Format};
    Number = GetParam().StartTyped;
    Trigger(Form.Action(TWindowAction::Load));
    EXPECT_EQ(Errors().Texts, TTexts{});
    EXPECT_EQ(Asked, GetParam().Asked);
    EXPECT_EQ(Block.GetImage(), (TBlockImage{GetParam().LoadedStart, saved.Bytes}));
    EXPECT_FALSE(Block.History.Modified());
    EXPECT_EQ(Hex.Cell(1, 1), shownBefore);
    EXPECT_EQ(Hex.RowCount(), rowsBefore);

    QTest::mouseClick(Form.Button2, Qt::LeftButton);
    EXPECT_EQ(Hex.RowCount(), 300 / 16 + 2);
    EXPECT_EQ(Hex.Cell(2, 1), "4D");
    QTest::mouseClick(Form.ButtonAscAsc, Qt::LeftButton);
    const std::string memo = Form.MemoAsc->toPlainText().toStdString();
    EXPECT_EQ(memo, Block.GetPrintableText());
    EXPECT_EQ(memo.substr(0, 1), "M");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SaveAndLoad,
    ::testing::Values(TRoundTripCase{TBlockFileFormat::IntelHex, "", 0x1000, {"load file"}},
                      // Raw bytes: the start address in the window's rules, its low 16 bits.
                      TRoundTripCase{TBlockFileFormat::RawBytes, "$12344", 0x2344, {"load file", "Load raw bytes"}},
                      TRoundTripCase{TBlockFileFormat::RawBytes, "8192", 0x2000, {"load file", "Load raw bytes"}}));

TEST_F(BlockActions, CancelledDialogsChangeNothing)
{
    ReadAndFill(0x1000, 16);
    TypeHex(1, 1, "77");
    Trigger(Form.Action(TWindowAction::Save));
    EXPECT_TRUE(Block.History.Modified());
    const TBlockImage before = Block.GetImage();
    Trigger(Form.Action(TWindowAction::Load));
    WriteFile("raw", "ABC");
    LoadChoice = TBlockFileChoice{PathOf("raw"), TBlockFileFormat::RawBytes};
    Trigger(Form.Action(TWindowAction::Load)); // the start address's question cancelled
    EXPECT_EQ(Block.GetImage(), before);
    EXPECT_EQ(Asked, (TTexts{"save file", "load file", "load file", "Load raw bytes"}));
    EXPECT_EQ(Errors().Texts, TTexts{});
}

struct TRefusedCase {
    const char* Name;
    TBlockFileFormat Format;
    std::function<std::string()> Contents; // nothing written where empty
    const char* Message;
};

void PrintTo(const TRefusedCase& c, std::ostream* out)
{
    *out << c.Name;
}

class RefusedFile : public BlockActions, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(RefusedFile, IsNamedInTheErrorDisplayAndLeavesTheBlockAsItWas)
{
    ReadAndFill(0x1000, 40);
    TypeHex(3, 1, "ee");
    const TBlockImage before = Block.GetImage();
    const auto data = Block.Data;
    if (GetParam().Contents)
        WriteFile("file", GetParam().Contents());
    LoadChoice = TBlockFileChoice{PathOf("file"), GetParam().Format};
    Number = "0";
    Trigger(Form.Action(TWindowAction::Load));
    std::string message = "Cannot " + std::string(GetParam().Message) + ".";
    message.replace(message.find("FILE"), 4, PathOf("file").toStdString());
    EXPECT_EQ(Errors().Texts, TTexts{message});
    EXPECT_EQ(Block.GetImage(), before);
    EXPECT_EQ(Block.Data, data);
    EXPECT_TRUE(Block.History.Modified()) << "the edit is still unsaved";
    Form.UndoEdit();
    EXPECT_EQ(Hex.Cell(3, 1), "03") << "and its history still there";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        TRefusedCase{"BadChecksum", TBlockFileFormat::IntelHex,
                     [] { return std::string(":0430000001020304C1\n:00000001FF\n"); },
                     "load 'FILE': line 1: bad checksum 0xC1, expected 0xC2"},
        TRefusedCase{"Gap", TBlockFileFormat::IntelHex,
                     [] { return WriteIntelHex({0x3000, {1, 2}}).substr(0, 16) + WriteIntelHex({0x3003, {4}}); },
                     "load 'FILE': line 2: gap: the next byte was expected at 0x3002, but the data starts at 0x3003"},
        TRefusedCase{"TooManyRawBytes", TBlockFileFormat::RawBytes,
                     [] { return std::string(MemBlockCapacity + 1, 'x'); },
                     "load 'FILE': The file holds 34002 bytes, more than the block's 34001"},
        TRefusedCase{"Unreadable", TBlockFileFormat::IntelHex, nullptr,
                     "load 'FILE': No such file or directory"}),
    [](const auto& info) { return std::string(info.param.Name); });

// What is no block file is refused at once: nothing waits for a FIFO's writer, and no more is read
// of an endless device or a large file than the largest block file and one byte.
TEST_F(BlockActions, ALoadRefusesWhatIsNoBlockFileWithoutWaitingOrReadingItAll)
{
    ReadAndFill(0x1000, 40);
    const TBlockImage before = Block.GetImage();
    const TFifo fifo(PathOf("fifo").toStdString());
    WriteFile("large", std::string(1 << 20, ':'));
    struct TCase {
        QString Path;
        std::string Reason;
    };
    for (const TCase& c : {TCase{PathOf("fifo"), "a FIFO, not a regular file"},
                           TCase{"/dev/zero", "a character device, not a regular file"},
                           TCase{Folder.path(), "a folder, not a regular file"},
                           TCase{PathOf("large"), "the file holds more than "}}) {
        Errors().Clear();
        LoadChoice = TBlockFileChoice{c.Path, TBlockFileFormat::IntelHex};
        const auto start = std::chrono::steady_clock::now();
        Trigger(Form.Action(TWindowAction::Load));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.Path.toStdString();
        ASSERT_EQ(Errors().Texts.size(), 1u) << c.Path.toStdString();
        EXPECT_EQ(Errors().Texts[0].rfind("Cannot load '" + c.Path.toStdString() + "': " + c.Reason, 0), 0u)
            << Errors().Texts[0];
        EXPECT_EQ(Block.GetImage(), before);
    }
}

// The window saves through the command line's writer: a link stays a link, a FIFO stays a FIFO and
// gets the file, and a name of the longest length needs no room for a temporary file's suffix.
TEST_F(BlockActions, ASaveWritesThroughALinkIntoAFifoAndUnderTheLongestName)
{
    ReadAndFill(0x1000, 16);
    const std::string expected = WriteIntelHex(Block.GetImage());
    auto save = [this](const QString& path) {
        SaveChoice = TBlockFileChoice{path, TBlockFileFormat::IntelHex};
        Trigger(Form.Action(TWindowAction::Save));
        EXPECT_EQ(Errors().Texts, TTexts{}) << path.toStdString();
        Errors().Clear();
    };

    std::filesystem::create_symlink("saved.hex", PathOf("link").toStdString());
    save(PathOf("link"));
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link").toStdString()));
    EXPECT_EQ(ReadFile(PathOf("saved.hex")), expected);

    const TFifo fifo(PathOf("fifo").toStdString());
    const int reader = open(fifo.Path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    save(PathOf("fifo"));
    std::string got(expected.size() + 1, '\0');
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(read(reader, got.data(), got.size()), 0)));
    close(reader);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(std::filesystem::status(fifo.Path).type(), std::filesystem::file_type::fifo);

    // With no reader, the save is refused at once: the window does not wait for one.
    SaveChoice = TBlockFileChoice{PathOf("fifo"), TBlockFileFormat::IntelHex};
    const auto start = std::chrono::steady_clock::now();
    Trigger(Form.Action(TWindowAction::Save));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "it waited";
    EXPECT_EQ(Errors().Texts, TTexts{"Cannot save '" + PathOf("fifo").toStdString() + "': no program reads the FIFO."});
    Errors().Clear();

    const QString longest = PathOf(std::string(NAME_MAX, 'n').c_str());
    save(longest);
    EXPECT_EQ(ReadFile(longest), expected);
}

TEST_F(BlockActions, AFailedSaveLeavesNoFileAndTheEditUnsaved)
{
    ReadAndFill(0x1000, 16);
    TypeHex(1, 1, "77");
    SaveChoice = TBlockFileChoice{PathOf("missing/block.hex"), TBlockFileFormat::IntelHex};
    Trigger(Form.Action(TWindowAction::Save));
    ASSERT_EQ(Errors().Texts.size(), 1u);
    EXPECT_EQ(Errors().Texts[0].rfind("Cannot save '" + PathOf("missing/block.hex").toStdString() + "': ", 0), 0u)
        << Errors().Texts[0];
    EXPECT_FALSE(QFile::exists(PathOf("missing/block.hex")));
    EXPECT_TRUE(Block.History.Modified());
}

// ---- Closing ------------------------------------------------------------------------------------

TEST_F(BlockActions, NothingEditedOrEverythingSavedClosesWithoutAQuestion)
{
    ReadAndFill(0x1000, 16);
    TypeHex(1, 1, "01"); // the byte it held (0x1001's): no edit
    EXPECT_TRUE(Form.close());
    EXPECT_EQ(Asked, TTexts{});

    TypeHex(1, 1, "55");
    SaveChoice = TBlockFileChoice{PathOf("saved.hex"), TBlockFileFormat::IntelHex};
    Trigger(Form.Action(TWindowAction::Save));
    EXPECT_TRUE(Form.close());
    EXPECT_EQ(Asked, TTexts{"save file"});

    // A read and a load each start clean, whatever came before.
    TypeHex(1, 1, "66");
    Read(0x1000, 16);
    EXPECT_TRUE(Form.close());
    TypeHex(1, 1, "66");
    LoadChoice = TBlockFileChoice{PathOf("saved.hex"), TBlockFileFormat::IntelHex};
    Trigger(Form.Action(TWindowAction::Load));
    EXPECT_TRUE(Form.close());
    EXPECT_EQ(Asked, (TTexts{"save file", "load file"}));
}

struct TCloseCase {
    const char* Name;
    TSaveAnswer Answer;
    bool ChooseFile;
    const char* File;
    bool Closes;
    TTexts Asked;
    std::size_t Errors;
};

void PrintTo(const TCloseCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CloseAfterAnEdit : public BlockActions, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(CloseAfterAnEdit, AsksWhetherToSave)
{
    ReadAndFill(0x1000, 16);
    TypeHex(1, 1, "55");
    Answer = GetParam().Answer;
    if (GetParam().ChooseFile)
        SaveChoice = TBlockFileChoice{PathOf(GetParam().File), TBlockFileFormat::IntelHex};
    EXPECT_EQ(Form.close(), GetParam().Closes);
    EXPECT_EQ(Asked, GetParam().Asked);
    EXPECT_EQ(Errors().Texts.size(), GetParam().Errors);
    const bool saved = GetParam().Closes && GetParam().Answer == TSaveAnswer::Save;
    EXPECT_EQ(QFile::exists(PathOf(GetParam().File)), saved);
    EXPECT_EQ(Block.History.Modified(), !saved);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseAfterAnEdit,
    ::testing::Values(TCloseCase{"Cancel", TSaveAnswer::Cancel, true, "block.hex", false, {"save changes"}, 0},
                      TCloseCase{"Discard", TSaveAnswer::Discard, true, "block.hex", true, {"save changes"}, 0},
                      TCloseCase{"Save", TSaveAnswer::Save, true, "block.hex", true, {"save changes", "save file"}, 0},
                      TCloseCase{"SaveCancelled", TSaveAnswer::Save, false, "block.hex", false,
                                 {"save changes", "save file"}, 0},
                      TCloseCase{"SaveFailed", TSaveAnswer::Save, true, "missing/block.hex", false,
                                 {"save changes", "save file"}, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- While the grids show an earlier block ------------------------------------------------------

// After a read or a load that "Button2" has not shown yet, the cells show the old block's bytes:
// a byte typed, copied or gone to there would be the new block's. The grids take no typing, the
// actions on their bytes are greyed and the views are dimmed, until "Button2".
enum class TReplacement { Read, Load };

class EarlierBlock : public BlockActions, public ::testing::WithParamInterface<TReplacement> {
protected:
    void Replace()
    {
        if (GetParam() == TReplacement::Read) {
            Read(0x2000, 64);
            return;
        }
        WriteFile("block.hex", WriteIntelHex({0x3000, std::vector<std::uint8_t>(40, 0x5A)}));
        LoadChoice = TBlockFileChoice{PathOf("block.hex"), TBlockFileFormat::IntelHex};
        Trigger(Form.Action(TWindowAction::Load));
    }

    std::vector<QAction*> BytesActions() const
    {
        return {Form.Action(TWindowAction::HexCopyHex), Form.Action(TWindowAction::HexCopyText), Form.Action(TWindowAction::ASCCopyHex), Form.Action(TWindowAction::ASCCopyText),
                Form.Action(TWindowAction::GoTo),       Form.Action(TWindowAction::Undo),        Form.Action(TWindowAction::Redo)};
    }

    void ExpectDimmed(bool dimmed) const
    {
        for (const TStringGridView* view : {Form.StringGridHex, Form.StringGridASC}) {
            SCOPED_TRACE(view->objectName().toStdString());
            EXPECT_EQ(view->Shade(), dimmed ? TGridShade::Dimmed : TGridShade::Normal);
            EXPECT_EQ(view->toolTip().isEmpty(), !dimmed);
            EXPECT_EQ(view->accessibleDescription().isEmpty(), !dimmed);
        }
    }
};

TEST_P(EarlierBlock, TakesNoTypingGreysTheActionsOnItsBytesAndIsDimmedUntilButton2)
{
    ReadAndFill(0x1000, 64);
    Hex.ClickCell(3, 1);
    Replace();
    ASSERT_EQ(Errors().Texts, TTexts{});
    ASSERT_NE(Block.StartAddress, 0x1000);
    const auto data = Block.Data;
    const std::string hexCell = Hex.Cell(3, 1);
    const std::string charCell = Chars.Cell(2, 1);

    // Typing in either grid, in every way, changes no byte and no cell; no editor opens.
    for (const char key : std::string("ee\b\r")) {
        Hex.TypeChar(key);
        Chars.TypeChar(key);
    }
    Hex.PressKey(TGridKey::F2);
    Hex.ClickCell(3, 1);
    Chars.PressKey(TGridKey::F2);
    EXPECT_FALSE(Hex.EditorOpen());
    EXPECT_FALSE(Chars.EditorOpen());
    EXPECT_EQ(Block.Data, data);
    EXPECT_FALSE(Block.History.Modified());
    EXPECT_EQ(Hex.Cell(3, 1), hexCell);
    EXPECT_EQ(Chars.Cell(2, 1), charCell);
    EXPECT_EQ(Cursor(Chars), TCell(2, 1)) << "typing does not move on either";
    // The cursors still move, together.
    Hex.PressKey(TGridKey::Down);
    EXPECT_EQ(Cursor(Chars), TCell(2, 2));

    for (QAction* action : BytesActions())
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(Form.Action(TWindowAction::Save)->isEnabled());
    EXPECT_TRUE(Form.Action(TWindowAction::Load)->isEnabled());
    QGuiApplication::clipboard()->setText("before");
    Asked.clear();
    Number = "$2000";
    for (QAction* action : BytesActions())
        Trigger(action);
    EXPECT_EQ(Clipboard(), "before");
    EXPECT_EQ(Asked, TTexts{}) << "Go to asks nothing";
    ExpectDimmed(true);

    QTest::mouseClick(Form.Button2, Qt::LeftButton);
    ExpectDimmed(false);
    for (QAction* action : {Form.Action(TWindowAction::HexCopyHex), Form.Action(TWindowAction::ASCCopyText), Form.Action(TWindowAction::GoTo)})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    TypeHex(3, 1, "ee");
    EXPECT_EQ(Block.Data[*Block.IndexOfCell(2, 1)], 0xEE);
    EXPECT_TRUE(Form.Action(TWindowAction::Undo)->isEnabled());
    EXPECT_EQ(Errors().Texts, TTexts{});
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, EarlierBlock,
    ::testing::Values(TReplacement::Read, TReplacement::Load),
    [](const auto& info) { return std::string(info.param == TReplacement::Read ? "Read" : "Load"); });

TEST_F(BlockActions, AFailedReadLeavesTheGridsShowingTheBlock)
{
    ReadAndFill(0x1000, 64);
    Port.Target().Faults.ReadAnswer = 0x07;
    QTest::mouseClick(Form.ButtonReadRead, Qt::LeftButton);
    ASSERT_EQ(Errors().Texts.size(), 1u);
    EXPECT_EQ(Form.StringGridHex->Shade(), TGridShade::Normal);
    EXPECT_TRUE(Form.Action(TWindowAction::HexCopyHex)->isEnabled());
    TypeHex(3, 1, "ee");
    EXPECT_EQ(Block.Data[*Block.IndexOfCell(2, 1)], 0xEE);
}

// ---- The question before a read or a load replaces an edited block ------------------------------

struct TReplaceAnswerCase {
    const char* Name;
    TSaveAnswer Answer;
    bool ChooseFile;
    const char* File;
    bool Replaces;
    std::size_t Errors;
};

class ReplaceAfterAnEdit : public BlockActions,
                           public ::testing::WithParamInterface<std::tuple<bool, TReplaceAnswerCase>> {};

TEST_P(ReplaceAfterAnEdit, AsksWhetherToSaveFirstAndStayingSendsNothing)
{
    const auto& [load, c] = GetParam();
    ReadAndFill(0x1000, 32);
    TypeHex(2, 1, "ab");
    const TBlockImage edited = Block.GetImage();
    WriteFile("new.hex", WriteIntelHex({0x3000, std::vector<std::uint8_t>(20, 0x5A)}));
    Answer = c.Answer;
    if (c.ChooseFile)
        SaveChoice = TBlockFileChoice{PathOf(c.File), TBlockFileFormat::IntelHex};
    LoadChoice = TBlockFileChoice{PathOf("new.hex"), TBlockFileFormat::IntelHex};
    Asked.clear();
    const std::uint64_t accesses = Port.AccessCount;

    if (load) {
        Trigger(Form.Action(TWindowAction::Load));
    } else {
        Form.EditReadAddress->setText("$3000");
        Form.EditReadLength->setText("20");
        QTest::mouseClick(Form.ButtonReadRead, Qt::LeftButton);
    }
    // A load asks once the file is known to be good.
    TTexts asked = load ? TTexts{"load file", "save changes"} : TTexts{"save changes"};
    if (c.Answer == TSaveAnswer::Save)
        asked.push_back("save file");
    EXPECT_EQ(Asked, asked);
    EXPECT_EQ(Errors().Texts.size(), c.Errors);
    const bool saved = c.Answer == TSaveAnswer::Save && c.Replaces;
    EXPECT_EQ(QFile::exists(PathOf(c.File)), saved);
    if (saved) {
        EXPECT_EQ(ReadFile(PathOf(c.File)), WriteIntelHex(edited));
    }
    if (c.Replaces) {
        EXPECT_EQ(Block.StartAddress, 0x3000);
        EXPECT_FALSE(Block.History.Modified());
    } else {
        // Everything as it was: the edited block, its history, the grids, and nothing sent.
        EXPECT_EQ(Block.GetImage(), edited);
        EXPECT_TRUE(Block.History.Modified());
        EXPECT_EQ(Block.GridsShow(), TGridsShow::CurrentBlock);
        EXPECT_EQ(Port.AccessCount, accesses);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplaceAfterAnEdit,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(TReplaceAnswerCase{"Cancel", TSaveAnswer::Cancel, true, "block.hex", false, 0},
                          TReplaceAnswerCase{"Discard", TSaveAnswer::Discard, true, "block.hex", true, 0},
                          TReplaceAnswerCase{"Save", TSaveAnswer::Save, true, "block.hex", true, 0},
                          TReplaceAnswerCase{"SaveCancelled", TSaveAnswer::Save, false, "block.hex", false, 0},
                          TReplaceAnswerCase{"SaveFailed", TSaveAnswer::Save, true, "missing/block.hex", false, 1})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) ? "Load" : "Read") + std::get<1>(info.param).Name;
    });

TEST_F(BlockActions, ABadNumberOrARefusedFileAsksNothingAndAnUneditedBlockGoesWithoutAQuestion)
{
    ReadAndFill(0x1000, 32);
    TypeHex(2, 1, "ab");
    Form.EditReadAddress->setText("x");
    QTest::mouseClick(Form.ButtonReadRead, Qt::LeftButton);
    EXPECT_EQ(Errors().Texts, TTexts{"'x' is not a valid integer value."});
    WriteFile("bad.hex", ":00000001FE\n");
    LoadChoice = TBlockFileChoice{PathOf("bad.hex"), TBlockFileFormat::IntelHex};
    Trigger(Form.Action(TWindowAction::Load));
    EXPECT_EQ(Errors().Texts.size(), 2u);
    EXPECT_EQ(Asked, TTexts{"load file"});
    EXPECT_TRUE(Block.History.Modified());

    Trigger(Form.Action(TWindowAction::Undo));
    Errors().Clear();
    Read(0x2000, 16);
    EXPECT_EQ(Block.StartAddress, 0x2000);
    EXPECT_EQ(Asked, TTexts{"load file"});
}

// ---- The window's own dialogs -------------------------------------------------------------------

// The dialogs as the window makes them, in a second window whose questions the test leaves alone.
class OwnDialogs : public BlockActions {
protected:
    // Answers the modal dialog of type TDialog that shows next.
    template <typename TDialog>
    void WhenShown(std::function<void(TDialog&)> answer)
    {
        Shown = false;
        QTimer::singleShot(0, [answer, this] {
            auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Shown = true;
            answer(*dialog);
        });
    }

    TForm1 Plain{[this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
    bool Shown = false;
};

TEST_F(OwnDialogs, TheSaveDialogAddsTheChosenFormatsSuffixToANameWithoutOne)
{
    struct TCase {
        const char* Typed;
        const char* Filter;
        const char* Saved;
        TBlockFileFormat Format;
    };
    const TCase cases[] = {
        {"block", "Intel HEX (*.hex *.ihx)", "block.hex", TBlockFileFormat::IntelHex},
        {"block", "Raw bytes (*.bin *)", "block.bin", TBlockFileFormat::RawBytes},
        {"block.ihx", "Intel HEX (*.hex *.ihx)", "block.ihx", TBlockFileFormat::IntelHex},
        {"block.dat", "Raw bytes (*.bin *)", "block.dat", TBlockFileFormat::RawBytes},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed + std::string(" as ") + c.Filter);
        WhenShown<QFileDialog>([this, &c](QFileDialog& dialog) {
            dialog.selectNameFilter(c.Filter);
            dialog.setDirectory(Folder.path());
            dialog.selectFile(c.Typed);
            // As the dialog's button does: QFileDialog's own accept checks the name.
            static_cast<QDialog&>(dialog).accept();
        });
        const auto choice = Plain.ChooseSaveFile();
        ASSERT_TRUE(Shown);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->Path.toStdString(), PathOf(c.Saved).toStdString());
        EXPECT_EQ(choice->Format, c.Format);
    }
}

TEST_F(OwnDialogs, TheQuestionBeforeAnEditedBlockIsGivenUpHasTheProgramsNameAsItsCaption)
{
    WhenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QCoreApplication::applicationName());
        EXPECT_EQ(box.text().toStdString(), SaveChangesQuestion);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // The answers' words, whatever the platform's theme calls the buttons.
        EXPECT_EQ(box.button(QMessageBox::Save)->text().toStdString(), "Save");
        EXPECT_EQ(box.button(QMessageBox::Discard)->text().toStdString(), "Discard");
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "Cancel");
        box.button(QMessageBox::Discard)->click();
    });
    EXPECT_EQ(Plain.AskSaveChanges(), TSaveAnswer::Discard);
    EXPECT_TRUE(Shown);
    EXPECT_EQ(QCoreApplication::applicationName(), "ui_block_actions_test");
}

// ---- Keys, the mouse and the context menus ------------------------------------------------------

class BlockActionsShown : public BlockActions {
protected:
    BlockActionsShown()
    {
        Form.PageControl1->setCurrentWidget(Form.TabSheetEdit);
        Form.show();
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    }

    void Focus(QWidget* widget)
    {
        // A menu that was open may have taken the activation along.
        Form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        widget->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(widget->hasFocus());
    }

    QPoint Middle(const TStringGrid& grid, int col, int row) const
    {
        const TGridRect cell = *grid.CellRect(col, row);
        return {cell.X + cell.Width / 2, cell.Y + cell.Height / 2};
    }

    // The entries of the context menu that a right click at `at` on the widget opens, each with
    // whether it is greyed; the menu is closed again as soon as it shows.
    struct TEntry {
        std::string Text;
        bool Greyed = false;
    };
    static std::vector<TEntry> ContextMenuEntriesOf(QWidget* widget, QPoint at = {20, 20})
    {
        std::vector<TEntry> entries;
        QTimer::singleShot(0, [&entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (const QAction* action : menu->actions())
                entries.push_back({action->isSeparator() ? "-" : action->text().toStdString(), !action->isEnabled()});
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        return entries;
    }

    static TTexts ContextMenuOf(QWidget* widget)
    {
        TTexts texts;
        for (const TEntry& entry : ContextMenuEntriesOf(widget))
            texts.push_back(entry.Text);
        return texts;
    }

    static TTexts GreyedIn(QWidget* widget)
    {
        TTexts texts;
        for (const TEntry& entry : ContextMenuEntriesOf(widget))
            if (entry.Greyed && entry.Text != "-")
                texts.push_back(entry.Text);
        return texts;
    }
};

TEST_F(BlockActionsShown, TheShortcutsReachTheirActionsFromTheViews)
{
    ReadAndFill(0x1000, 64);
    for (TStringGridView* view : {Form.StringGridHex, Form.StringGridASC}) {
        SCOPED_TRACE(view->objectName().toStdString());
        Focus(view);
        Asked.clear();
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(Asked, (TTexts{"save file", "load file", "Go to address"}));
    }
    // Save and Load anywhere in the window, the memo included.
    Form.PageControl1->setCurrentWidget(Form.TabSheetText);
    Focus(Form.MemoAsc);
    Asked.clear();
    QTest::keyClick(Form.MemoAsc, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(Form.MemoAsc, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Asked, (TTexts{"save file", "load file"}));
    Form.PageControl1->setCurrentWidget(Form.TabSheetEdit);

    // Ctrl+C: hex in the hex grid, text in the character grid.
    Port.Target().Memory[0x1000] = 'M';
    Port.Target().Memory[0x1001] = 'E';
    ReadAndFill(0x1000, 64);
    Focus(Form.StringGridHex);
    Hex.ClickCell(1, 1);
    QTest::keyClick(Form.StringGridHex, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Form.StringGridHex, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "45 4D");
    Focus(Form.StringGridASC);
    QTest::keyClick(Form.StringGridASC, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Form.StringGridASC, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Form.StringGridASC, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "M\x03\x02");

    // Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo.
    Focus(Form.StringGridHex);
    TypeHex(4, 1, "11");
    Hex.PressKey(TGridKey::Down);
    TypeHex(4, 3, "33"); // position 35: 0x1022, which held 0x22
    QTest::keyClick(Form.StringGridHex, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Hex.Cell(4, 3), "22");
    EXPECT_EQ(Chars.Cell(3, 3), "\"");
    QTest::keyClick(Form.StringGridHex, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Hex.Cell(4, 1), "02");
    Focus(Form.StringGridASC);
    QTest::keyClick(Form.StringGridASC, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Hex.Cell(4, 1), "11");
    QTest::keyClick(Form.StringGridASC, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Hex.Cell(4, 3), "33");
    EXPECT_EQ(Chars.Cell(3, 3), "3");
    EXPECT_EQ(Errors().Texts, TTexts{});
}

TEST_F(BlockActionsShown, AMouseDragAndAShiftClickChooseARangeThatAPlainClickEnds)
{
    ReadAndFill(0x1000, 64);
    QWidget* viewport = Form.StringGridHex->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, Middle(Hex, 2, 1));
    QMouseEvent drag(QEvent::MouseMove, Middle(Hex, 3, 2), viewport->mapToGlobal(Middle(Hex, 3, 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Middle(Hex, 3, 2));
    EXPECT_EQ(Hex.RangeStart(), (TGridCell{2, 1}));
    EXPECT_EQ(Hex.RangeEnd(), (TGridCell{3, 2}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, Middle(Hex, 5, 3));
    EXPECT_EQ(Hex.RangeStart(), (TGridCell{2, 1}));
    EXPECT_EQ(Hex.RangeEnd(), (TGridCell{5, 3}));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Middle(Hex, 6, 3));
    EXPECT_FALSE(Hex.HasRange());
    EXPECT_EQ(Cursor(Chars), TCell(5, 3));
}

TEST_F(BlockActionsShown, TheContextMenusHoldTheActions)
{
    TTexts gridMenu{"Copy as hex", "Copy as text",  "Paste hex",   "-", "Go to address...", "Undo", "Redo", "-",
                    "Find...",     "Find next",     "Find previous", "Next change", "-", "Read again", "-",
                    "Save block...", "Load block..."};
    EXPECT_EQ(ContextMenuOf(Form.StringGridHex->viewport()), gridMenu);
    gridMenu[2] = "Paste text";
    EXPECT_EQ(ContextMenuOf(Form.StringGridASC->viewport()), gridMenu);
    // The copies of each grid are its own.
    EXPECT_TRUE(Form.StringGridHex->actions().contains(Form.Action(TWindowAction::HexCopyHex)));
    EXPECT_TRUE(Form.StringGridASC->actions().contains(Form.Action(TWindowAction::ASCCopyText)));
    EXPECT_FALSE(Form.StringGridASC->actions().contains(Form.Action(TWindowAction::HexCopyHex)));

    Form.PageControl1->setCurrentWidget(Form.TabSheetText);
    const TTexts memoMenu = ContextMenuOf(Form.MemoAsc->viewport());
    ASSERT_GE(memoMenu.size(), 3u);
    EXPECT_EQ(TTexts(memoMenu.end() - 3, memoMenu.end()), (TTexts{"-", "Save block...", "Load block..."}));
    EXPECT_GT(memoMenu.size(), 3u) << "after the memo's own entries";
}

// The memo's menu is the one that the Win32 window's memo opens, from the same table: its own
// editing, Redo among it, without the keys that are the memo's own, each greyed as the memo
// offers it, then the block's files; and its entries act on the memo.
TEST_F(BlockActionsShown, TheMemosMenuHasItsEditingAsTheWin32MemosAndEachEntryActsOnTheMemo)
{
    Form.PageControl1->setCurrentWidget(Form.TabSheetText);
    QWidget* memo = Form.MemoAsc->viewport();
    EXPECT_EQ(ContextMenuOf(memo), (TTexts{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-",
                                           "Select &All", "-", "Save block...", "Load block..."}));
    QGuiApplication::clipboard()->setText("pasted");
    Focus(Form.MemoAsc);
    QTest::keyClicks(Form.MemoAsc, "abc");
    EXPECT_EQ(GreyedIn(memo), (TTexts{"&Redo", "Cu&t", "&Copy", "&Delete"}));

    auto choose = [memo](const char* caption) {
        QTimer::singleShot(0, [caption] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == caption)
                    action->trigger();
            menu->close();
        });
        const QPoint at{20, 20};
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo->mapToGlobal(at));
        QApplication::sendEvent(memo, &event);
    };
    choose("&Undo");
    EXPECT_EQ(Form.MemoAsc->toPlainText().toStdString(), "");
    EXPECT_EQ(GreyedIn(memo), (TTexts{"&Undo", "Cu&t", "&Copy", "&Delete", "Select &All"}));
    choose("&Redo");
    EXPECT_EQ(Form.MemoAsc->toPlainText().toStdString(), "abc");
    choose("Select &All");
    choose("&Delete");
    EXPECT_EQ(Form.MemoAsc->toPlainText().toStdString(), "");
}

// A right click as hex editors take it: on a cell outside the range the cursor moves there
// first, through the grid's own moves (so the character grid follows), and the menu's copy takes
// that cell; inside the range the range stays for the menu.
TEST_F(BlockActionsShown, ARightClickOutsideTheRangeMovesTheCursorThereAndTheMenuCopiesThatCell)
{
    Port.Target().Memory[0x1000 + 16 + 4] = 0xC4;
    ReadAndFill(0x1000, 64);
    QWidget* viewport = Form.StringGridHex->viewport();
    Hex.ClickCell(2, 1);
    Hex.ExtendTo(4, 1);
    QTest::mouseClick(viewport, Qt::RightButton, {}, Middle(Hex, 3, 1));
    EXPECT_EQ(Hex.RangeStart(), (TGridCell{2, 1}));
    EXPECT_EQ(Hex.RangeEnd(), (TGridCell{4, 1}));
    EXPECT_EQ(CopiedBy(Form.Action(TWindowAction::HexCopyHex)), "00 03 02");

    // Position 21 of row 2 (hex column 6) shows 0x1014.
    QTest::mouseClick(viewport, Qt::RightButton, {}, Middle(Hex, 6, 2));
    EXPECT_FALSE(Hex.HasRange());
    EXPECT_EQ(Cursor(Hex), TCell(6, 2));
    EXPECT_EQ(Cursor(Chars), TCell(5, 2));
    EXPECT_FALSE(Hex.EditorOpen());
    std::string copied;
    QTimer::singleShot(0, [this, &copied] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(menu, Form.StringGridHexMenu);
        menu->actions().front()->trigger();
        menu->close();
        copied = Clipboard();
    });
    const QPoint at = Middle(Hex, 6, 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    EXPECT_EQ(copied, "C4");
    EXPECT_EQ(Errors().Texts, TTexts{});
}

// While the grids show an earlier block, their menus grey what acts on their bytes, and the keys
// of those actions, and typing, do nothing.
TEST_F(BlockActionsShown, AfterAReadTheMenusGreyTheActionsOnTheBytesAndTheKeysDoNothing)
{
    TTexts greyedBeforeAnyFill{"Copy as hex", "Copy as text", "Paste hex",     "Go to address...", "Undo",
                               "Redo",        "Find...",      "Find next",     "Find previous",    "Next change"};
    EXPECT_EQ(GreyedIn(Form.StringGridHex->viewport()), greyedBeforeAnyFill);
    ReadAndFill(0x1000, 64);
    EXPECT_EQ(GreyedIn(Form.StringGridHex->viewport()), (TTexts{"Undo", "Redo"}));
    Read(0x2000, 64);
    for (TStringGridView* view : {Form.StringGridHex, Form.StringGridASC}) {
        SCOPED_TRACE(view->objectName().toStdString());
        greyedBeforeAnyFill[2] = view == Form.StringGridHex ? "Paste hex" : "Paste text";
        EXPECT_EQ(GreyedIn(view->viewport()), greyedBeforeAnyFill);
        Focus(view);
        QGuiApplication::clipboard()->setText("before");
        Asked.clear();
        const auto data = Block.Data;
        QTest::keyClicks(view, "e1");
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_F3);
        EXPECT_EQ(Clipboard(), "before");
        EXPECT_EQ(Asked, TTexts{});
        EXPECT_EQ(Block.Data, data);
        EXPECT_FALSE(view->Grid().EditorOpen());
    }
    QTest::mouseClick(Form.Button2, Qt::LeftButton);
    EXPECT_EQ(GreyedIn(Form.StringGridASC->viewport()), (TTexts{"Undo", "Redo"}));
    EXPECT_EQ(Errors().Texts, TTexts{});
}


// ---- Find, paste, the byte at the cursor and the changes since the last read ---------------------

// The window shown on the Hex Edit tab with Find's question answered by the test.
class FindAndPaste : public BlockActionsShown {
protected:
    FindAndPaste()
    {
        Form.AskFind = [this](const TFindAnswer& last) {
            Asked.push_back("find");
            OpenedWith = last;
            return FindAnswer;
        };
    }

    // Clicks a cell of the view, which then has the focus.
    void Click(TStringGridView* view, TGridCell at)
    {
        Focus(view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Middle(view->Grid(), at.Col, at.Row));
    }

    // Clicks a cell of the view, then chooses the entry of that caption in the context menu that
    // opens over it.
    void ChooseInMenu(TStringGridView* view, const std::string& caption, TGridCell at)
    {
        Click(view, at);
        bool found = false;
        QTimer::singleShot(0, [&found, caption] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* entry : menu->actions())
                if (entry->text().toStdString() == caption) {
                    found = true;
                    menu->close();
                    entry->trigger();
                    return;
                }
            menu->close();
        });
        const QPoint point = Middle(view->Grid(), at.Col, at.Row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
        QApplication::processEvents();
        EXPECT_TRUE(found) << caption;
    }

    // The inspector's lines once the grids' changes are over and the reading's wait has passed.
    QStringList Reading()
    {
        QApplication::processEvents();
        QTest::qWait(3 * ReadingDelayMilliseconds);
        return Form.MemoInspector->toPlainText().split('\n');
    }

    std::optional<TFindAnswer> FindAnswer;
    TFindAnswer OpenedWith;
};

// Each search from its key and from its entry in either grid's menu: Ctrl+F asks and finds, F3
// and Shift+F3 go on from the cursor and wrap with a note, which shows as the error display
// shows a failure; "not found" is a failure.
TEST_F(FindAndPaste, EachSearchRunsFromItsKeyAndFromItsMenuEntry)
{
    for (const std::uint16_t at : {0x1008, 0x1021}) {
        Port.Target().Memory[at] = 'M';
        Port.Target().Memory[at + 1] = 'E';
    }
    ReadAndFill(0x1000, 64);
    FindAnswer = TFindAnswer{"4D 45", TFindKind::HexBytes, false};
    Focus(Form.StringGridHex);
    QTest::keyClick(Form.StringGridHex, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Asked, TTexts{"find"});
    // 0x1008 shows at position 9: the hex grid's column 10 of row 1.
    EXPECT_EQ(Cursor(Hex), TCell(10, 1));
    EXPECT_TRUE(Hex.HasMark(10, 1, TCellMark::Found));
    QTest::keyClick(Form.StringGridHex, Qt::Key_F3);
    EXPECT_EQ(Cursor(Hex), TCell(1, 3)) << "0x1021, at position 32";
    QTest::keyClick(Form.StringGridHex, Qt::Key_F3);
    EXPECT_EQ(Cursor(Hex), TCell(10, 1));
    EXPECT_EQ(Errors().Texts, TTexts{"The search went on from the block's start."});
    Errors().Clear();
    QTest::keyClick(Form.StringGridHex, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Cursor(Hex), TCell(1, 3));
    EXPECT_EQ(Errors().Texts, TTexts{"The search went on from the block's end."});
    Errors().Clear();

    // The same from the character grid's menu; the question opens with the last answer.
    Asked.clear();
    FindAnswer = TFindAnswer{"me", TFindKind::Text, false};
    ChooseInMenu(Form.StringGridASC, "Find...", {0, 1});
    EXPECT_EQ(Asked, TTexts{"find"});
    EXPECT_EQ(OpenedWith, (TFindAnswer{"4D 45", TFindKind::HexBytes, false}));
    EXPECT_EQ(Cursor(Chars), TCell(9, 1));
    ChooseInMenu(Form.StringGridASC, "Find next", {9, 1});
    EXPECT_EQ(Cursor(Chars), TCell(0, 3));
    ChooseInMenu(Form.StringGridHex, "Find previous", {1, 3});
    EXPECT_EQ(Cursor(Chars), TCell(9, 1));
    EXPECT_EQ(Errors().Texts, TTexts{});
    FindAnswer = TFindAnswer{"me", TFindKind::Text, true};
    Focus(Form.StringGridASC);
    QTest::keyClick(Form.StringGridASC, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Errors().Texts, TTexts{"The block holds no \"me\"."});
    EXPECT_EQ(Cursor(Chars), TCell(9, 1));
    // Find acts on the Hex Edit tab alone: from the memo's tab its keys do nothing.
    Errors().Clear();
    Asked.clear();
    Form.PageControl1->setCurrentWidget(Form.TabSheetText);
    Focus(Form.MemoAsc);
    QTest::keyClick(Form.MemoAsc, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(Form.MemoAsc, Qt::Key_F3);
    EXPECT_EQ(Asked, TTexts{});
    EXPECT_EQ(Errors().Texts, TTexts{});
}

// F5 reads again with the Read tab's numbers from anywhere, and shows the bytes that the target
// changed marked; Ctrl+F3 and the menus' "Next change" go from one to the next.
TEST_F(FindAndPaste, ReadAgainMarksTheChangedBytesAndNextChangeGoesToThemFromItsKeyAndItsMenu)
{
    Port.Target().CountAfterEachRead = {0x1005, 0x1030};
    ReadAndFill(0x1000, 64);
    Form.PageControl1->setCurrentWidget(Form.TabSheetRead);
    Focus(Form.EditReadLength);
    QTest::keyClick(Form.EditReadLength, Qt::Key_F5);
    ASSERT_EQ(Errors().Texts, TTexts{});
    ASSERT_EQ(Block.GridsShow(), TGridsShow::CurrentBlock) << "shown at once";
    // 0x1005 stands at position 4, 0x1030 at position 49.
    EXPECT_TRUE(Hex.HasMark(5, 1, TCellMark::Changed));
    EXPECT_TRUE(Chars.HasMark(4, 1, TCellMark::Changed));
    EXPECT_TRUE(Hex.HasMark(2, 4, TCellMark::Changed));
    EXPECT_FALSE(Hex.HasMark(6, 1, TCellMark::Changed));
    Form.PageControl1->setCurrentWidget(Form.TabSheetEdit);
    Focus(Form.StringGridHex);
    QTest::keyClick(Form.StringGridHex, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(Cursor(Hex), TCell(5, 1));
    ChooseInMenu(Form.StringGridASC, "Next change", {4, 1});
    EXPECT_EQ(Cursor(Chars), TCell(1, 4));
    Focus(Form.StringGridASC);
    QTest::keyClick(Form.StringGridASC, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(Cursor(Hex), TCell(5, 1));
    EXPECT_EQ(Errors().Texts, TTexts{"The search went on from the block's start."});
    // The menus' "Read again" reads once more: the target counted the bytes up again.
    Errors().Clear();
    ChooseInMenu(Form.StringGridHex, "Read again", {5, 1});
    EXPECT_EQ(Hex.Cell(5, 1), "07");
    EXPECT_TRUE(Hex.HasMark(5, 1, TCellMark::Changed));
    EXPECT_EQ(Errors().Texts, TTexts{});
}

// Ctrl+V and the menus' paste take the clipboard into their grid from the cursor's byte on: hex
// pairs in the hex grid, characters in the character grid; one step of undo; the bytes past the
// block's end are left out with a note. An open editor keeps its own paste.
TEST_F(FindAndPaste, APasteFromTheKeyOrTheMenuStoresFromTheCursorIsUndoneWholeAndStopsAtTheEnd)
{
    ReadAndFill(0x1000, 20);
    QGuiApplication::clipboard()->setText("41 4243");
    // Position 2 shows 0x1003; 0x1004 and 0x1005 stand at positions 5 and 4.
    Click(Form.StringGridHex, {3, 1});
    QTest::keyClick(Form.StringGridHex, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Block.Data[3], 0x41);
    EXPECT_EQ(Block.Data[4], 0x42);
    EXPECT_EQ(Block.Data[5], 0x43);
    EXPECT_EQ(Chars.Cell(5, 1), "B");
    EXPECT_FALSE(Hex.EditorOpen());
    QTest::keyClick(Form.StringGridHex, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Block.Data[3], 0x03);
    EXPECT_EQ(Block.Data[5], 0x05);
    EXPECT_FALSE(Block.History.CanUndo()) << "the paste was one step";

    // Characters in the character grid, from its menu, up to the block's end at 0x1013 (position
    // 18: row 2, byte column 2).
    QGuiApplication::clipboard()->setText("xyz");
    ChooseInMenu(Form.StringGridASC, "Paste text", {2, 2});
    EXPECT_EQ(Block.Data[19], 'x');
    EXPECT_EQ(Errors().Texts, TTexts{"2 bytes left out: the paste runs past the block's end at 0x1013."});
    Errors().Clear();
    ChooseInMenu(Form.StringGridHex, "Paste hex", {3, 2});
    EXPECT_EQ(Errors().Texts, TTexts{"'xy' is no pair of hexadecimal digits: give bytes such as 4D 45 4C."})
        << "the hex grid takes hex pairs alone";
    Errors().Clear();

    // An open editor pastes into itself, as typing does: one cell. A click on the current cell
    // opens it with its text selected.
    QGuiApplication::clipboard()->setText("5A6B");
    Click(Form.StringGridHex, {2, 1});
    Click(Form.StringGridHex, {2, 1});
    ASSERT_TRUE(Hex.EditorOpen());
    QTest::keyClick(Form.StringGridHex, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Form.StringGridHex, Qt::Key_Down);
    EXPECT_EQ(Hex.Cell(2, 1), "5A");
    EXPECT_EQ(Block.Data[0], 0x5A);
    EXPECT_NE(Block.Data[1], 0x6B);
    EXPECT_EQ(Errors().Texts, TTexts{});
}

// The inspector reads the byte at the cursor of the grid that moved last, by keys and clicks,
// and says so to assistive technology by its label's name.
TEST_F(FindAndPaste, TheInspectorFollowsTheCursorOfEitherGrid)
{
    EXPECT_EQ(Form.MemoInspector->accessibleName().toStdString(), "Byte");
    EXPECT_TRUE(Form.MemoInspector->isReadOnly());
    EXPECT_EQ(Reading(), QStringList{NoByteAtCursor});
    ReadAndFill(0x1000, 20);
    // 0x100A stands at position 11.
    Click(Form.StringGridHex, {12, 1});
    QStringList lines = Reading();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "0x100A: 10, signed 10, 0x0A, 0000 1010, line feed");
    QTest::keyClick(Form.StringGridHex, Qt::Key_Right);
    EXPECT_TRUE(Reading()[0].startsWith("0x100D: ")) << "position 12 shows 0x100D";
    Click(Form.StringGridASC, {4, 1});
    EXPECT_TRUE(Reading()[0].startsWith("0x1005: "));
    QTest::keyClick(Form.StringGridASC, Qt::Key_Up);
    EXPECT_EQ(Reading(), QStringList{NoByteAtCursor}) << "the offsets' row";
    EXPECT_EQ(Cursor(Hex), TCell(5, 0)) << "the hex grid came along";
    EXPECT_EQ(Errors().Texts, TTexts{});
}

// The window's own dialog of Find's question: its fields as the question has them, opened with
// the last answer; OK gives what was typed and chosen, and the case matters for a text alone.
TEST_F(BlockActionsShown, FindsOwnDialogAsksForHexBytesOrATextWithOrWithoutItsCase)
{
    Port.Target().Memory[0x1008] = 'M';
    Port.Target().Memory[0x1009] = 'e';
    ReadAndFill(0x1000, 64);
    struct TSeen {
        QString Title;
        QStringList Choices;
        bool CaseEnabledForHex = true;
    } seen;
    auto answer = [&seen](const QString& typed, bool text, bool matchCase, bool accept) {
        QTimer::singleShot(0, [&seen, typed, text, matchCase, accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->objectName(), "FindDialog");
            seen.Title = dialog->windowTitle();
            auto* hex = dialog->findChild<QRadioButton*>("FindHex");
            auto* characters = dialog->findChild<QRadioButton*>("FindTextKind");
            auto* caseBox = dialog->findChild<QCheckBox*>("FindMatchCase");
            ASSERT_TRUE(hex != nullptr && characters != nullptr && caseBox != nullptr);
            seen.Choices = {hex->text(), characters->text(), caseBox->text(),
                            dialog->findChild<QLineEdit*>("FindText")->text()};
            hex->setChecked(true);
            seen.CaseEnabledForHex = caseBox->isEnabled();
            (text ? characters : hex)->setChecked(true);
            caseBox->setChecked(matchCase);
            dialog->findChild<QLineEdit*>("FindText")->setText(typed);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    };
    Focus(Form.StringGridHex);
    answer("mE", true, false, true);
    QTest::keyClick(Form.StringGridHex, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(seen.Title.toStdString(), FindBox.Title);
    EXPECT_EQ(seen.Choices, (QStringList{FindBox.HexChoice, FindBox.TextChoice, FindBox.CaseChoice, ""}));
    EXPECT_FALSE(seen.CaseEnabledForHex);
    EXPECT_EQ(Cursor(Hex), TCell(10, 1)) << "0x1008, at position 9";
    // Opened again with the last answer; with the case to match, "mE" is not there.
    Focus(Form.StringGridHex);
    answer("mE", true, true, true);
    QTest::keyClick(Form.StringGridHex, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(seen.Choices.back(), "mE");
    EXPECT_EQ(Errors().Texts, TTexts{"The block holds no \"mE\"."});
    Errors().Clear();
    // Cancel finds nothing.
    QTest::mouseClick(Form.StringGridHex->viewport(), Qt::LeftButton, {}, Middle(Hex, 1, 1));
    Focus(Form.StringGridHex);
    answer("4D", false, false, false);
    QTest::keyClick(Form.StringGridHex, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Cursor(Hex), TCell(1, 1));
    EXPECT_EQ(Errors().Texts, TTexts{});
}

} // namespace
