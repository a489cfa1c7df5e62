// The Hex Edit tab's handlers in the window's logic, without any window: the two grids' models
// driven through their own calls (the same calls that a window's views make for keys, clicks and
// scrolling), on the emulated target. That real key and mouse events reach these calls is the
// views' matter (hexedit_test.cpp, grid_view_test.cpp).

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/FormOnTargetTest.h"

namespace {

class HexEditTest : public TFormOnTargetTest {
protected:
    std::array<std::uint8_t, MemBlockCapacity> Bytes() const { return Block.Data; }
};

using TCell = std::pair<int, int>;

// ---- Typing into the hex grid -------------------------------------------------------------------

struct TPairCase {
    const char* Keys;
    const char* Shown;
    std::uint8_t Byte;
};

class HexPairTest : public HexEditTest, public ::testing::WithParamInterface<TPairCase> {};

TEST_P(HexPairTest, TwoDigitsStoreTheByteAndShowItInBothGrids)
{
    ReadAndFill(0x1000, 16);
    Hex.ClickCell(1, 1);
    Type(Hex, GetParam().Keys);
    EXPECT_EQ(Hex.Cell(1, 1), GetParam().Shown);
    // Hex column 1 of row 1 is position 0, which shows the byte at index 1 (the pairs are swapped).
    EXPECT_EQ(Logic.MemBlock->Data[1], GetParam().Byte);
    EXPECT_EQ(Chars.Cell(0, 1), std::string(1, static_cast<char>(GetParam().Byte)));
    EXPECT_EQ(Logic.MemBlock->Data[0], 0x00);
    EXPECT_TRUE(Hex.EditorOpen());
    EXPECT_EQ(Cursor(Hex), TCell(1, 1));
}

INSTANTIATE_TEST_SUITE_P(Pairs, HexPairTest,
                         ::testing::Values(TPairCase{"af", "AF", 175}, TPairCase{"07", "07", 7},
                                           TPairCase{"FF", "FF", 255}, TPairCase{"00", "00", 0},
                                           TPairCase{"3c", "3C", 0x3C}));

// A text that is no byte stands in the cell only while its editor is open: once the editor
// closes, the cell shows its byte's two digits again, or the mark of a cell without a byte. The
// byte and its character cell keep their old values.
struct TNoByteTextCase {
    const char* Name;
    std::function<void(TStringGrid&)> Enter;
    const char* WhileOpen;
};

void PrintTo(const TNoByteTextCase& c, std::ostream* out)
{
    *out << c.Name;
}

class HexNoByteTextTest : public HexEditTest, public ::testing::WithParamInterface<TNoByteTextCase> {};

TEST_P(HexNoByteTextTest, ShowsTheBytesDigitsOnceTheEditorCloses)
{
    ReadAndFill(0x1000, 40);
    const auto before = Bytes();
    for (const TGridKey leave : {TGridKey::Down, TGridKey::Tab}) {
        // A click on the current cell opens its editor with the text selected.
        Hex.ClickCell(3, 1);
        Hex.ClickCell(3, 1);
        GetParam().Enter(Hex);
        EXPECT_EQ(Hex.Cell(3, 1), GetParam().WhileOpen);
        Hex.PressKey(leave);
        EXPECT_FALSE(Hex.EditorOpen());
        EXPECT_EQ(Hex.Cell(3, 1), "03");
        EXPECT_EQ(Chars.Cell(2, 1), std::string(1, '\x03'));
        EXPECT_EQ(Bytes(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HexNoByteTextTest,
    ::testing::Values(TNoByteTextCase{"OneDigit", [](TStringGrid& grid) { grid.TypeChar('5'); }, "5 "},
                      TNoByteTextCase{"PastedLetters", [](TStringGrid& grid) { grid.Paste("zz"); }, "ZZ"},
                      TNoByteTextCase{"PastedDigitAndLetter", [](TStringGrid& grid) { grid.Paste("4g"); }, "4G"},
                      TNoByteTextCase{"BothDigitsErased",
                                      [](TStringGrid& grid) {
                                          grid.TypeChar('\b');
                                          grid.TypeChar('\b');
                                      },
                                      "  "}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HexEditTest, APastedPairIsStoredAsATypedOne)
{
    ReadAndFill(0x1000, 16);
    Hex.ClickCell(3, 1);
    Hex.ClickCell(3, 1);
    Hex.Paste("7e");
    EXPECT_EQ(Logic.MemBlock->Data[3], 0x7E);
    EXPECT_EQ(Chars.Cell(2, 1), "~");
    Hex.PressKey(TGridKey::Down);
    EXPECT_EQ(Hex.Cell(3, 1), "7E");
}

TEST_F(HexEditTest, APasteIntoACellWithoutAByteLeavesItsMark)
{
    ReadAndFill(0x1000, 3);
    // After a fill of a shorter block the cursor can stand on a mark.
    Hex.ClickCell(4, 1);
    ReadAndFill(0x1000, 2);
    ASSERT_EQ(Hex.Cell(4, 1), "**");
    ASSERT_EQ(Cursor(Hex), TCell(4, 1));
    const auto before = Bytes();
    Hex.ClickCell(4, 1);
    Hex.Paste("12");
    ASSERT_EQ(Hex.Cell(4, 1), "12");
    Hex.PressKey(TGridKey::Up);
    EXPECT_EQ(Hex.Cell(4, 1), "**");
    EXPECT_EQ(Chars.Cell(3, 1), "**");
    EXPECT_EQ(Bytes(), before);
}

// An editor open on the old block when a read replaces it, loaded only or with one digit typed:
// it closes with the read and writes nothing of the old block into the new one; its cell keeps
// what the editor held until "Button2" shows the new block.
TEST_F(HexEditTest, AnEditorOpenWhenAReadReplacesTheBlockClosesAndStoresNothing)
{
    for (const char* typed : {"", "a"}) {
        SCOPED_TRACE(typed);
        ReadAndFill(0x1000, 40);
        Hex.ClickCell(3, 1);
        Hex.ClickCell(3, 1);
        Type(Hex, typed);
        ASSERT_TRUE(Hex.EditorOpen());
        const std::string held = Hex.Editor().Text();
        Read(0x2010, 40);
        EXPECT_FALSE(Hex.EditorOpen());
        const auto before = Bytes();
        Hex.PressKey(TGridKey::Down);
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(Hex.Cell(3, 1), held);
        Fill();
        EXPECT_EQ(Hex.Cell(3, 1), "13") << "the new block's byte at that place";
    }
}

// The character grid's editor takes a paste or a Delete without a store; once it closes, the
// cell shows its byte's character again.
TEST_F(HexEditTest, TheCharacterGridsEditorGivesWayToTheByteOnceItCloses)
{
    ReadAndFill(0x1000, 40);
    const auto before = Bytes();
    const std::vector<std::function<void()>> edits{[&] { Chars.Paste("zz"); },
                                                   [&] { Chars.PressKey(TGridKey::Delete); }};
    for (const auto& edit : edits) {
        Chars.ClickCell(2, 1);
        Chars.ClickCell(2, 1);
        ASSERT_TRUE(Chars.EditorOpen());
        edit();
        EXPECT_NE(Chars.Cell(2, 1), std::string(1, '\x03'));
        Chars.PressKey(TGridKey::Down);
        EXPECT_FALSE(Chars.EditorOpen());
        EXPECT_EQ(Chars.Cell(2, 1), std::string(1, '\x03'));
        EXPECT_EQ(Bytes(), before);
        Chars.PressKey(TGridKey::Up);
    }
}

TEST_F(HexEditTest, APairStoredThenAMoveStoresTheSamePairOnceMoreAndNothingElse)
{
    ReadAndFill(0x1000, 40);
    const auto before = Bytes();
    Hex.ClickCell(2, 1);
    Type(Hex, "7e");
    EXPECT_EQ(Logic.MemBlock->Data[0], 0x7E);
    // Spoil the byte behind the cell: the closing store must write it again.
    Logic.MemBlock->Data[0] = 0x11;
    Hex.PressKey(TGridKey::Down);
    EXPECT_EQ(Logic.MemBlock->Data[0], 0x7E);
    auto expected = before;
    expected[0] = 0x7E;
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(Cursor(Hex), TCell(2, 2));
    EXPECT_FALSE(Hex.EditorOpen());
}

struct TDroppedKey {
    const char* Name;
    char Key;
    bool OpensEditor;
};

class HexDroppedKeyTest : public HexEditTest, public ::testing::WithParamInterface<TDroppedKey> {};

TEST_P(HexDroppedKeyTest, ChangesNoCellAndNoByte)
{
    ReadAndFill(0x1000, 16);
    const auto before = Bytes();
    Hex.ClickCell(4, 1);
    Hex.TypeChar(GetParam().Key);
    EXPECT_EQ(Hex.Cell(4, 1), "02");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Hex.EditorOpen(), GetParam().OpensEditor);
    EXPECT_EQ(Cursor(Hex), TCell(4, 1));
}

INSTANTIATE_TEST_SUITE_P(Keys, HexDroppedKeyTest,
                         ::testing::Values(TDroppedKey{"g", 'g', true}, TDroppedKey{"blank", ' ', true},
                                           TDroppedKey{"Enter", '\r', false}, TDroppedKey{"Escape", '\x1b', false},
                                           TDroppedKey{"Backspace", '\b', true}, TDroppedKey{"Z", 'Z', true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HexEditTest, EnterNeitherOpensNorClosesTheHexEditor)
{
    ReadAndFill(0x1000, 16);
    Hex.ClickCell(4, 1);
    Hex.TypeChar('\r');
    EXPECT_FALSE(Hex.EditorOpen());
    Hex.TypeChar('1');
    Hex.TypeChar('\r');
    EXPECT_TRUE(Hex.EditorOpen());
}

TEST_F(HexEditTest, BackspaceInTheOpenEditorBlanksADigitAndStoresNothing)
{
    ReadAndFill(0x1000, 16);
    Hex.ClickCell(4, 1);
    Type(Hex, "ab");
    // Hex column 4 of row 1 is position 3, which shows the byte at index 2.
    EXPECT_EQ(Logic.MemBlock->Data[2], 0xAB);
    Logic.MemBlock->Data[2] = 0x55;
    Hex.TypeChar('\b');
    EXPECT_EQ(Hex.Cell(4, 1), "A ");
    EXPECT_EQ(Logic.MemBlock->Data[2], 0x55);
    EXPECT_EQ(Chars.Cell(3, 1), std::string(1, '\xAB'));
}

// ---- Cells without a byte, the address column, the labels --------------------------------------

// A block of 5 bytes at an even address: row 1 holds bytes at positions 0 to 3 and 5; position 4
// (hex column 5, character column 4) and positions 6 on are "**".
class ShortBlockTest : public HexEditTest {
protected:
    void SetUp() override { ReadAndFill(0x1000, 5); }
};

TEST_F(ShortBlockTest, TheFillShowsTheMarks)
{
    EXPECT_EQ(Hex.RowCount(), 2);
    EXPECT_EQ(Hex.Cell(5, 1), "**");
    EXPECT_EQ(Hex.Cell(6, 1), "04");
    EXPECT_EQ(Hex.Cell(7, 1), "**");
    EXPECT_EQ(Chars.Cell(4, 1), "**");
    EXPECT_EQ(Hex.Cell(0, 1), "001000");
}

TEST_F(ShortBlockTest, AMarkedCellNeverBecomesCurrent)
{
    Hex.ClickCell(5, 1);
    EXPECT_EQ(Cursor(Hex), TCell(1, 0));
    Chars.ClickCell(9, 1);
    EXPECT_EQ(Cursor(Chars), TCell(0, 0));

    Hex.ClickCell(6, 1);
    EXPECT_EQ(Cursor(Hex), TCell(6, 1));
    EXPECT_EQ(Cursor(Chars), TCell(5, 1));
    Hex.PressKey(TGridKey::Right);
    Hex.PressKey(TGridKey::Tab);
    EXPECT_EQ(Cursor(Hex), TCell(6, 1)) << "moving right or tabbing stops at the last byte";
    Chars.PressKey(TGridKey::Right);
    EXPECT_EQ(Cursor(Chars), TCell(5, 1));

    // The other grid's handler refuses the mark too: the character grid's column step onto
    // column 4 is refused, its row step is made.
    Hex.ClickCell(4, 0);
    Hex.ClickCell(5, 0);
    EXPECT_EQ(Cursor(Hex), TCell(5, 0));
    EXPECT_EQ(Cursor(Chars), TCell(4, 0));
    Hex.PressKey(TGridKey::Down);
    EXPECT_EQ(Cursor(Hex), TCell(5, 0));
}

TEST_F(ShortBlockTest, TypingOnAtTheLastByteOverwritesIt)
{
    Chars.ClickCell(5, 1);
    Type(Chars, "xyz");
    EXPECT_EQ(Cursor(Chars), TCell(5, 1));
    EXPECT_EQ(Logic.MemBlock->Data[4], 'z');
    EXPECT_EQ(Hex.Cell(6, 1), "7A");
    EXPECT_EQ(Chars.Cell(5, 1), "z");
}

TEST_F(ShortBlockTest, TheAddressColumnNeverBecomesCurrent)
{
    Hex.ClickCell(2, 1);
    Hex.ClickCell(0, 1);
    EXPECT_EQ(Cursor(Hex), TCell(2, 1));
    Hex.PressKey(TGridKey::Home);
    EXPECT_EQ(Cursor(Hex), TCell(1, 1));
    Hex.PressKey(TGridKey::Left);
    EXPECT_EQ(Cursor(Hex), TCell(1, 1));
    Chars.ClickCell(2, 1);
    Chars.ClickCell(0, 1);
    EXPECT_EQ(Cursor(Hex), TCell(1, 1)) << "character column 0 brings the hex grid to column 1";
}

TEST_F(ShortBlockTest, LabelsOfRowZeroCanBeOverwrittenWithoutAByteChanging)
{
    const auto before = Bytes();
    Hex.ClickCell(2, 0);
    Type(Hex, "12");
    EXPECT_EQ(Hex.Cell(2, 0), "12");
    EXPECT_EQ(Chars.Cell(1, 0), "0");
    Chars.ClickCell(3, 0);
    Type(Chars, "Q");
    EXPECT_EQ(Chars.Cell(3, 0), "Q");
    EXPECT_EQ(Hex.Cell(4, 0), "+2");
    EXPECT_EQ(Bytes(), before);
}

// ---- Typing into the character grid -------------------------------------------------------------

TEST_F(HexEditTest, TheCharacterGridWrapsAtARowsEndAndFromTheLastRowToRowOne)
{
    // 31 bytes: rows 1 and 2; the last cell of row 2 shows the byte at index 30.
    ReadAndFill(0x1000, 31);
    ASSERT_EQ(Chars.RowCount(), 3);
    Chars.ClickCell(15, 1);
    Type(Chars, "a");
    EXPECT_EQ(Cursor(Chars), TCell(0, 2));
    EXPECT_EQ(Cursor(Hex), TCell(1, 2));
    Chars.ClickCell(15, 2);
    Type(Chars, "b");
    EXPECT_EQ(Logic.MemBlock->Data[30], 'b');
    EXPECT_EQ(Cursor(Chars), TCell(0, 1));
    EXPECT_EQ(Cursor(Hex), TCell(1, 1));
}

struct TControlKey {
    const char* Name;
    char Key;
};

class CharControlKeyTest : public HexEditTest, public ::testing::WithParamInterface<TControlKey> {};

TEST_P(CharControlKeyTest, IsStoredAsItsCodeAndShownUnchanged)
{
    ReadAndFill(0x1000, 16);
    Chars.ClickCell(2, 1);
    Chars.TypeChar(GetParam().Key);
    // Character column 2 is position 2, which shows the byte at index 3.
    EXPECT_EQ(Logic.MemBlock->Data[3], static_cast<std::uint8_t>(GetParam().Key));
    EXPECT_EQ(Chars.Cell(2, 1), std::string(1, GetParam().Key));
    EXPECT_EQ(Cursor(Chars), TCell(3, 1));
    EXPECT_EQ(Cursor(Hex), TCell(4, 1));
}

INSTANTIATE_TEST_SUITE_P(Keys, CharControlKeyTest,
                         ::testing::Values(TControlKey{"Enter", '\r'}, TControlKey{"Backspace", '\b'},
                                           TControlKey{"Escape", '\x1b'}, TControlKey{"Tilde", '~'},
                                           TControlKey{"Latin1", '\xE9'}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HexEditTest, EnterInTheCharacterGridLeavesTheEditorOpenOnTheNextCell)
{
    ReadAndFill(0x1000, 16);
    Chars.ClickCell(2, 1);
    Chars.TypeChar('\r');
    EXPECT_TRUE(Chars.EditorOpen());
    EXPECT_EQ(Chars.Editor().Col, 3);
    EXPECT_EQ(Chars.Editor().Row, 1);
    Chars.TypeChar('x');
    EXPECT_FALSE(Chars.EditorOpen());
    EXPECT_EQ(Chars.Cell(3, 1), "x");
}

// ---- The grids together -------------------------------------------------------------------------

TEST_F(HexEditTest, AClickOnTheHexGridBringsTheCharacterGridAlongStepByStep)
{
    // 1000 bytes: in row 63 only columns 0 to 7 hold bytes.
    ReadAndFill(0, 1000);
    Chars.ClickCell(2, 63);
    ASSERT_EQ(Cursor(Hex), TCell(3, 63));
    Hex.ClickCell(10, 1);
    EXPECT_EQ(Cursor(Hex), TCell(10, 1));
    EXPECT_EQ(Cursor(Chars), TCell(2, 1));
    EXPECT_TRUE(Logic.SelectSync);
}

TEST_F(HexEditTest, AnEmptyBlockHasTwoRowsAndOnlyLabelsCanBeCurrent)
{
    ReadAndFill(0x1000, 0);
    EXPECT_EQ(Hex.RowCount(), 2);
    EXPECT_EQ(Chars.RowCount(), 2);
    for (int col = 1; col < 17; ++col) {
        EXPECT_EQ(Hex.Cell(col, 1), "**");
        Hex.ClickCell(col, 1);
    }
    Hex.PressKey(TGridKey::Down);
    Chars.PressKey(TGridKey::Down);
    EXPECT_EQ(Hex.Row(), 0);
    EXPECT_EQ(Chars.Row(), 0);
    Hex.ClickCell(3, 0);
    EXPECT_EQ(Cursor(Hex), TCell(3, 0));
    EXPECT_EQ(Cursor(Chars), TCell(2, 0));
}

TEST_F(HexEditTest, ScrollingEitherGridScrollsTheOtherToTheSameTopRow)
{
    ReadAndFill(0, 2000);
    Hex.SetTopRow(40);
    EXPECT_EQ(Chars.TopRow(), 40);
    Chars.SetTopRow(7);
    EXPECT_EQ(Hex.TopRow(), 7);
    Hex.SetLeftCol(3);
    EXPECT_EQ(Chars.LeftCol(), 0) << "sideways scrolling stays in the hex grid";
}

TEST_F(HexEditTest, TypingPastTheLastVisibleRowScrollsBothGrids)
{
    ReadAndFill(0, 2000);
    const int visible = Chars.VisibleRowCount();
    Chars.ClickCell(15, visible - 1);
    ASSERT_EQ(Chars.TopRow(), 0);
    Type(Chars, "!");
    EXPECT_EQ(Cursor(Chars), TCell(0, visible));
    EXPECT_EQ(Chars.TopRow(), 1);
    EXPECT_EQ(Hex.TopRow(), 1);
    EXPECT_EQ(Cursor(Hex), TCell(1, visible));
}

TEST_F(HexEditTest, AFillCanLeaveACursorOnAMarkWhereTypingStoresNothing)
{
    ReadAndFill(0x1000, 100);
    Chars.ClickCell(9, 3);
    Read(0x1000, 5);
    Fill();
    // The cursor moved up to the last row and stands on a mark.
    ASSERT_EQ(Cursor(Chars), TCell(9, 1));
    ASSERT_EQ(Chars.Cell(9, 1), "**");
    const auto before = Bytes();
    Chars.TypeChar('k');
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Chars.Cell(9, 1), "k") << "the character replaces the mark";
    ASSERT_EQ(Cursor(Hex), TCell(10, 1));
    ASSERT_EQ(Hex.Cell(10, 1), "**");
    Hex.TypeChar('1');
    EXPECT_EQ(Hex.Cell(10, 1), "**");
    EXPECT_EQ(Bytes(), before);
}

TEST_F(HexEditTest, AFillThatShrinksTheGridsUnderScrolledCursorsNeverFails)
{
    // Found by fuzzing: the hex grid shrinks first while its cursor stands far below, and the
    // handlers move and scroll the character grid, still long, from inside that shrink.
    ReadAndFill(0, 1000);
    Hex.ClickCell(2, 63);
    Hex.ClickCell(10, 51);
    ASSERT_EQ(Cursor(Chars), TCell(1, 51));
    Read(0, 0);
    Fill();
    EXPECT_EQ(Seat.Failures, std::vector<std::string>{});
    EXPECT_TRUE(Logic.SelectSync);
    EXPECT_EQ(Hex.RowCount(), 2);
    EXPECT_EQ(Chars.RowCount(), 2);
    EXPECT_LT(Hex.Row(), 2);
    EXPECT_LT(Chars.Row(), 2);
    EXPECT_EQ(Hex.TopRow(), 0);
    EXPECT_EQ(Chars.TopRow(), 0);
    Type(Hex, "12");
    Type(Chars, "ab");
    EXPECT_EQ(Logic.MemBlock->BlockSize, 0);
}

TEST_F(HexEditTest, TheSelectionGuardComesBackWhenAMoveOfTheOtherGridFails)
{
    ReadAndFill(0x1000, 100);
    Chars.SetRowCount(2);
    EXPECT_THROW(Hex.ClickCell(3, 5), EGridIndex);
    EXPECT_TRUE(Logic.SelectSync);
}

// ---- Before the first fill ----------------------------------------------------------------------

TEST_F(HexEditTest, BeforeTheFirstFillTwoHexDigitsStandInTheCellAndNoByteChanges)
{
    Read(0x1000, 16);
    const auto before = Bytes();
    Type(Hex, "4f");
    EXPECT_EQ(Hex.Cell(1, 0), "4F");
    EXPECT_EQ(Bytes(), before);
}

TEST_F(HexEditTest, BeforeTheFirstFillTheSixteenthCharacterFailsOnTheMissingRow)
{
    const auto before = Bytes();
    Type(Chars, "abcdefghijklmno");
    EXPECT_EQ(Cursor(Chars), TCell(15, 0));
    EXPECT_THROW(Chars.TypeChar('p'), EGridIndex);
    EXPECT_EQ(Cursor(Chars), TCell(0, 0));
    EXPECT_EQ(Chars.Cell(15, 0), "p");
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(Logic.SelectSync);
}

} // namespace
