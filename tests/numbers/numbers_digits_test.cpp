// The one decoder of digits: every one of the 256 characters against the digits as they are
// written out here, for both letter cases and for the radixes that the number texts use.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "memblock/MemBlock.h"
#include "numbers/Digits.h"

namespace {

constexpr std::string_view UpperDigits = "0123456789ABCDEF";
constexpr std::string_view LowerDigits = "0123456789abcdef";

// The value that a character has among the first `radix` digits of `digits`, if any.
std::optional<unsigned> PlaceAmong(char ch, std::string_view digits, unsigned radix)
{
    const std::size_t place = digits.substr(0, radix).find(ch);
    if (place == std::string_view::npos)
        return std::nullopt;
    return static_cast<unsigned>(place);
}

std::optional<unsigned> Expected(char ch, THexLetters letters, unsigned radix)
{
    if (const auto upper = PlaceAmong(ch, UpperDigits, radix))
        return upper;
    if (letters == THexLetters::EitherCase)
        return PlaceAmong(ch, LowerDigits, radix);
    return std::nullopt;
}

template <typename Check>
void ForEveryCharacter(Check check)
{
    for (int code = 0; code < 256; ++code) {
        const auto ch = static_cast<char>(code);
        SCOPED_TRACE(code);
        check(ch);
    }
}

TEST(HexDigits, EveryCharacterHasTheValueOfItsDigitOrNone)
{
    ForEveryCharacter([](char ch) {
        EXPECT_EQ(HexDigitValueOf(ch), Expected(ch, THexLetters::EitherCase, 16));
        EXPECT_EQ(HexDigitValueOf(ch, THexLetters::EitherCase), Expected(ch, THexLetters::EitherCase, 16));
        EXPECT_EQ(HexDigitValueOf(ch, THexLetters::UpperCaseOnly), Expected(ch, THexLetters::UpperCaseOnly, 16));
    });
}

TEST(RadixDigits, OnlyTheFirstRadixDigitsOfEitherCaseHaveAValue)
{
    for (const unsigned radix : {2u, 8u, 10u, 11u, 16u}) {
        SCOPED_TRACE(radix);
        ForEveryCharacter(
            [radix](char ch) { EXPECT_EQ(DigitValueOf(ch, radix), Expected(ch, THexLetters::EitherCase, radix)); });
    }
}

// The block's own decoder keeps its rule (upper case only) and its refusal, through the shared one.
TEST(HexDigits, TheBlocksDecoderTakesUpperCaseOnlyAndRefusesTheRest)
{
    ForEveryCharacter([](char ch) {
        if (const auto value = Expected(ch, THexLetters::UpperCaseOnly, 16))
            EXPECT_EQ(TMemBlock::HexDigitValue(ch), *value);
        else
            EXPECT_THROW(TMemBlock::HexDigitValue(ch), std::invalid_argument);
    });
}

} // namespace
