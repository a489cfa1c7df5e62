#include "form/GoToText.h"

#include "memblock/HexText.h"

namespace {

std::string AddressText(std::uint16_t address)
{
    return "$" + PaddedHex(address, 4);
}

// The first and the last address; a block that runs past $FFFF ends at a lower one.
std::string RangeText(const TMemBlock& block)
{
    return AddressText(block.StartAddress) + " to "
           + AddressText(static_cast<std::uint16_t>(block.StartAddress + block.BlockSize - 1));
}

} // namespace

std::string GoToPrompt(const TMemBlock& block)
{
    const std::string hint = "\"$\" starts a hexadecimal number";
    if (block.BlockSize == 0)
        return "Address (" + hint + "; the block is empty):";
    return "Address from " + RangeText(block) + " (" + hint + "):";
}

std::string OutsideBlockText(std::string_view typed, const TMemBlock& block)
{
    return "Address " + std::string(typed) + " is outside the block, which "
           + (block.BlockSize == 0 ? std::string("is empty") : "holds " + RangeText(block));
}
