// lptremote-cli's read of a full block from the emulated target without pauses: as a whole
// process, beside the same read made in this process; the cost of the deadline and the
// progress reports on that read, and of its trace (the accesses noted during the read, and the
// waveform made of them at the end).

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "emulator/EmulatedPort.h"
#include "trace/PortTrace.h"
#include "trace/ValueChangeDump.h"
#include "memblock/MemBlock.h"
#include "remote/Remote64.h"

namespace {

constexpr std::uint16_t FullBlock = 34001;

void BM_CliProcessReadFullBlock(benchmark::State& state)
{
    const char* const arguments[] = {LPT_CLI_PROGRAM, "read", "0", "34001", "--demo", "--no-pauses", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, LPT_CLI_PROGRAM, &actions, nullptr, const_cast<char* const*>(arguments), environ) != 0) {
            state.SkipWithError("cannot start lptremote-cli");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("lptremote-cli failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_CliProcessReadFullBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same read in this process, as the program makes it: a fresh emulated target each time,
// and with the range(0) the deadline and the progress reports that the program sets on a
// terminal.
void BM_InProcessReadFullBlock(benchmark::State& state)
{
    const bool limits = state.range(0) != 0;
    for (auto _ : state) {
        TEmulatedPort port;
        port.Tracing = false;
        port.Target().LogBytes = false;
        std::int64_t reports = 0;
        TMemBlock block([&] {
            auto remote = std::make_unique<TRemote64>(port, [](int) {});
            if (limits) {
                remote->Talk.Deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
                remote->Talk.OnReceiveProgress = [&reports](std::int32_t done, std::int32_t) {
                    reports += done;
                    benchmark::DoNotOptimize(reports);
                };
            }
            return remote;
        });
        block.ReadFromRemote(0, FullBlock);
        benchmark::DoNotOptimize(block.Data[FullBlock - 1]);
    }
}
BENCHMARK(BM_InProcessReadFullBlock)->ArgName("limits")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Room for the changes of a full block's read: four to a byte, and the commands around them.
constexpr std::size_t FullBlockTraceRoom = 4 * FullBlock + 4096;

// The same read, with range(0) through a trace as --trace makes it: the trace and its room are
// made before the read starts, as the program makes them at its start. The read alone is timed.
void BM_InProcessReadFullBlockTraced(benchmark::State& state)
{
    const bool traced = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TEmulatedPort port;
        port.Tracing = false;
        port.Target().LogBytes = false;
        auto trace = std::make_unique<TPortTrace>(FullBlockTraceRoom);
        TTracingPort tracing(port, *trace, DefaultPortBase);
        TPortIo& used = traced ? static_cast<TPortIo&>(tracing) : port;
        state.ResumeTiming();
        TMemBlock block([&] { return std::make_unique<TRemote64>(used, [](int) {}); });
        block.ReadFromRemote(0, FullBlock);
        benchmark::DoNotOptimize(block.Data[FullBlock - 1]);
        state.PauseTiming();
        trace.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InProcessReadFullBlockTraced)->ArgName("trace")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The waveform of that read's trace, made at the command's end.
void BM_TraceOfFullBlockAsWaveform(benchmark::State& state)
{
    TEmulatedPort port;
    port.Tracing = false;
    port.Target().LogBytes = false;
    TPortTrace trace(FullBlockTraceRoom);
    TTracingPort tracing(port, trace, DefaultPortBase);
    TMemBlock block([&] { return std::make_unique<TRemote64>(tracing, [](int) {}); });
    block.ReadFromRemote(0, FullBlock);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string dump = ValueChangeDump(trace, "lptremote-cli read 0 34001");
        bytes = dump.size();
        benchmark::DoNotOptimize(dump.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["changes"] = static_cast<double>(trace.Changes());
}
BENCHMARK(BM_TraceOfFullBlockAsWaveform)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
