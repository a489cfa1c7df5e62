#include "memblock/ByteInspector.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "grid/GridAccessibility.h"
#include "memblock/HexText.h"
#include "memblock/MemBlock.h"

namespace {

// The value of `width` bytes from Data[index] on, in either order, as unsigned and as signed;
// the line says so where the block ends before them.
std::string WideValue(const TMemBlock& block, std::size_t index, std::size_t size, int width, bool bigEndian)
{
    const std::string name = std::to_string(width * 8) + "-bit " + (bigEndian ? "big" : "little") + " endian: ";
    if (index + static_cast<std::size_t>(width) > size)
        return name + "past the block's end";
    std::uint32_t value = 0;
    for (int k = 0; k < width; ++k) {
        const std::uint32_t byte = block.Data[index + static_cast<std::size_t>(k)];
        value |= byte << (8 * (bigEndian ? width - 1 - k : k));
    }
    const std::int64_t signedValue =
        width == 2 ? static_cast<std::int64_t>(static_cast<std::int16_t>(value)) : static_cast<std::int32_t>(value);
    return name + std::to_string(value) + " unsigned, " + std::to_string(signedValue) + " signed (0x"
           + PaddedHex(value, width * 2) + ")";
}

std::string Bits(std::uint8_t byte)
{
    std::string bits;
    for (int bit = 7; bit >= 0; --bit) {
        bits += ((byte >> bit) & 1) != 0 ? '1' : '0';
        if (bit == 4)
            bits += ' ';
    }
    return bits;
}

} // namespace

std::vector<std::string> InspectByte(const TMemBlock& Block, std::size_t Index)
{
    const std::size_t size = std::min<std::size_t>(Block.BlockSize, Block.Data.size());
    if (Index >= size)
        return {NoByteAtCursor};
    const std::uint8_t byte = Block.Data[Index];
    const auto address = static_cast<std::uint16_t>(Block.StartAddress + Index);
    // The name of a code without a glyph is plain letters; every other code is its own
    // character, one Latin-1 byte.
    std::string character;
    for (const char16_t c : GridCellName(std::string(1, static_cast<char>(byte))))
        character += static_cast<char>(c);
    return {
        "Address: 0x" + PaddedHex(address, 4),
        "8-bit: " + std::to_string(byte) + " unsigned, " + std::to_string(static_cast<std::int8_t>(byte))
            + " signed (0x" + ByteHex(byte) + ")",
        WideValue(Block, Index, size, 2, false),
        WideValue(Block, Index, size, 2, true),
        WideValue(Block, Index, size, 4, false),
        WideValue(Block, Index, size, 4, true),
        "Binary: " + Bits(byte),
        "Character: " + character,
    };
}
