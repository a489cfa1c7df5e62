// Writing and reading a full block (34001 bytes) as Intel HEX and as a hex dump.

#include <benchmark/benchmark.h>

#include <string>

#include "FullBlock.h"
#include "memblock/HexDump.h"
#include "memblock/IntelHex.h"

namespace {

template <auto Write>
void BM_Write34001(benchmark::State& state)
{
    const TBlockImage image = FullBlock().GetImage();
    std::size_t characters = 0;
    for (auto _ : state) {
        const std::string text = Write(image);
        characters = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["characters"] = static_cast<double>(characters);
}

template <auto Write, auto Read>
void BM_Read34001(benchmark::State& state)
{
    const std::string text = Write(FullBlock().GetImage());
    for (auto _ : state) {
        const TBlockImage image = Read(text);
        benchmark::DoNotOptimize(image.Bytes.data());
    }
    state.counters["characters"] = static_cast<double>(text.size());
}

BENCHMARK(BM_Write34001<WriteIntelHex>)->Name("BM_WriteIntelHex34001")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read34001<WriteIntelHex, ReadIntelHex>)->Name("BM_ReadIntelHex34001")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write34001<WriteHexDump>)->Name("BM_WriteHexDump34001")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read34001<WriteHexDump, ReadHexDump>)->Name("BM_ReadHexDump34001")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
