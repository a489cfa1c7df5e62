#pragma once

// The pieces that both block file formats share: lines of a text, pairs of hexadecimal digits,
// the way messages name values and quote the text, and the rule by which the bytes that a text
// places make one block. Only the formats' own sources include this header.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "memblock/BlockImage.h"

// ---- Writing ----

// Appends a 16-bit value as four upper-case hexadecimal digits.
void AppendHex16(std::string& Text, std::uint16_t Value);

// ---- Reading ----

// Whether Text is two hexadecimal digits of either case, and if so their byte.
bool ReadHexPair(std::string_view Text, std::uint8_t& Byte);

// A value in a message: "0x" and at least `Digits` upper-case hexadecimal digits.
std::string ValueText(std::uint32_t Value, int Digits);

// The most characters of a text that a message quotes, so that a message stays short whatever a
// file holds.
inline constexpr std::size_t QuotedCharacters = 32;

// A piece of a text in a message. A single character stands in quotes when it is printable ('G')
// and as its code otherwise ("the character 0x09"). A longer piece stands in quotes with each
// character that is not printable written as \x and two digits ('3\x09'); past QuotedCharacters
// characters it is cut, and "..." and its length follow: 'ABC...' (1000000 characters).
std::string QuotedText(std::string_view Text);

// The lines of a text, numbered from 1. A line ends at LF; a CR before it, and any blanks and
// tabs at the line's end, are not part of it, so that CR LF texts and trailing blanks read as the
// plain ones. A text that ends with LF has no empty line after it.
class TTextLines {
public:
    explicit TTextLines(std::string_view Text) : Rest(Text) {}

    // Moves to the next line; false when the text has no more.
    bool Next();
    std::string_view Line() const { return Current; }
    // The number of the current line, or of the last one once Next() has returned false (0 for
    // an empty text).
    int Number() const { return CurrentNumber; }

private:
    std::string_view Rest;
    std::string_view Current;
    int CurrentNumber = 0;
};

// Collects the bytes that the lines of a text place at target addresses into one block. The
// first byte sets the block's start; each further placement must begin at the address after the
// last byte so far (0x0000 after 0xFFFF), and the block holds at most MemBlockCapacity bytes. A
// placement of no bytes places nothing and so is neither a gap nor an overlap; where a text places
// no byte at all, the first such placement gives the empty block its start address.
class TBlockAssembler {
public:
    // Adds Bytes at Address, as line `Line` gives them; a gap, an overlap or a block too large is
    // refused with EBlockFormat naming that line.
    void Append(int Line, std::uint16_t Address, std::span<const std::uint8_t> Bytes);

    // The block so far; an empty block at 0x0000 when nothing was placed.
    TBlockImage Take() { return std::move(Image); }

private:
    bool Started = false;
    TBlockImage Image;
};
