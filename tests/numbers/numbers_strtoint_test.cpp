/*
 * Holds StrToInt to two tables, one of texts with the 32-bit number each must give and one of
 * texts it must refuse with EConvertError. A last test covers a zero byte, which the tables' C
 * strings cannot carry.
 */
#include <gtest/gtest.h>

#include <string>

#include "numbers/StrToInt.h"

namespace {

struct TValidCase {
    const char* Text;
    std::int32_t Value;
};

class StrToIntValid : public ::testing::TestWithParam<TValidCase> {};

TEST_P(StrToIntValid, GivesTheNumber)
{
    EXPECT_EQ(StrToInt(GetParam().Text), GetParam().Value);
}

// Leading spaces and zeros are accepted, however many zeros. Decimal texts keep to the signed
// range, while "$" texts may fill all 32 bits and are read as two's complement: $7FFFFFFF is
// 2147483647, $80000000 is -2147483648 and $FFFFFFFF is -1.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntValid,
    ::testing::Values(TValidCase{"0", 0}, TValidCase{"5", 5}, TValidCase{"+7", 7}, TValidCase{"-1", -1},
                      TValidCase{" 12", 12}, TValidCase{"      -300", -300}, TValidCase{"2147483647", 2147483647},
                      TValidCase{"-2147483648", -2147483647 - 1}, TValidCase{"+2147483647", 2147483647},
                      TValidCase{"-0", 0}, TValidCase{"0000000000000000000000000042", 42},
                      TValidCase{"-0000000000000000000002147483648", -2147483647 - 1},
                      TValidCase{"$0", 0}, TValidCase{"$41", 65}, TValidCase{"$ff", 255}, TValidCase{"$aBc", 0xABC},
                      TValidCase{"$7FFFFFFF", 2147483647}, TValidCase{"$80000000", -2147483647 - 1},
                      TValidCase{"$FFFFFFFF", -1}, TValidCase{"$000000000000FFFFFFFF", -1},
                      TValidCase{"  $10", 16}));

class StrToIntInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntInvalid, RaisesTheConversionErrorNamingTheText)
{
    const std::string text = GetParam();
    try {
        StrToInt(text);
        // Reached only when nothing was thrown; an exception of another type passes the catch and
        // fails the test too.
        FAIL() << "no error for '" << text << "'";
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
}

// Spaces may only lead, a tab may not, and a sign never goes with "$". The limits are passed by
// one at 2147483648 and -2147483649, and $100000000 needs a 33rd bit.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalid,
                         ::testing::Values("", " ", "+", "-", "$", "$-1", "+$1", "-$1", "12 ", "1 2", "0x10", "1e3",
                                           "abc", "--1", "+-1", "- 1", "$ 1", "$G", "1.0", "\t1", "2147483648",
                                           "-2147483649", "99999999999999999999", "$100000000",
                                           "$FFFFFFFFF"));

TEST(StrToInt, AnEmbeddedZeroByteIsNotADigitEnd)
{
    // The length 3 keeps the zero byte in the string; without it the text would end at "12", a
    // valid number.
    EXPECT_THROW(StrToInt(std::string("12\0", 3)), EConvertError);
}

} // namespace
