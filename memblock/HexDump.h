#pragma once

#include <string>
#include <string_view>

#include "memblock/BlockImage.h"

// A block as a hex dump: one line per 16 bytes, from the block's start address on (not aligned
// down), each line
//
//   FFF8  41 42 43 44 45 46 47 48 00 01 02 03 04 05 06 07  ABCDEFGH........
//
// the target address of its first byte in four upper-case digits (0x0000 follows 0xFFFF), two
// blanks, the bytes as two upper-case digits each with one blank between them, two blanks, and
// the bytes as characters: codes 32 to 126 as themselves, a dot for every other. A short last
// line is padded with blanks so that its characters stand in the same column as the others'.
// Every line ends in LF. An empty block is its start address alone on one line.
//
// An image larger than a block is refused with std::length_error.
std::string WriteHexDump(const TBlockImage& Image);

// Reads a block from a hex dump: of each line, the address and the bytes after it (one or more
// blanks after the address, one blank between bytes, digits of either case); two blanks or more
// after a byte begin the column of characters, which is passed over. Each line's address must
// follow the previous line's last byte (0xFFFF to 0x0000 follows), and the block holds at most
// MemBlockCapacity bytes. Lines may end in LF or CR LF; blank lines and blanks at a line's end
// are passed over. A line may hold fewer than 16 bytes, or none. Every refusal is an EBlockFormat
// naming the line.
TBlockImage ReadHexDump(std::string_view Text);
