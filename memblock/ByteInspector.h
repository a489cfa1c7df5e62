#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TMemBlock;

// The byte at Data[Index] read in the ways a program may hold it, as three short lines that a
// window shows beside the grids: its target address, the byte unsigned and signed, in hex and in
// bits, and its character (by its name where it has no glyph, else in quotes); then the 16-bit and
// the 32-bit values that start at it, little and big endian, where the block holds their bytes
// (the bytes in address order, not as the pair swap shows them). One line for an index outside
// the block.
std::vector<std::string> InspectByte(const TMemBlock& Block, std::size_t Index);

// The line for a cursor that stands on no byte.
inline constexpr const char* NoByteAtCursor = "No byte at the cursor";
