#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "memblock/BlockImage.h"

// The two kinds of file the window saves a block to and loads it from: the bytes alone, in the
// target's order, or Intel HEX, which keeps the start address too.
enum class TBlockFileFormat { RawBytes, IntelHex };

// The whole contents of a file holding Image. An image larger than a block is refused with
// std::length_error.
std::string WriteBlockFile(const TBlockImage& Image, TBlockFileFormat Format);

// The block that a file's whole contents hold, checked before it returns. Raw bytes carry no
// address: the block starts at RawStartAddress, which Intel HEX does not use. More bytes than a
// block holds are refused with std::length_error; a text that is no Intel HEX with EBlockFormat.
TBlockImage ReadBlockFile(std::string_view Contents, TBlockFileFormat Format, std::uint16_t RawStartAddress);
