#include "memblock/ByteInspector.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "grid/GridAccessibility.h"
#include "memblock/HexText.h"
#include "memblock/MemBlock.h"

namespace {

// The 16-bit or 32-bit values from Data[index] on, little and big endian, unsigned; the line says
// so where the block ends before them.
std::string WideValues(const TMemBlock& block, std::size_t index, std::size_t size, int width)
{
    const std::string name = std::to_string(width * 8) + "-bit ";
    if (index + static_cast<std::size_t>(width) > size)
        return name + "past the block's end";
    std::uint32_t little = 0;
    std::uint32_t big = 0;
    for (int k = 0; k < width; ++k) {
        const std::uint32_t byte = block.Data[index + static_cast<std::size_t>(k)];
        little |= byte << (8 * k);
        big |= byte << (8 * (width - 1 - k));
    }
    return name + "LE " + std::to_string(little) + ", BE " + std::to_string(big);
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
    // character, one Latin-1 byte, in quotes.
    const std::u16string name = GridCellName(std::string(1, static_cast<char>(byte)));
    std::string character;
    for (const char16_t c : name)
        character += static_cast<char>(c);
    if (name.size() == 1)
        character = "'" + character + "'";
    return {
        "0x" + PaddedHex(address, 4) + ": " + std::to_string(byte) + ", signed "
            + std::to_string(static_cast<std::int8_t>(byte)) + ", 0x" + ByteHex(byte) + ", " + Bits(byte) + ", "
            + character,
        WideValues(Block, Index, size, 2),
        WideValues(Block, Index, size, 4),
    };
}
