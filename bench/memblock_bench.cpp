// Laying a full block out in the two grids, against a plain loop that formats the same texts.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

} // namespace

BENCHMARK_MAIN();
