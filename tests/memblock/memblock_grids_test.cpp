#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "memblock/MemBlock.h"

namespace {

using TTexts = std::vector<std::string>;

// These tests lay out blocks that they fill themselves: a read would be a fault of the test.
std::unique_ptr<TRemote64> NoConnection()
{
    throw std::logic_error("The grid layout tests read nothing from a target");
}

// The window's two grids: 17 columns with the address column fixed, and 16 columns.
class ShowInGrids : public ::testing::Test {
protected:
    ShowInGrids() { Hex.SetFixedCols(1); }

    void Show(std::uint16_t start, std::vector<std::uint8_t> bytes, bool swap = true)
    {
        Block.StartAddress = start;
        Block.BlockSize = static_cast<std::uint16_t>(bytes.size());
        Block.SwapPairs = swap;
        std::copy(bytes.begin(), bytes.end(), Block.Data.begin());
        Block.ShowInGrids(Hex, Asc);
    }

    static TTexts Row(const TStringGrid& grid, int row, int from, int to)
    {
        TTexts texts;
        for (int col = from; col <= to; ++col)
            texts.push_back(grid.Cell(col, row));
        return texts;
    }

    static TTexts Repeat(const std::string& text, int count) { return TTexts(static_cast<std::size_t>(count), text); }

    static TTexts Join(TTexts a, const TTexts& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    TMemBlock Block{NoConnection};
    TStringGrid Hex{17, 1};
    TStringGrid Asc{16, 1};
};

TEST_F(ShowInGrids, HelloAtAddressZero)
{
    Show(0x0000, {0x48, 0x45, 0x4C, 0x4C, 0x4F});
    EXPECT_EQ(Block.BytesPerRow, 16);
    EXPECT_EQ(Hex.ColWidth(0), 48);
    EXPECT_EQ(Hex.RowCount(), 2);
    EXPECT_EQ(Asc.RowCount(), 2);
    EXPECT_EQ(Hex.Cell(0, 0), "");
    EXPECT_EQ(Row(Hex, 0, 1, 16),
              (TTexts{"+1", "+0", "+3", "+2", "+5", "+4", "+7", "+6", "+9", "+8", "+B", "+A", "+D", "+C", "+F", "+E"}));
    EXPECT_EQ(Row(Asc, 0, 0, 15), (TTexts{"1", "0", "3", "2", "5", "4", "7", "6", "9", "8", "B", "A", "D", "C", "F", "E"}));
    EXPECT_EQ(Row(Hex, 1, 0, 16), Join({"000000", "45", "48", "4C", "4C", "**", "4F"}, Repeat("**", 10)));
    EXPECT_EQ(Row(Asc, 1, 0, 15), Join({"E", "H", "L", "L", "**", "O"}, Repeat("**", 10)));
}

TEST_F(ShowInGrids, AnOddStartShiftsTheOffsetsAndHidesTheFirstByte)
{
    Show(0x0101, {0x41, 0x42, 0x43, 0x44});
    EXPECT_EQ(Row(Hex, 0, 1, 16), (TTexts{"-1", "+2", "+1", "+4", "+3", "+6", "+5", "+8", "+7", "+A", "+9", "+C", "+B",
                                          "+E", "+D", "+10"}));
    EXPECT_EQ(Row(Asc, 0, 0, 15), (TTexts{"1", "2", "1", "4", "3", "6", "5", "8", "7", "A", "9", "C", "B", "E", "D", "1"}));
    EXPECT_EQ(Row(Hex, 1, 0, 16), Join({"000101", "**", "43", "42", "**", "44"}, Repeat("**", 11)));
    EXPECT_EQ(Row(Asc, 1, 0, 15), Join({"**", "C", "B", "**", "D"}, Repeat("**", 11)));
}

TEST_F(ShowInGrids, AnEmptyBlockHasAHeaderAndOneRowWithoutBytes)
{
    Show(0x1234, {});
    EXPECT_EQ(Hex.RowCount(), 2);
    EXPECT_EQ(Hex.Cell(0, 1), "001234");
    EXPECT_EQ(Row(Hex, 1, 1, 16), Repeat("**", 16));
    EXPECT_EQ(Row(Asc, 1, 0, 15), Repeat("**", 16));
    EXPECT_EQ(Hex.Cell(1, 0), "+1");
}

TEST_F(ShowInGrids, TheDefaultReadAtEvenAndOddStarts)
{
    std::vector<std::uint8_t> bytes(1024);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);

    Show(0x0000, bytes);
    EXPECT_EQ(Hex.RowCount(), 66);
    for (int row = 1; row <= 64; ++row)
        for (int col = 1; col <= 16; ++col)
            ASSERT_NE(Hex.Cell(col, row), "**") << col << "," << row;
    EXPECT_EQ(Row(Hex, 65, 1, 16), Repeat("**", 16));
    EXPECT_EQ(Hex.Cell(0, 65), "000400");

    Show(0x0001, bytes);
    EXPECT_EQ(Hex.Cell(1, 1), "**");
    EXPECT_EQ(Hex.Cell(1, 65), "F9"); // the last byte, 1023 * 7 = 0x1BF9
    EXPECT_EQ(Row(Hex, 65, 2, 16), Repeat("**", 15));
}

TEST_F(ShowInGrids, AddressLabelsDoNotWrapAt16Bits)
{
    Show(0xFFF0, std::vector<std::uint8_t>(32, 0x20));
    EXPECT_EQ(Hex.RowCount(), 4);
    EXPECT_EQ(Row(Hex, 1, 0, 0), TTexts{"00FFF0"});
    EXPECT_EQ(Hex.Cell(0, 2), "010000");
    EXPECT_EQ(Hex.Cell(0, 3), "010010");
}

TEST_F(ShowInGrids, CharacterCellsShowEveryCodeUnchanged)
{
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    Show(0x0000, bytes, false);
    for (int code = 0; code < 256; ++code) {
        ASSERT_EQ(Asc.Cell(code % 16, code / 16 + 1), std::string(1, static_cast<char>(code))) << code;
        ASSERT_EQ(TMemBlock::HexPairToByte(Hex.Cell(code % 16 + 1, code / 16 + 1)), code) << code;
    }
}

TEST_F(ShowInGrids, WithoutThePairSwapPositionsShowTheirOwnBytes)
{
    Show(0x0001, {0x41, 0x42, 0x43}, false);
    EXPECT_EQ(Row(Hex, 0, 1, 4), (TTexts{"+0", "+1", "+2", "+3"}));
    EXPECT_EQ(Asc.Cell(15, 0), "F");
    EXPECT_EQ(Row(Hex, 1, 1, 4), (TTexts{"41", "42", "43", "**"}));
    EXPECT_EQ(Row(Asc, 1, 0, 3), (TTexts{"A", "B", "C", "**"}));
}

TEST_F(ShowInGrids, ASecondFillReplacesEverythingAndCanShrinkTheGrids)
{
    Show(0x0000, std::vector<std::uint8_t>(100, 0x55));
    Hex.SetCell(3, 2, "zz");
    Asc.SetCell(3, 2, "zz");
    Show(0x0000, std::vector<std::uint8_t>(100, 0x55));
    EXPECT_EQ(Hex.Cell(3, 2), "55");
    EXPECT_EQ(Asc.Cell(3, 2), "U");

    Hex.SetRow(7);
    Show(0x0002, {1, 2});
    EXPECT_EQ(Hex.RowCount(), 2);
    EXPECT_EQ(Hex.Row(), 1);
    EXPECT_EQ(Row(Hex, 1, 0, 3), (TTexts{"000002", "02", "01", "**"}));
}

TEST_F(ShowInGrids, GridsTooNarrowForTheLayoutAreRefused)
{
    TStringGrid narrowHex{1, 1};
    TStringGrid narrowAsc{15, 1};
    EXPECT_THROW(Block.ShowInGrids(narrowHex, Asc), std::invalid_argument);
    EXPECT_THROW(Block.ShowInGrids(Hex, narrowAsc), std::invalid_argument);
    EXPECT_EQ(Block.BytesPerRow, 0);
}

// ---- What the grids show ------------------------------------------------------------------------

TEST_F(ShowInGrids, NoBlockBeforeTheFirstLayoutThenTheBlockUntilAReplacementAndEachChangeIsTold)
{
    int told = 0;
    Block.OnChanged = [&told] { ++told; };
    EXPECT_EQ(Block.GridsShow(), TGridsShow::NoBlock);
    Block.TakeImage({0x1000, {1, 2, 3, 4}});
    EXPECT_EQ(Block.GridsShow(), TGridsShow::NoBlock) << "no grid has shown a block yet";
    EXPECT_EQ(told, 1);
    Block.ShowInGrids(Hex, Asc);
    EXPECT_EQ(Block.GridsShow(), TGridsShow::CurrentBlock);
    EXPECT_EQ(told, 2);
    Block.StoreHexCell("EE ", 1, 1, Asc);
    Block.StoreHexCell("EE ", 9, 1, Asc); // no byte there: no change
    EXPECT_EQ(told, 3);
    Block.Undo(Hex, Asc);
    Block.Redo(Hex, Asc);
    Block.Redo(Hex, Asc); // nothing to take again
    EXPECT_EQ(told, 5);
    Block.TakeImage({0x2000, {5, 6}});
    EXPECT_EQ(Block.GridsShow(), TGridsShow::EarlierBlock);
    EXPECT_EQ(told, 6);
    EXPECT_THROW(Block.TakeImage({0, std::vector<std::uint8_t>(MemBlockCapacity + 1)}), std::length_error);
    EXPECT_EQ(told, 6);
    Block.ShowInGrids(Hex, Asc);
    EXPECT_EQ(Block.GridsShow(), TGridsShow::CurrentBlock);
}

// A block replaced after its layout: the cells show the old block's bytes, of which the new block
// knows nothing. Typing EE into the cell that shows 0x1001 must not change the loaded block's
// byte at the same display position.
TEST_F(ShowInGrids, WhileTheGridsShowAnEarlierBlockNoCellHoldsAByteOfTheNewOne)
{
    Show(0x1000, std::vector<std::uint8_t>(40, 0x11));
    const TTexts hexRow = Row(Hex, 1, 0, 16);
    const TTexts charRow = Row(Asc, 1, 0, 15);
    Block.TakeImage({0x1230, std::vector<std::uint8_t>(40, 0x22)});
    const auto data = Block.Data;

    Block.StoreHexCell("EE ", 1, 1, Asc);
    Block.StoreAscKey('Q', 2, 1, Hex);
    Block.ShowHexCell(3, 1, Hex);
    EXPECT_FALSE(Block.ShowCharCell(4, 1, Asc));
    EXPECT_EQ(Block.Data, data);
    EXPECT_FALSE(Block.History.Modified());
    EXPECT_EQ(Row(Hex, 1, 0, 16), hexRow);
    EXPECT_EQ(Row(Asc, 1, 0, 15), charRow);
    EXPECT_FALSE(Block.IndexOfCell(0, 1));
    EXPECT_FALSE(Block.CellOfIndex(1));
    Hex.SetCol(1);
    Hex.SetRow(1);
    Hex.ExtendTo(16, 2);
    EXPECT_EQ(Block.BytesInRange(Hex, 1), std::vector<std::uint8_t>{});

    // The next layout shows the new block, whose cells take stores again.
    Block.ShowInGrids(Hex, Asc);
    Block.StoreHexCell("EE ", 1, 1, Asc);
    EXPECT_EQ(Block.Data[1], 0xEE);
    EXPECT_EQ(Asc.Cell(0, 1), "\xEE");
    EXPECT_EQ(Block.CellOfIndex(1), (TGridCell{0, 1}));
}

} // namespace
