// lptremote-cli's read of a full block from the emulated target without pauses: as a whole
// process, beside the same read made in this process; and the cost of the deadline and the
// progress reports on that read.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "emulator/EmulatedPort.h"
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

} // namespace
BENCHMARK_MAIN();
