#pragma once

// The pieces that both block file formats share: lines of a text, pairs of hexadecimal digits,
// the way messages name values and characters, and the rule by which the bytes that a text
// places make one block. Only the formats' own sources include this header.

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

// A character in a message: 'G' in quotes when it is printable, its code otherwise.
std::string CharacterText(char Ch);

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
// first placement sets the block's start; each further one must begin at the address after the
// last byte so far (0x0000 after 0xFFFF), and the block holds at most MemBlockCapacity bytes.
class TBlockAssembler {
public:
    // Adds Bytes at Address, as line `Line` gives them; a gap, an overlap or a block too large is
    // refused with EBlockFormat naming that line. Bytes may be empty: the first placement still
    // sets the start address.
    void Append(int Line, std::uint16_t Address, std::span<const std::uint8_t> Bytes);

    // The block so far; an empty block at 0x0000 when nothing was placed.
    TBlockImage Take() { return std::move(Image); }

private:
    bool Started = false;
    TBlockImage Image;
};
