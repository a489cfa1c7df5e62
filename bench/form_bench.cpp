// The window's own costs, offscreen: from construction to the first painted window, the Read
// handler against the memory block's read alone, and the demo's memory across many commands.

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "emulator/EmulatedPort.h"
#include "ui/Application.h"
#include "ui/Form1.h"

namespace {

// Counts the paint events of one widget.
class TPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
    int Paints = 0;
};

// The emulated target as the demo has it (no trace, no byte log), with the pauses replaced.
struct TDemoTarget {
    TDemoTarget()
    {
        Port.Tracing = false;
        Port.Target().LogBytes = false;
    }
    TRemoteFactory Factory()
    {
        return [this] { return std::make_unique<TRemote64>(Port, [](int) {}); };
    }
    TEmulatedPort Port;
};

void BM_StartToFirstPaintedWindow(benchmark::State& state)
{
    TDemoTarget target;
    for (auto _ : state) {
        TForm1 form(target.Factory());
        TPaintCounter counter;
        form.installEventFilter(&counter);
        form.show();
        while (counter.Paints == 0)
            QCoreApplication::processEvents();
    }
    state.SetLabel("TForm1 made, shown and painted once");
}
BENCHMARK(BM_StartToFirstPaintedWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr const char* FullBlock = "34001";

void BM_ReadHandler(benchmark::State& state)
{
    TDemoTarget target;
    TForm1 form(target.Factory());
    form.EditReadLength->setText(FullBlock);
    for (auto _ : state)
        form.ButtonReadRead->click();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 34001);
}
BENCHMARK(BM_ReadHandler)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadFromRemoteAlone(benchmark::State& state)
{
    TDemoTarget target;
    TMemBlock block(target.Factory());
    for (auto _ : state)
        block.ReadFromRemote(0, 34001);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 34001);
}
BENCHMARK(BM_ReadFromRemoteAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

double ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// The demo's window on its target: a full read and a timeout, then 100 of each.
void BM_DemoResidentMemory(benchmark::State& state)
{
    for (auto _ : state) {
        TDemoTarget target;
        TForm1 form(target.Factory());
        form.EditReadLength->setText(FullBlock);
        auto readAndTimeOut = [&] {
            target.Port.Target().Faults.SilentAtSyncStep = 0;
            form.ButtonReadRead->click();
            target.Port.Target().Faults.SilentAtSyncStep = 6;
            form.ButtonPrintPrint->click();
        };
        readAndTimeOut();
        const double first = ResidentKiB();
        for (int i = 0; i < 100; ++i)
            readAndTimeOut();
        const double after = ResidentKiB();
        state.counters["rss_first_KiB"] = first;
        state.counters["rss_after_KiB"] = after;
        state.counters["growth_percent"] = (after - first) / first * 100.0;
    }
}
BENCHMARK(BM_DemoResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto start = std::chrono::steady_clock::now();
    TApplication application(argc, argv);
    const auto made = std::chrono::steady_clock::now();
    int failures = 0;
    application.SetErrorDisplay([&failures](const QString&, const QString&) { ++failures; });
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext(
        "application_object_ms",
        std::to_string(std::chrono::duration<double, std::milli>(made - start).count()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
