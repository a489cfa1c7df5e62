// The window's own costs, offscreen: from construction to the first painted window, the Read
// handler against the memory block's read alone, saving and loading a full block, and the demo's
// memory across many commands.

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "emulator/EmulatedPort.h"
#include "memblock/ByteInspector.h"
#include "ui/Application.h"
#include "ui/Form1.h"
#include "support/PaintCounter.h"
#include "ui/StringGridView.h"

namespace {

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
        while (counter.Count == 0)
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

// The Hex Edit tab shown with a full block read; the two views' paints are counted.
struct THexEditTab {
    THexEditTab()
    {
        Form.EditReadLength->setText(FullBlock);
        Form.ButtonReadRead->click();
        Form.PageControl1->setCurrentWidget(Form.TabSheetEdit);
        Form.show();
        Form.StringGridHex->viewport()->installEventFilter(&HexPaints);
        Form.StringGridASC->viewport()->installEventFilter(&CharPaints);
        Form.Button2->click();
        WaitForBothPaints();
    }

    void WaitForBothPaints()
    {
        const int hex = HexPaints.Count;
        const int chars = CharPaints.Count;
        while (HexPaints.Count == hex || CharPaints.Count == chars)
            QCoreApplication::processEvents();
    }

    TDemoTarget Target;
    TForm1 Form{Target.Factory()};
    TPaintCounter HexPaints;
    TPaintCounter CharPaints;
};

void BM_Button2OnAFullBlockUntilBothViewsPainted(benchmark::State& state)
{
    THexEditTab tab;
    for (auto _ : state) {
        tab.Form.Button2->click();
        tab.WaitForBothPaints();
    }
    state.counters["rows"] = tab.Form.HexGrid().RowCount();
}
BENCHMARK(BM_Button2OnAFullBlockUntilBothViewsPainted)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Button2's handler alone on a full block, its views attached and shown (the fill and the
// notifications it sends the views, without the paints that follow), beside the same block laid
// out in two grids of the same shape without views. The two alternate in every iteration, so
// that a machine busy with other work slows both alike; the time shown is the handler's, the
// ratio what the views add to it. The paints run between the two, untimed.
void BM_Button2HandlerBesideTheSameFillWithoutViews(benchmark::State& state)
{
    using TClock = std::chrono::steady_clock;
    THexEditTab tab;
    TStringGrid hex(17, 1);
    TStringGrid chars(16, 1);
    hex.SetFixedCols(1);
    tab.Form.MemBlock->ShowInGrids(hex, chars);
    std::chrono::duration<double> handler{};
    std::chrono::duration<double> withoutViews{};
    for (auto _ : state) {
        const auto start = TClock::now();
        tab.Form.Button2->click();
        const std::chrono::duration<double> once = TClock::now() - start;
        state.SetIterationTime(once.count());
        handler += once;
        tab.WaitForBothPaints();
        const auto bareStart = TClock::now();
        tab.Form.MemBlock->ShowInGrids(hex, chars);
        withoutViews += TClock::now() - bareStart;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["handler_ms"] = handler.count() * 1000 / iterations;
    state.counters["without_views_ms"] = withoutViews.count() * 1000 / iterations;
    state.counters["ratio"] = handler / withoutViews;
}
BENCHMARK(BM_Button2HandlerBesideTheSameFillWithoutViews)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void SendKey(QWidget* view, Qt::Key key, const char* text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view, &press);
}

// One key into either view, through Qt's key event, until both views have repainted: the
// second digit of a pair in the hex grid, a character in the character grid. What brings the
// grids back to the same cell between keys is not timed.
void BM_OneCharacterTypedUntilBothViewsRepainted(benchmark::State& state)
{
    THexEditTab tab;
    const bool intoHex = state.range(0) == 0;
    TStringGridView* view = intoHex ? tab.Form.StringGridHex : tab.Form.StringGridASC;
    for (auto _ : state) {
        state.PauseTiming();
        tab.Form.CharGrid().ClickCell(4, 1);
        tab.Form.CharGrid().ClickCell(3, 1);
        tab.WaitForBothPaints();
        if (intoHex) {
            SendKey(view, Qt::Key_A, "a");
            while (tab.Form.HexGrid().Cell(4, 1) != "A ")
                QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        SendKey(view, Qt::Key_B, "b");
        tab.WaitForBothPaints();
    }
    state.SetLabel(intoHex ? "hex grid" : "character grid");
}
BENCHMARK(BM_OneCharacterTypedUntilBothViewsRepainted)
    ->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same character typed into the character grid, with the reading of the byte at the cursor
// computed after the key as a view of it would (the logic's ByteAtCursor, which the window keeps
// to itself, reads it so), until both views have repainted: what the
// reading adds to a key. The reading's own cost is shown apart.
void BM_OneCharacterTypedWithTheByteReadingUntilBothViewsRepainted(benchmark::State& state)
{
    using TClock = std::chrono::steady_clock;
    THexEditTab tab;
    TStringGridView* view = tab.Form.StringGridASC;
    std::chrono::duration<double> reading{};
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab.Form.CharGrid().ClickCell(4, 1);
        tab.Form.CharGrid().ClickCell(3, 1);
        tab.WaitForBothPaints();
        state.ResumeTiming();
        SendKey(view, Qt::Key_B, "b");
        const auto start = TClock::now();
        // As the logic's ByteAtCursor reads it: the byte of the character grid's cursor.
        const TStringGrid& grid = tab.Form.CharGrid();
        const auto index = tab.Form.MemBlock->IndexOfCell(grid.Col(), grid.Row());
        lines += index ? InspectByte(*tab.Form.MemBlock, *index).size() : 0;
        reading += TClock::now() - start;
        tab.WaitForBothPaints();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["reading_us"] = reading.count() * 1e6 / iterations;
    state.counters["lines"] = static_cast<double>(lines) / iterations;
}
BENCHMARK(BM_OneCharacterTypedWithTheByteReadingUntilBothViewsRepainted)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A full block (34001 bytes) saved as Intel HEX and loaded back, through the window's own code:
// its actions' handlers with the file dialogs answered, a real file in a temporary folder.
struct TBlockFileBench {
    TBlockFileBench()
    {
        Form.EditReadLength->setText(FullBlock);
        Form.ButtonReadRead->click();
        const TBlockFileChoice choice{Folder.filePath("block.hex"), TBlockFileFormat::IntelHex};
        Form.ChooseSaveFile = [choice] { return choice; };
        Form.ChooseLoadFile = [choice] { return choice; };
        Form.Action(TWindowAction::Save)->trigger();
    }

    QTemporaryDir Folder;
    TDemoTarget Target;
    TForm1 Form{Target.Factory()};
};

void BM_SaveFullBlockAsIntelHex(benchmark::State& state)
{
    TBlockFileBench bench;
    for (auto _ : state)
        bench.Form.Action(TWindowAction::Save)->trigger();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 34001);
}
BENCHMARK(BM_SaveFullBlockAsIntelHex)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadFullBlockFromIntelHex(benchmark::State& state)
{
    TBlockFileBench bench;
    for (auto _ : state)
        bench.Form.Action(TWindowAction::Load)->trigger();
    if (bench.Form.MemBlock->BlockSize != 34001)
        state.SkipWithError("the block did not load");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 34001);
}
BENCHMARK(BM_LoadFullBlockFromIntelHex)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
