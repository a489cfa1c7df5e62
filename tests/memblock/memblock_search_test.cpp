// Searching a block: the patterns of hex pairs (with ?? for any byte) and of text (with or without
// case), the search in address order both ways with its wrap, and a match's cells in the grids,
// where the pair swap puts them.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "memblock/BlockSearch.h"
#include "memblock/MemBlock.h"
#include "support/CaseTables.h"

namespace {

using ::PrintTo;

std::vector<std::uint8_t> BytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// ---- Patterns -----------------------------------------------------------------------------------

struct TPatternCase {
    const char* Name;
    const char* Text;
    std::vector<std::optional<int>> Bytes; // nothing for any byte
    const char* Shown;
};

class HexPatterns : public ::testing::TestWithParam<TPatternCase> {};

TEST_P(HexPatterns, GiveTheirBytesAndWildcards)
{
    const TPatternCase& item = GetParam();
    const TSearchPattern pattern = HexPattern(item.Text);
    ASSERT_EQ(pattern.Bytes.size(), item.Bytes.size());
    for (std::size_t k = 0; k < item.Bytes.size(); ++k) {
        EXPECT_EQ(pattern.Bytes[k].Any, !item.Bytes[k].has_value()) << k;
        if (item.Bytes[k]) {
            EXPECT_TRUE(pattern.Bytes[k].Takes(static_cast<std::uint8_t>(*item.Bytes[k]))) << k;
            EXPECT_FALSE(pattern.Bytes[k].Takes(static_cast<std::uint8_t>(*item.Bytes[k] ^ 0x20))) << k;
        }
    }
    EXPECT_EQ(pattern.Shown, item.Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HexPatterns,
    ::testing::Values(TPatternCase{"Spaced", "4D 45 4C", {0x4D, 0x45, 0x4C}, "4D 45 4C"},
                      TPatternCase{"Joined", "4d454c", {0x4D, 0x45, 0x4C}, "4D 45 4C"},
                      TPatternCase{"Wildcard", "4D ?? 4C", {0x4D, std::nullopt, 0x4C}, "4D ?? 4C"},
                      TPatternCase{"TabsAndLineEnds", "\t00\r\n??ff ", {0x00, std::nullopt, 0xFF}, "00 ?? FF"}),
    CaseName);

struct TRefusalCase {
    const char* Name;
    const char* Text;
    const char* Message;
};

class RefusedHexPatterns : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(RefusedHexPatterns, SayWhatIsWrong)
{
    try {
        HexPattern(GetParam().Text);
        FAIL() << "taken";
    } catch (const std::invalid_argument& refusal) {
        EXPECT_STREQ(refusal.what(), GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedHexPatterns,
    ::testing::Values(
        TRefusalCase{"Empty", "  ", "The pattern is empty: give bytes such as 4D 45 4C, with ?? for any byte"},
        TRefusalCase{"NoDigit", "4D 4G",
                     "'4G' is no pair of hexadecimal digits, nor ?? for any byte: give bytes such as 4D 45 4C"},
        TRefusalCase{"HalfAPair", "4D 4",
                     "'4' is no pair of hexadecimal digits, nor ?? for any byte: give bytes such as 4D 45 4C"},
        TRefusalCase{"HalfAWildcard", "4?",
                     "'4?' is no pair of hexadecimal digits, nor ?? for any byte: give bytes such as 4D 45 4C"}),
    CaseName);

TEST(HexPairs, RefuseTheWildcardWhereNoneIsAllowed)
{
    EXPECT_THROW(HexPairsIn("4D ??", THexWildcards::Refused), std::invalid_argument);
    EXPECT_EQ(HexPairsIn("4d 45", THexWildcards::Refused), (std::vector<std::optional<std::uint8_t>>{0x4D, 0x45}));
}

TEST(TextPatterns, TakeLettersOfEitherCaseOnlyWhenAsked)
{
    const std::vector<std::uint8_t> bytes = BytesOf("xxMel mEL \xC9t\xE9 \xE9T\xC9");
    EXPECT_EQ(FindEvery(bytes, TextPattern("MEL", TTextCase::Either)), (std::vector<std::size_t>{2, 6}));
    EXPECT_EQ(FindEvery(bytes, TextPattern("mEL", TTextCase::Exact)), (std::vector<std::size_t>{6}));
    // Latin-1's own letters have their other case too.
    EXPECT_EQ(FindEvery(bytes, TextPattern("\xE9t\xE9", TTextCase::Either)), (std::vector<std::size_t>{10, 14}));
    // Signs and digits have none: the multiplication sign is not a capital of the division sign.
    EXPECT_EQ(FindEvery(BytesOf("\xD7\xF7"), TextPattern("\xF7", TTextCase::Either)), (std::vector<std::size_t>{1}));
    EXPECT_EQ(TextPattern("MEL", TTextCase::Exact).Shown, "\"MEL\"");
    EXPECT_THROW(TextPattern("", TTextCase::Exact), std::invalid_argument);
}

// ---- The search ---------------------------------------------------------------------------------

struct TSearchCase {
    const char* Name;
    std::ptrdiff_t From;
    TSearchWay Way;
    std::optional<TByteMatch> Match;
};

class Searches : public ::testing::TestWithParam<TSearchCase> {};

// "AB" stands at 1, 5 and 9 of twelve bytes; "A?" would also take the A at 11, but no whole
// match fits there.
TEST_P(Searches, RunInAddressOrderAndWrapAtTheBlocksEnds)
{
    const std::vector<std::uint8_t> bytes = BytesOf("xABxxABxxABA");
    const TSearchCase& item = GetParam();
    EXPECT_EQ(SearchBytes(bytes, HexPattern("41 ??"), item.From, item.Way), item.Match);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Searches,
    ::testing::Values(TSearchCase{"ForwardFromAMatchFindsIt", 5, TSearchWay::Forward, TByteMatch{5, false}},
                      TSearchCase{"ForwardFindsTheNext", 6, TSearchWay::Forward, TByteMatch{9, false}},
                      TSearchCase{"ForwardWrapsToTheStart", 10, TSearchWay::Forward, TByteMatch{1, true}},
                      TSearchCase{"ForwardFromPastTheEndIsAllWrapped", 12, TSearchWay::Forward, TByteMatch{1, true}},
                      TSearchCase{"BackwardFromAMatchFindsIt", 5, TSearchWay::Backward, TByteMatch{5, false}},
                      TSearchCase{"BackwardFindsThePrevious", 4, TSearchWay::Backward, TByteMatch{1, false}},
                      TSearchCase{"BackwardWrapsToTheEnd", 0, TSearchWay::Backward, TByteMatch{9, true}},
                      TSearchCase{"BackwardFromBeforeTheStartIsAllWrapped", -1, TSearchWay::Backward,
                                  TByteMatch{9, true}}),
    CaseName);

TEST(Search, FindsNothingWhereThePatternIsNowhereOrLongerThanTheBytes)
{
    const std::vector<std::uint8_t> bytes = BytesOf("ABC");
    EXPECT_EQ(SearchBytes(bytes, HexPattern("41 43"), 0, TSearchWay::Forward), std::nullopt);
    EXPECT_EQ(SearchBytes(bytes, HexPattern("?? ?? ?? ??"), 0, TSearchWay::Backward), std::nullopt);
    EXPECT_EQ(SearchBytes({}, HexPattern("41"), 0, TSearchWay::Forward), std::nullopt);
    // A match may end at the last byte, in both ways.
    EXPECT_EQ(SearchBytes(bytes, HexPattern("42 43"), 0, TSearchWay::Forward), (TByteMatch{1, false}));
    EXPECT_EQ(SearchBytes(bytes, HexPattern("42 43"), 2, TSearchWay::Backward), (TByteMatch{1, false}));
}

// ---- A match in the grids -----------------------------------------------------------------------

class BlockMatches : public ::testing::Test {
protected:
    BlockMatches()
    {
        Block.SwapPairs = true;
        Block.BlockSize = 40;
        for (std::size_t i = 0; i < Block.BlockSize; ++i)
            Block.Data[i] = static_cast<std::uint8_t>(i);
    }

    void LayOut(std::uint16_t start)
    {
        Block.StartAddress = start;
        Block.ShowInGrids(Hex, Chars);
    }

    TMemBlock Block{[]() -> std::unique_ptr<TRemote64> { throw std::logic_error("no reads here"); }};
    TStringGrid Hex{17, 1};
    TStringGrid Chars{16, 1};
};

TEST_F(BlockMatches, GiveTheFirstBytesAddressAndTheCellsWhereThePairSwapShowsThem)
{
    LayOut(0x1000);
    // Bytes 15, 16 and 17 stand at positions 14, 17 and 16: the last of row 1 and two of row 2.
    const TBlockMatch match = FindInBlock(Block, HexPattern("0F 10 11"), 0, TSearchWay::Forward);
    EXPECT_EQ(match.Address, 0x100F);
    EXPECT_EQ(match.Index, 15U);
    EXPECT_FALSE(match.Wrapped);
    EXPECT_EQ(match.Cell, (TGridCell{14, 1}));
    EXPECT_EQ(match.Cells, (std::vector<TGridCell>{{14, 1}, {1, 2}, {0, 2}}));
    EXPECT_EQ(Hex.Cell(match.Cell->Col + 1, match.Cell->Row), "0F");
    EXPECT_EQ(Hex.Cell(2, 2), "10");
}

TEST_F(BlockMatches, AtAnOddStartTheFirstByteHasNoCellAndTheRestKeepTheirs)
{
    LayOut(0x1001);
    const TBlockMatch match = FindInBlock(Block, HexPattern("00 01 02"), 0, TSearchWay::Forward);
    EXPECT_EQ(match.Address, 0x1001);
    EXPECT_EQ(match.Cell, std::nullopt);
    EXPECT_EQ(match.Cells, (std::vector<TGridCell>{{2, 1}, {1, 1}}));
}

TEST_F(BlockMatches, NothingFoundIsAFailureThatNamesThePattern)
{
    LayOut(0x1000);
    try {
        FindInBlock(Block, HexPattern("27 28"), 0, TSearchWay::Forward);
        FAIL() << "found";
    } catch (const ENotFound& failure) {
        EXPECT_STREQ(failure.what(), "The block holds no 27 28");
    }
    // Data past the block's size is no part of it.
    EXPECT_THROW(FindInBlock(Block, TextPattern("(", TTextCase::Exact), 0, TSearchWay::Forward), ENotFound);
}

} // namespace
