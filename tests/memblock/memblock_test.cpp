#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "link/LinkErrors.h"
#include "memblock/ByteInspector.h"
#include "memblock/MemBlock.h"
#include "support/CaseTables.h"

namespace {

using ::PrintTo;

// A block that reads from the emulated target, without pauses.
class MemBlockTest : public ::testing::Test {
protected:
    void Fill(std::uint16_t start, std::initializer_list<std::uint8_t> bytes, bool swap = true)
    {
        Block.StartAddress = start;
        Block.BlockSize = static_cast<std::uint16_t>(bytes.size());
        Block.SwapPairs = swap;
        std::copy(bytes.begin(), bytes.end(), Block.Data.begin());
    }

    // The byte shown at each position 0 .. count - 1, or -1 where there is none.
    std::vector<int> Shown(int count) const
    {
        std::vector<int> shown;
        for (int p = 0; p < count; ++p) {
            const auto index = Block.IndexAt(p);
            shown.push_back(index ? Block.Data[*index] : -1);
        }
        return shown;
    }

    TEmulatedPort Port;
    TMemBlock Block{[this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
};

// ---- Positions and the pair swap ----------------------------------------------------------------

TEST_F(MemBlockTest, ANewBlockIsEmpty)
{
    EXPECT_EQ(Block.StartAddress, 0);
    EXPECT_EQ(Block.BlockSize, 0);
    EXPECT_EQ(Block.Remote, nullptr);
    EXPECT_FALSE(Block.SwapPairs);
    EXPECT_EQ(Block.BytesPerRow, 0);
    EXPECT_TRUE(std::all_of(Block.Data.begin(), Block.Data.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(Block.GetPrintableText(), "");
}

struct TSwapCase {
    std::uint16_t Start;
    bool Swap;
    std::vector<int> Shown;
    std::string Text;
};

void PrintTo(const TSwapCase& c, std::ostream* out)
{
    *out << "start " << c.Start << (c.Swap ? " swapped" : " unswapped");
}

class PairSwap : public MemBlockTest, public ::testing::WithParamInterface<TSwapCase> {};

TEST_P(PairSwap, PositionsShowTheBytesOfTheirSwappedAddresses)
{
    const TSwapCase c = GetParam();
    Fill(c.Start, {0x41, 0x42, 0x43, 0x44}, c.Swap);
    EXPECT_EQ(Shown(5), c.Shown);
    EXPECT_EQ(Block.GetPrintableText(), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Starts, PairSwap,
                         ::testing::Values(TSwapCase{0x1000, true, {0x42, 0x41, 0x44, 0x43, -1}, "BADC"},
                                           TSwapCase{0x1001, true, {-1, 0x43, 0x42, -1, 0x44}, "CB"},
                                           TSwapCase{0x1000, false, {0x41, 0x42, 0x43, 0x44, -1}, "ABCD"},
                                           TSwapCase{0x1001, false, {0x41, 0x42, 0x43, 0x44, -1}, "ABCD"}));

TEST_F(MemBlockTest, PrintableTextKeepsCodes32To126Only)
{
    Fill(0, {31, 32, 126, 127, 0, 255, 'a', 'b'}, false);
    EXPECT_EQ(Block.GetPrintableText(), " ~ab");
}

TEST_F(MemBlockTest, PrintableTextLeavesOutTheByteShownPastTheBlock)
{
    Fill(0x0000, {'x', 'y', 'z'});
    // Positions 0..2 show y, x and nothing; z, at an even address, shows at position 3.
    EXPECT_EQ(Block.GetPrintableText(), "yx");
}

// ---- Stores -------------------------------------------------------------------------------------

class Stores : public MemBlockTest {
protected:
    Stores()
    {
        Hex.SetFixedCols(1);
        Fill(0x2000, {0x10, 0x11, 0x12, 0x13});
        Block.BytesPerRow = 16;
    }

    TStringGrid Hex{17, 3};
    TStringGrid Asc{16, 3};
};

TEST_F(Stores, ACharacterGoesIntoTheSwappedByteAndItsHexCell)
{
    Block.StoreAscKey('\x0d', 0, 1, Hex);
    EXPECT_EQ(Block.Data[1], 0x0D);
    EXPECT_EQ(Hex.Cell(1, 1), "0D");
    EXPECT_EQ(Asc.Cell(0, 1), ""); // the caller writes the character cell
}

TEST_F(Stores, AHexPairGoesIntoTheSwappedByteAndItsCharacterCell)
{
    Block.StoreHexCell("7E ", 1, 1, Asc);
    EXPECT_EQ(Block.Data[1], 126);
    EXPECT_EQ(Asc.Cell(0, 1), "~");
    Block.StoreHexCell("00 ", 4, 1, Asc);
    EXPECT_EQ(Block.Data[2], 0);
    EXPECT_EQ(Asc.Cell(3, 1), std::string(1, '\0'));
}

TEST_F(Stores, CellsWithoutAByteTakeNoStore)
{
    const auto before = Block.Data;
    struct TCell {
        int Col, Row;
    };
    // Row 0, the hex grid's column 0, a column past the row, positions 4 and up (no byte).
    for (TCell cell : {TCell{1, 0}, TCell{0, 1}, TCell{17, 1}, TCell{6, 1}, TCell{1, 2}, TCell{-1, 1}})
        Block.StoreHexCell("AA ", cell.Col, cell.Row, Asc);
    for (TCell cell : {TCell{0, 0}, TCell{16, 1}, TCell{5, 1}, TCell{0, 2}, TCell{-1, 1}})
        Block.StoreAscKey('Z', cell.Col, cell.Row, Hex);
    EXPECT_EQ(Block.Data, before);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 16; ++col) {
            EXPECT_EQ(Asc.Cell(col, row), "");
            EXPECT_EQ(Hex.Cell(col + 1, row), "");
        }
}

TEST_F(Stores, NothingIsStoredBeforeTheFirstLayout)
{
    Block.BytesPerRow = 0;
    Block.StoreAscKey('Z', 0, 1, Hex);
    Block.StoreHexCell("AA ", 1, 1, Asc);
    EXPECT_EQ(Block.Data[1], 0x11);
}

struct TPairCase {
    const char* Text;
    int Value;
};

void PrintTo(const TPairCase& c, std::ostream* out)
{
    *out << '"' << c.Text << '"';
}

class HexPair : public ::testing::TestWithParam<TPairCase> {};

TEST_P(HexPair, GivesTheByteOfTheFirstTwoDigits)
{
    EXPECT_EQ(TMemBlock::HexPairToByte(GetParam().Text), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(Pairs, HexPair,
                         ::testing::Values(TPairCase{"00", 0}, TPairCase{"FF", 255}, TPairCase{"0A", 10},
                                           TPairCase{"A0", 160}, TPairCase{"7E ", 126}, TPairCase{"19Z", 25}));

TEST(HexDigit, OnlyDigitsAndUpperCaseLettersHaveAValue)
{
    EXPECT_EQ(TMemBlock::HexDigitValue('9'), 9);
    EXPECT_EQ(TMemBlock::HexDigitValue('F'), 15);
    for (char c : {'a', 'f', 'G', ' ', '\0'})
        EXPECT_THROW(TMemBlock::HexDigitValue(c), std::invalid_argument) << c;
    EXPECT_THROW(TMemBlock::HexPairToByte("A"), std::invalid_argument);
}

// ---- Reading ------------------------------------------------------------------------------------

TEST_F(MemBlockTest, AReadReplacesAddressLengthAndTheFirstBytes)
{
    Block.Data[0x300] = 0x99;
    Block.ReadFromRemote(0x4000, 0x0200);
    EXPECT_EQ(Block.StartAddress, 0x4000);
    EXPECT_EQ(Block.BlockSize, 0x0200);
    for (int i = 0; i < 0x200; ++i)
        ASSERT_EQ(Block.Data[static_cast<std::size_t>(i)], Port.Target().Memory[0x4000 + static_cast<std::size_t>(i)]);
    EXPECT_EQ(Block.Data[0x300], 0x99);
    EXPECT_EQ(Block.Remote, nullptr);
}

TEST_F(MemBlockTest, AReadOfLengthZeroGivesAnEmptyBlockAtTheNewAddress)
{
    Block.ReadFromRemote(0x1234, 16);
    Block.ReadFromRemote(static_cast<std::uint16_t>(65536 + 0x0300), static_cast<std::uint16_t>(65536));
    EXPECT_EQ(Block.StartAddress, 0x0300);
    EXPECT_EQ(Block.BlockSize, 0);
    EXPECT_EQ(Block.Data[0], 0x34); // what the earlier read left
}

TEST_F(MemBlockTest, AFailedReadLeavesTheBlockAndItsEditsUntouched)
{
    Block.ReadFromRemote(0x1000, 8);
    Block.Data[2] = 0xED; // an edit
    const auto before = Block.Data;
    Port.Target().Faults = TTargetFaults::StopAfterMemoryBytes(100);
    EXPECT_THROW(Block.ReadFromRemote(0x5000, 1000), EPortTimeout);
    EXPECT_EQ(Block.StartAddress, 0x1000);
    EXPECT_EQ(Block.BlockSize, 8);
    EXPECT_EQ(Block.Data, before);
    EXPECT_EQ(Block.Remote, nullptr);

    Port.Target().Faults.ReadAnswer = 0x07;
    EXPECT_THROW(Block.ReadFromRemote(0x5000, 10), EPortTimeout);
    EXPECT_EQ(Block.Data, before);
}

TEST_F(MemBlockTest, AReadAfterALayoutLeavesTheGridsShowingAnEarlierBlockAndAFailedOneTheBlock)
{
    TStringGrid hex{17, 1};
    TStringGrid chars{16, 1};
    Block.ReadFromRemote(0x1000, 8);
    EXPECT_EQ(Block.GridsShow(), TGridsShow::NoBlock);
    Block.ShowInGrids(hex, chars);
    Port.Target().Faults.ReadAnswer = 0x07;
    EXPECT_THROW(Block.ReadFromRemote(0x5000, 10), EPortTimeout);
    EXPECT_EQ(Block.GridsShow(), TGridsShow::CurrentBlock);
    Port.Target().Faults = {};
    Block.ReadFromRemote(0x5000, 10);
    EXPECT_EQ(Block.GridsShow(), TGridsShow::EarlierBlock);
}

TEST(MemBlockConnections, AnEmptyMakerIsRefusedAtConstruction)
{
    EXPECT_THROW(TMemBlock{TRemoteFactory{}}, std::invalid_argument);
}

TEST(MemBlockConnections, AMakerThatGivesNoConnectionFailsTheReadAndChangesNothing)
{
    TMemBlock block{[] { return std::unique_ptr<TRemote64>(); }};
    EXPECT_THROW(block.ReadFromRemote(0x1000, 4), std::logic_error);
    EXPECT_EQ(block.BlockSize, 0);
    EXPECT_EQ(block.Remote, nullptr);
}

TEST_F(MemBlockTest, AReadOverTheCapacityIsRefusedWithNothingSent)
{
    Block.ReadFromRemote(0x1000, 4);
    const auto before = Block.Data;
    const std::size_t accesses = Port.Trace.size();
    try {
        Block.ReadFromRemote(0, 34002);
        FAIL() << "no error";
    } catch (const std::length_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("34002"), std::string::npos) << message;
        EXPECT_NE(message.find("34001"), std::string::npos) << message;
    }
    EXPECT_EQ(Port.Trace.size(), accesses);
    EXPECT_EQ(Block.StartAddress, 0x1000);
    EXPECT_EQ(Block.BlockSize, 4);
    EXPECT_EQ(Block.Data, before);
}

// The fields are public: a size beyond the capacity, at any start address, shows, prints and
// stores only the bytes that Data holds.
TEST_F(MemBlockTest, ABlockSizePastTheCapacityReachesNothingBeyondData)
{
    TStringGrid hex(17, 1);
    TStringGrid chars(16, 1);
    hex.SetFixedCols(1);
    Block.SwapPairs = true;
    Block.Data.fill('A');
    for (const std::uint16_t start : {0x0000, 0x0001, 0xFFFF}) {
        Block.StartAddress = start;
        Block.BlockSize = 0xFFFF;
        Block.ShowInGrids(hex, chars);
        ASSERT_EQ(hex.RowCount(), 0xFFFF / 16 + 2);
        // Position 34001 and on would show bytes past Data: they show none.
        const int lastRow = hex.RowCount() - 1;
        EXPECT_EQ(hex.Cell(16, lastRow), NoByteMark) << start;
        EXPECT_EQ(chars.Cell(15, lastRow), NoByteMark) << start;
        const std::string text = Block.GetPrintableText();
        EXPECT_LE(text.size(), MemBlockCapacity) << start;
        EXPECT_GE(text.size(), MemBlockCapacity - 1) << start;

        const auto before = Block.Data;
        Block.StoreAscKey('Z', 15, lastRow, hex);
        Block.StoreHexCell("42 ", 16, lastRow, chars);
        EXPECT_EQ(Block.Data, before) << start;
        EXPECT_EQ(hex.Cell(16, lastRow), NoByteMark) << start;
    }
}

TEST_F(MemBlockTest, AReadOfTheWholeCapacityFits)
{
    Port.Tracing = false;
    Port.Target().LogBytes = false;
    Block.ReadFromRemote(0x1000, 34001);
    EXPECT_EQ(Block.BlockSize, 34001);
    EXPECT_EQ(Block.Data[34000], Port.Target().Memory[0x1000 + 34000]);
}

} // namespace

namespace {

// ---- The reading of a byte ----------------------------------------------------------------------

struct TReadingCase {
    const char* Name;
    std::size_t Index;
    std::vector<std::string> Lines;
};

class ByteReadings : public MemBlockTest, public ::testing::WithParamInterface<TReadingCase> {};

// 80 01 FF 7F 41 at 0x2001, in address order: the wide values take the bytes as the target holds
// them, never as the pair swap shows them.
TEST_P(ByteReadings, ReadTheByteAndTheWideValuesFromItThatTheBlockHolds)
{
    Fill(0x2001, {0x80, 0x01, 0xFF, 0x7F, 0x41});
    EXPECT_EQ(InspectByte(Block, GetParam().Index), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ByteReadings,
    ::testing::Values(
        TReadingCase{"TheFirst",
                     0,
                     {"0x2001: 128, signed -128, 0x80, 1000 0000, padding character", "16-bit LE 384, BE 32769",
                      "32-bit LE 2147418496, BE 2147614591"}},
        TReadingCase{"ThreeBeforeTheEnd",
                     2,
                     {"0x2003: 255, signed -1, 0xFF, 1111 1111, '\xFF'", "16-bit LE 32767, BE 65407",
                      "32-bit past the block's end"}},
        TReadingCase{"TheLast",
                     4,
                     {"0x2005: 65, signed 65, 0x41, 0100 0001, 'A'", "16-bit past the block's end",
                      "32-bit past the block's end"}},
        TReadingCase{"PastTheBlock", 5, {NoByteAtCursor}}),
    CaseName);

TEST_F(MemBlockTest, AReadingOfADeleteSaysSoAndTheAddressWrapsAt16Bits)
{
    Fill(0xFFFF, {0x7F, 0x00});
    EXPECT_EQ(InspectByte(Block, 0)[0], "0xFFFF: 127, signed 127, 0x7F, 0111 1111, delete");
    EXPECT_EQ(InspectByte(Block, 1)[0], "0x0000: 0, signed 0, 0x00, 0000 0000, null");
}

// ---- What changed between two reads -------------------------------------------------------------

TEST_F(MemBlockTest, ASecondReadOfTheSameRangeMarksTheBytesThatTheTargetChangedInBothGrids)
{
    TStringGrid hex(17, 1);
    TStringGrid chars(16, 1);
    // The target's program counts two bytes up after each read: 0x4003 at position 2, and
    // 0x4010 at position 17 (row 2, byte column 1).
    Port.Target().CountAfterEachRead = {0x4003, 0x4010};
    Block.SwapPairs = true;
    Block.ReadFromRemote(0x4000, 24);
    Block.ShowInGrids(hex, chars);
    EXPECT_TRUE(Block.ChangedIndices().empty()) << "nothing to compare with yet";
    EXPECT_FALSE(hex.HasMark(3, 1, TCellMark::Changed));
    Block.ReadFromRemote(0x4000, 24);
    EXPECT_EQ(Block.ChangedIndices(), (std::vector<std::size_t>{3, 16}));
    EXPECT_EQ(Block.Data[3], 0x04);
    Block.ShowInGrids(hex, chars);
    for (int row = 1; row < hex.RowCount(); ++row)
        for (int col = 0; col < 16; ++col) {
            const bool changed = (col == 2 && row == 1) || (col == 1 && row == 2);
            EXPECT_EQ(hex.HasMark(col + 1, row, TCellMark::Changed), changed) << col << "," << row;
            EXPECT_EQ(chars.HasMark(col, row, TCellMark::Changed), changed) << col << "," << row;
        }
    // The next read compares with this one, not with the first.
    Port.Target().CountAfterEachRead = {0x4004};
    Block.ReadFromRemote(0x4000, 24);
    EXPECT_EQ(Block.ChangedIndices(), (std::vector<std::size_t>{3, 16})) << "counted up after the read before";
    Block.ReadFromRemote(0x4000, 24);
    EXPECT_EQ(Block.ChangedIndices(), (std::vector<std::size_t>{4}));
    // An edit is no change of the target's.
    Block.ShowInGrids(hex, chars);
    Block.StoreHexCell("77 ", 8, 1, chars);
    EXPECT_EQ(Block.ChangedIndices(), (std::vector<std::size_t>{4}));
}

TEST_F(MemBlockTest, AReadOfAnotherRangeAndALoadHaveNothingToCompareWith)
{
    TStringGrid hex(17, 1);
    TStringGrid chars(16, 1);
    Port.Target().CountAfterEachRead = {0x4003};
    Block.SwapPairs = true;
    Block.ReadFromRemote(0x4000, 24);
    Block.ReadFromRemote(0x4000, 24);
    Block.ShowInGrids(hex, chars);
    ASSERT_TRUE(hex.HasMark(3, 1, TCellMark::Changed));
    Block.ReadFromRemote(0x4000, 25);
    EXPECT_TRUE(Block.ChangedIndices().empty());
    Block.ShowInGrids(hex, chars);
    EXPECT_FALSE(hex.HasMark(3, 1, TCellMark::Changed)) << "a layout takes the marks it finds no change for off";
    Block.ReadFromRemote(0x4000, 25);
    ASSERT_EQ(Block.ChangedIndices(), (std::vector<std::size_t>{3}));
    Block.TakeImage(Block.GetImage());
    EXPECT_TRUE(Block.ChangedIndices().empty());
    EXPECT_FALSE(Block.ChangedSinceLastRead(3));
}

} // namespace
