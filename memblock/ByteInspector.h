#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TMemBlock;

// The byte at Data[Index] read in the ways a program may hold it, as lines of text that a window
// shows beside the grids: its target address; unsigned and signed 8 bits; the 16-bit and 32-bit
// values that start at it, little and big endian, unsigned and signed, where the block holds
// their bytes (the bytes in address order, not as the pair swap shows them); its bits; and the
// character, by its name where it has no glyph. One line for an index outside the block.
std::vector<std::string> InspectByte(const TMemBlock& Block, std::size_t Index);

// The line for a cursor that stands on no byte.
inline constexpr const char* NoByteAtCursor = "No byte at the cursor";
