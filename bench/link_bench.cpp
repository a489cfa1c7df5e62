// The link's cost per port access and per byte, against a port that answers at once and against
// the emulated target.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "emulator/EchoPort.h"
#include "emulator/EmulatedPort.h"
#include "link/Talk64.h"
#include "remote/Remote64.h"

namespace {

constexpr std::int32_t ReadLength = 34001;
constexpr std::int32_t PrintLength = 32767;

void ReportPerAccess(benchmark::State& state, double accessesPerIteration, std::size_t allocations)
{
    state.counters["ns_per_access"] = benchmark::Counter(
        accessesPerIteration * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = static_cast<double>(allocations);
}

// Through a pointer the optimiser cannot see through, as the link itself calls the port.
TPortIo* Opaque(TPortIo& port)
{
    TPortIo* pointer = &port;
    benchmark::DoNotOptimize(pointer);
    return pointer;
}

void BM_LinkReceive(benchmark::State& state)
{
    TEchoPort port;
    TTalk64 talk(port);
    std::vector<std::uint8_t> bytes(ReadLength);
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        talk.ReceiveBytes(bytes, ReadLength);
        benchmark::DoNotOptimize(bytes.data());
    }
    ReportPerAccess(state, 1 + 6.0 * ReadLength, AllocationCount() - before);
}
BENCHMARK(BM_LinkReceive);

// The same accesses as a receive, with none of the link's logic around them.
void BM_BareLoopReceive(benchmark::State& state)
{
    TEchoPort echo;
    TPortIo& port = *Opaque(echo);
    const std::uint16_t data = DefaultPortBase, status = DefaultPortBase + 1;
    for (auto _ : state) {
        port.Out(data, 0x80);
        for (std::int32_t k = 0; k < ReadLength; ++k) {
            benchmark::DoNotOptimize(port.In(status));
            benchmark::DoNotOptimize(port.In(status));
            port.Out(data, 0x00);
            benchmark::DoNotOptimize(port.In(status));
            benchmark::DoNotOptimize(port.In(status));
            port.Out(data, 0x80);
        }
    }
    ReportPerAccess(state, 1 + 6.0 * ReadLength, 0);
}
BENCHMARK(BM_BareLoopReceive);

void BM_LinkSend(benchmark::State& state)
{
    TEchoPort port;
    TTalk64 talk(port);
    talk.Sync();
    std::vector<std::uint8_t> bytes(PrintLength + 1, 'x');
    const std::size_t before = AllocationCount();
    for (auto _ : state)
        talk.SendBytes(bytes, PrintLength + 1);
    ReportPerAccess(state, 1 + 3.0 * (PrintLength + 1), AllocationCount() - before);
}
BENCHMARK(BM_LinkSend);

void BM_BareLoopSend(benchmark::State& state)
{
    TEchoPort echo;
    TPortIo& port = *Opaque(echo);
    const std::uint16_t data = DefaultPortBase, control = DefaultPortBase + 2;
    std::vector<std::uint8_t> bytes(PrintLength + 1, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(port.In(control));
        for (std::int32_t i = 0; i <= PrintLength; ++i) {
            benchmark::DoNotOptimize(port.In(control));
            port.Out(data, bytes[static_cast<std::size_t>(i)]);
            port.Out(control, (i & 1) ? 0x04 : 0x05);
        }
    }
    ReportPerAccess(state, 1 + 3.0 * (PrintLength + 1), 0);
}
BENCHMARK(BM_BareLoopSend);

// Whole commands against the emulated target, pauses replaced, tracing off.
void ReportPerByte(benchmark::State& state, const TEmulatedPort& port, std::uint64_t accessesBefore,
                   double bytes, std::size_t allocations)
{
    const double accesses = static_cast<double>(port.AccessCount - accessesBefore);
    state.counters["ns_per_byte"] = benchmark::Counter(bytes * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["accesses_per_byte"] = accesses / (bytes * static_cast<double>(state.iterations()));
    state.counters["allocations"] = static_cast<double>(allocations);
}

std::unique_ptr<TEmulatedPort> QuietEmulator()
{
    auto port = std::make_unique<TEmulatedPort>();
    port->Tracing = false;
    port->Target().LogBytes = false;
    return port;
}

void BM_EmulatedRead34001(benchmark::State& state)
{
    auto port = QuietEmulator();
    auto remote = std::make_unique<TRemote64>(*port, [](int) {});
    std::vector<std::uint8_t> data(ReadLength);
    const std::uint64_t accessesBefore = port->AccessCount;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        remote->Connect();
        remote->ReadMemory(data, 0x1000, ReadLength);
    }
    ReportPerByte(state, *port, accessesBefore, ReadLength, AllocationCount() - before);
}
BENCHMARK(BM_EmulatedRead34001);

void BM_EmulatedPrint32767(benchmark::State& state)
{
    auto port = QuietEmulator();
    auto remote = std::make_unique<TRemote64>(*port, [](int) {});
    const std::string text(PrintLength, 'p');
    const std::uint64_t accessesBefore = port->AccessCount;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        remote->Connect();
        remote->PrintAt(text, 0, 0);
    }
    ReportPerByte(state, *port, accessesBefore, PrintLength, AllocationCount() - before);
}
BENCHMARK(BM_EmulatedPrint32767);

} // namespace

BENCHMARK_MAIN();
