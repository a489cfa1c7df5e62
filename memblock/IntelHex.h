#pragma once

#include <string>
#include <string_view>

#include "memblock/BlockImage.h"

// A block as Intel HEX text: data records (type 00) of at most 16 bytes at the bytes' target
// addresses, then the end-of-file record ":00000001FF". Digits are upper case; every line ends in
// LF.
//
// The records follow one another from the start address, 16 bytes each; a record never runs past
// 0xFFFF, so where the block wraps a shorter record ends at 0xFFFF and the next starts at 0x0000.
// An empty block is one data record of length 0 at its start address: a valid record that other
// readers of the format take as no data, and that keeps the start address for ours (the
// end-of-file record alone would lose it).
//
// An image larger than a block is refused with std::length_error.
std::string WriteIntelHex(const TBlockImage& Image);

// Reads a block from Intel HEX text, checking the whole text before it returns: the syntax of
// every record (its colon, its hexadecimal digits of either case, its length), its checksum and
// its type, the end-of-file record and nothing after it but blank lines, data that runs on without
// a gap or an overlap from the first data record's address (0xFFFF to 0x0000 runs on, also within
// a record), and at most MemBlockCapacity bytes. Lines may end in LF or CR LF; blank lines and
// blanks at a line's end are passed over.
//
// Extended segment (02) and linear (04) address records are taken when they hold zero and
// refused otherwise, since they would reach past the target's 16-bit addresses; start address
// records (03, 05) say where a program starts, nothing about a block, and are passed over.
// Every refusal is an EBlockFormat naming the line.
TBlockImage ReadIntelHex(std::string_view Text);
