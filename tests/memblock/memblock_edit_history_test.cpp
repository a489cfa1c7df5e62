// The history of byte edits alone, and the block that records its stores in it: undo and redo
// through the same cells as typing, the clean state that reads, loads and saves set, the cell of
// an address, and the bytes of a grid's range.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "memblock/EditHistory.h"
#include "memblock/MemBlock.h"

namespace {

TEST(EditHistory, UndoesAndRedoesStepByStepAndANewStepDropsTheUndoneOnes)
{
    TEditHistory history;
    EXPECT_TRUE(history.Undo().empty());
    EXPECT_TRUE(history.Redo().empty());
    history.Record(4, 0x10, 0x20);
    history.Record(4, 0x20, 0x20); // the same value again: no step
    history.Record(7, 0x01, 0x02);
    EXPECT_EQ(history.Undo(), (std::vector<TByteEdit>{{7, 0x01, 0x02}}));
    EXPECT_EQ(history.Undo(), (std::vector<TByteEdit>{{4, 0x10, 0x20}}));
    EXPECT_TRUE(history.Undo().empty());
    EXPECT_EQ(history.Redo(), (std::vector<TByteEdit>{{4, 0x10, 0x20}}));
    history.Record(9, 0x05, 0x06);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo(), (std::vector<TByteEdit>{{9, 0x05, 0x06}}));
    EXPECT_EQ(history.Undo(), (std::vector<TByteEdit>{{4, 0x10, 0x20}}));
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, KnowsWhetherTheBlockDiffersFromItsCleanState)
{
    TEditHistory history;
    EXPECT_FALSE(history.Modified());
    history.Record(0, 1, 1);
    EXPECT_FALSE(history.Modified()) << "a store of the same value is no edit";
    history.Record(0, 1, 2);
    EXPECT_TRUE(history.Modified());
    history.Undo();
    EXPECT_FALSE(history.Modified()) << "undone back to the clean state";
    history.Redo();
    history.MarkClean();
    EXPECT_FALSE(history.Modified());
    history.Undo();
    EXPECT_TRUE(history.Modified());
    // A new step where the saved one was undone: the saved state cannot come back.
    history.Record(3, 0, 9);
    history.Undo();
    EXPECT_TRUE(history.Modified());
    history.Clear();
    EXPECT_FALSE(history.Modified());
    EXPECT_FALSE(history.CanUndo());
}

std::unique_ptr<TRemote64> NoConnection()
{
    throw std::logic_error("These tests read nothing from a target");
}

// A block of 40 bytes at an odd address, shown swapped in the window's two grids.
class BlockHistory : public ::testing::Test {
protected:
    BlockHistory()
    {
        Hex.SetFixedCols(1);
        Block.SwapPairs = true;
        std::vector<std::uint8_t> bytes(40);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(0x40 + i);
        Block.TakeImage({0x1001, bytes});
        Block.ShowInGrids(Hex, Chars);
    }

    TMemBlock Block{NoConnection};
    TStringGrid Hex{17, 1};
    TStringGrid Chars{16, 1};
};

TEST_F(BlockHistory, UndoAndRedoShowTheByteInBothGrids)
{
    // Hex column 3 of row 1 is position 2, which shows index 1 at an odd start.
    Block.StoreHexCell("7A ", 3, 1, Chars);
    Block.StoreHexCell("7A ", 3, 1, Chars); // again as the editor closes: one step
    Block.StoreAscKey('Z', 5, 2, Hex);
    EXPECT_EQ(Block.Data[1], 0x7A);
    EXPECT_TRUE(Block.History.Modified());

    ASSERT_TRUE(Block.Undo(Hex, Chars));
    // Character column 5 of row 2 is position 21, which shows index 22.
    EXPECT_EQ(Block.Data[22], 0x56);
    EXPECT_EQ(Hex.Cell(6, 2), "56");
    EXPECT_EQ(Chars.Cell(5, 2), "V");
    ASSERT_TRUE(Block.Undo(Hex, Chars));
    EXPECT_EQ(Block.Data[1], 0x41);
    EXPECT_EQ(Hex.Cell(3, 1), "41");
    EXPECT_EQ(Chars.Cell(2, 1), "A");
    EXPECT_FALSE(Block.Undo(Hex, Chars)) << "the pair stored twice is one step";
    EXPECT_FALSE(Block.History.Modified());

    ASSERT_TRUE(Block.Redo(Hex, Chars));
    EXPECT_EQ(Hex.Cell(3, 1), "7A");
    EXPECT_EQ(Chars.Cell(2, 1), "z");
    ASSERT_TRUE(Block.Redo(Hex, Chars));
    EXPECT_EQ(Hex.Cell(6, 2), "5A");
    EXPECT_EQ(Chars.Cell(5, 2), "Z");
    EXPECT_FALSE(Block.Redo(Hex, Chars));
}

TEST_F(BlockHistory, AReadOrALoadStartsANewHistory)
{
    Block.StoreAscKey('Z', 0, 2, Hex);
    Block.TakeImage(Block.GetImage());
    EXPECT_FALSE(Block.History.Modified());
    EXPECT_FALSE(Block.Undo(Hex, Chars));
}

TEST_F(BlockHistory, EveryByteButAnOddStartsFirstHasTheCellThatShowsItAndEveryAddressInsideTheBlockItsByte)
{
    // At the odd start the first byte's pair begins before the block: no cell shows it.
    EXPECT_FALSE(Block.CellOfIndex(0));
    EXPECT_EQ(Block.IndexOfAddress(0x1001), 0u);
    for (std::size_t index = 1; index < Block.BlockSize; ++index) {
        SCOPED_TRACE(index);
        const auto cell = Block.CellOfIndex(index);
        ASSERT_TRUE(cell);
        EXPECT_EQ(Block.IndexOfCell(cell->Col, cell->Row), index);
        EXPECT_EQ(Block.IndexOfAddress(static_cast<std::uint16_t>(0x1001 + index)), index);
    }
    EXPECT_FALSE(Block.CellOfIndex(40));
    EXPECT_FALSE(Block.IndexOfAddress(0x1000));
    EXPECT_FALSE(Block.IndexOfAddress(0x1001 + 40));
}

TEST_F(BlockHistory, ABlockThatWrapsPastFFFFGoesOnAtZero)
{
    Block.TakeImage({0xFFFE, std::vector<std::uint8_t>(4, 0)});
    EXPECT_EQ(Block.IndexOfAddress(0xFFFE), 0u);
    EXPECT_EQ(Block.IndexOfAddress(0x0001), 3u);
    EXPECT_FALSE(Block.IndexOfAddress(0x0002));
    EXPECT_FALSE(Block.IndexOfAddress(0xFFFD));
}

TEST_F(BlockHistory, TheBytesOfARangeRunInTheCellsOrderAcrossARowEndWithoutTheMarks)
{
    // Row 1 starts with a mark (the odd start has no partner for position 0); the range runs
    // from the mark to the second cell of row 2.
    ASSERT_EQ(Chars.Cell(0, 1), NoByteMark);
    Chars.SetRow(1);
    Chars.ExtendTo(1, 2);
    std::vector<std::uint8_t> expected;
    for (int position = 1; position < 18; ++position)
        expected.push_back(Block.Data[*Block.IndexAt(position)]);
    EXPECT_EQ(Block.BytesInRange(Chars, 0), expected);
    // The hex grid's range over the same cells, with the address column in between.
    Hex.SetCol(1);
    Hex.SetRow(1);
    Hex.ExtendTo(2, 2);
    EXPECT_EQ(Block.BytesInRange(Hex, 1), expected);
    // Without a range, the current cell alone; a cell without a byte gives nothing.
    Hex.SetCol(4);
    EXPECT_EQ(Block.BytesInRange(Hex, 1), std::vector<std::uint8_t>{Block.Data[*Block.IndexAt(16 + 3)]});
    Hex.SetCol(1);
    Hex.SetRow(1);
    EXPECT_EQ(Block.BytesInRange(Hex, 1), std::vector<std::uint8_t>{});
}

} // namespace
