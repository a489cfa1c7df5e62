#pragma once

#include <optional>

// The one decoder of digits that the block, its files, the number conversion and the port base
// share. It includes nothing of the project, so that every folder may use it.

// The letters that a hexadecimal digit may be: the number texts and the block files take both
// cases; a hex cell of the block takes upper case only, as its edit mask gives it.
enum class THexLetters { EitherCase, UpperCaseOnly };

// The value 0 to 15 of a hexadecimal digit: '0' to '9', 'A' to 'F', and 'a' to 'f' where Letters
// allows them. Nothing for any other character.
constexpr std::optional<unsigned> HexDigitValueOf(char Ch, THexLetters Letters = THexLetters::EitherCase)
{
    if (Ch >= '0' && Ch <= '9')
        return static_cast<unsigned>(Ch - '0');
    if (Ch >= 'A' && Ch <= 'F')
        return static_cast<unsigned>(Ch - 'A' + 10);
    if (Letters == THexLetters::EitherCase && Ch >= 'a' && Ch <= 'f')
        return static_cast<unsigned>(Ch - 'a' + 10);
    return std::nullopt;
}

// The value of a digit in Radix, 2 to 16, with letters of either case: '9' in radix 10 gives 9,
// while 'A' is a digit of radix 16 only. Nothing for a character that is no digit of Radix.
constexpr std::optional<unsigned> DigitValueOf(char Ch, unsigned Radix)
{
    const std::optional<unsigned> value = HexDigitValueOf(Ch);
    if (!value || *value >= Radix)
        return std::nullopt;
    return value;
}
