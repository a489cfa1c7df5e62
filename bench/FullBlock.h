#pragma once

#include <memory>
#include <stdexcept>

#include "memblock/MemBlock.h"

// A block of the largest size at an odd address, filled by hand: the layout benchmarks read
// nothing from a target, and a read would be a fault of theirs.
inline TMemBlock& FullBlock()
{
    static TMemBlock block{[]() -> std::unique_ptr<TRemote64> {
        throw std::logic_error("The layout benchmarks read nothing from a target");
    }};
    block.StartAddress = 0x0001;
    block.BlockSize = MemBlockCapacity;
    block.SwapPairs = true;
    for (std::size_t i = 0; i < block.Data.size(); ++i)
        block.Data[i] = static_cast<std::uint8_t>(i * 13);
    return block;
}
