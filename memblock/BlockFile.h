#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "memblock/BlockImage.h"

// The kinds of file a block is saved to and loaded from: the bytes alone, in the target's order;
// Intel HEX, which keeps the start address too; and the hex dump, which a person reads (the
// window offers the first two, the command line all three).
enum class TBlockFileFormat { RawBytes, IntelHex, HexDump };

// The largest block file that a reader of files takes: a full block in Intel HEX with one byte in
// each record and CR LF line ends (":01AAAA00DDCC" and two characters for each byte), and room for
// the records of another kind. A larger file is refused after this many bytes and one more are
// read; no file that the formats' writers make comes near it.
inline constexpr std::size_t LargestBlockFileBytes = MemBlockCapacity * 15 + 1024;

// The whole contents of a file holding Image. An image larger than a block is refused with
// std::length_error.
std::string WriteBlockFile(const TBlockImage& Image, TBlockFileFormat Format);

// The block that a file's whole contents hold, checked before it returns. Raw bytes carry no
// address: the block starts at RawStartAddress, which the other formats do not use. Every refusal
// of the contents, in every format, is an EBlockFormat whose message says what is wrong: more
// bytes than a block holds (for a text, naming the line where they overflow it), or a text that
// is no file of the format (naming the line).
TBlockImage ReadBlockFile(std::string_view Contents, TBlockFileFormat Format, std::uint16_t RawStartAddress);
