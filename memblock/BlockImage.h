#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The most bytes that a block holds, in memory and in its files.
inline constexpr std::size_t MemBlockCapacity = 34001;

// The contents of a block as its files hold them: the target address of the first byte, and the
// bytes in the target's own order (never swapped in pairs). Target addresses are 16 bit: a block
// that runs past 0xFFFF goes on at 0x0000, as the target's memory does.
struct TBlockImage {
    std::uint16_t StartAddress = 0;
    std::vector<std::uint8_t> Bytes;

    bool operator==(const TBlockImage&) const = default;
};

// Refuses, with std::length_error, an image that holds more bytes than a block: no writer writes
// a file that no reader would take back.
void CheckFitsBlock(const TBlockImage& Image);

// A file's contents that are no block file of the format being read, or that hold more bytes than
// a block. The message of a text names the line and what is wrong with it, as in "line 3: bad
// checksum 0x4F, expected 0x50", and Line() gives the line's number alone, counted from 1. A
// refusal of raw bytes, which have no lines, is What alone, and its Line() is 0.
class EBlockFormat : public std::runtime_error {
public:
    EBlockFormat(int Line, const std::string& What);
    explicit EBlockFormat(const std::string& What);

    int Line() const { return LineNumber; }

private:
    int LineNumber = 0;
};
