// Laying a full block out in the two grids, against a plain loop that formats the same texts.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "memblock/BlockSearch.h"
#include "memblock/ByteInspector.h"
#include "memblock/HexText.h"
#include "FullBlock.h"
#include "memblock/MemBlock.h"

namespace {


void BM_ShowInGrids34001(benchmark::State& state)
{
    TMemBlock& block = FullBlock();
    TStringGrid hex(17, 1);
    TStringGrid asc(16, 1);
    hex.SetFixedCols(1);
    for (auto _ : state) {
        block.ShowInGrids(hex, asc);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = hex.RowCount();
}
BENCHMARK(BM_ShowInGrids34001)->Unit(benchmark::kMillisecond);

// The same cell texts, in the same order, into two plain vectors of strings.
void BM_PlainFormatLoop34001(benchmark::State& state)
{
    TMemBlock& block = FullBlock();
    const int bytesPerRow = 16;
    const int rows = block.BlockSize / bytesPerRow + 2;
    std::vector<std::string> hex(static_cast<std::size_t>(rows) * 17);
    std::vector<std::string> asc(static_cast<std::size_t>(rows) * 16);
    for (auto _ : state) {
        for (int row = 1; row < rows; ++row) {
            for (int col = 0; col < bytesPerRow; ++col) {
                const auto index = block.IndexAt(static_cast<std::int64_t>(row - 1) * bytesPerRow + col);
                const auto cell = static_cast<std::size_t>(row);
                if (index) {
                    hex[cell * 17 + static_cast<std::size_t>(col) + 1] = ByteHex(block.Data[*index]);
                    asc[cell * 16 + static_cast<std::size_t>(col)] = std::string(1, static_cast<char>(block.Data[*index]));
                } else {
                    hex[cell * 17 + static_cast<std::size_t>(col) + 1] = "**";
                    asc[cell * 16 + static_cast<std::size_t>(col)] = "**";
                }
                if (row == 1) {
                    const std::string label = SignedHex(col + block.SwapOffset(col));
                    hex[static_cast<std::size_t>(col) + 1] = label;
                    asc[static_cast<std::size_t>(col)] = std::string(1, label[1]);
                }
            }
            hex[static_cast<std::size_t>(row) * 17] = PaddedHex(block.StartAddress + static_cast<std::uint32_t>(row - 1) * 16, 6);
        }
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PlainFormatLoop34001)->Unit(benchmark::kMillisecond);

// A search over a full block for a pattern that it does not hold, with a wildcard, so that every
// position is tried: the longest that a search runs. The block's bytes (i * 13) hold each byte
// value, so the first byte of the pattern matches at one position in 256.
void BM_FindInFullBlock(benchmark::State& state)
{
    TMemBlock& block = FullBlock();
    const TSearchPattern pattern =
        state.range(0) == 0 ? HexPattern("0D 1A ?? 00") : TextPattern("mel", TTextCase::Either);
    for (auto _ : state) {
        try {
            FindInBlock(block, pattern, 0, TSearchWay::Forward);
        } catch (const ENotFound&) {
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "hex with a wildcard" : "text of either case");
    state.counters["bytes"] = block.BlockSize;
}
BENCHMARK(BM_FindInFullBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The reading of the byte at an index, which a window computes at each move of the cursor.
void BM_InspectByte(benchmark::State& state)
{
    TMemBlock& block = FullBlock();
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InspectByte(block, index));
        index = (index + 4099) % block.BlockSize;
    }
}
BENCHMARK(BM_InspectByte)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
