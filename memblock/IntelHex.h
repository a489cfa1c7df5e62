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
// a gap or an overlap from the first data byte's address (0xFFFF to 0x0000 runs on), and at most
// MemBlockCapacity bytes. A data record of no bytes places nothing. Lines may end in LF or CR LF;
// blank lines and blanks at a line's end are passed over, and so are the Ctrl+Z characters (0x1A)
// that older tools write after the end-of-file record.
//
// The extended address records set the base of the data records' addresses as the format defines
// it: an extended segment address (02) the segment, its value times 16, within which a record's
// offsets run on from 0xFFFF to 0x0000, as they do in a text without extended records; an
// extended linear address (04) the upper 16 bits, past which the offsets do not wrap. A byte whose
// address so lies past 0xFFFF is refused, since the target's addresses have 16 bits. Start address
// records (03, 05) say where a program starts, nothing about a block, and are passed over. Every
// refusal is an EBlockFormat naming the line.
TBlockImage ReadIntelHex(std::string_view Text);
