// Painting the grid views, offscreen: a repaint touches only the rows in view, so it costs the
// same at the top of a full block's 2127 rows as near its end; and a fill of both grids with
// their views attached costs the fill and a single paint of each view.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <memory>

#include "FullBlock.h"
#include "memblock/MemBlock.h"
#include "support/PaintCounter.h"
#include "ui/StringGridView.h"

namespace {


// The Hex Edit tab's two grids and their views, laid out as in the window.
struct TTab {
    TTab()
    {
        Hex.SetFixedCols(1);
        Hex.DefaultColWidth = 21;
        Hex.DefaultRowHeight = 16;
        Chars.DefaultColWidth = 10;
        Chars.DefaultRowHeight = 16;
        HexView = new TStringGridView(Hex, &Panel);
        HexView->setGeometry(8, 16, 417, 273);
        CharView = new TStringGridView(Chars, &Panel);
        CharView->SetScrollBars(TScrollStyle::ssNone);
        CharView->setGeometry(424, 16, 193, 273);
        Panel.resize(617, 313);
        Panel.show();
        QApplication::processEvents();
        HexView->viewport()->installEventFilter(&HexPaints);
        CharView->viewport()->installEventFilter(&CharPaints);
    }

    TStringGrid Hex{17, 1};
    TStringGrid Chars{16, 1};
    QWidget Panel;
    TStringGridView* HexView = nullptr;
    TStringGridView* CharView = nullptr;
    TPaintCounter HexPaints;
    TPaintCounter CharPaints;
};

// A repaint of the rows in view of one of the two views (0 the hex grid, 1 the character grid)
// at the given top row.
void BM_RepaintView(benchmark::State& state)
{
    TTab tab;
    FullBlock().ShowInGrids(tab.Hex, tab.Chars);
    const bool hex = state.range(0) == 0;
    TStringGrid& grid = hex ? tab.Hex : tab.Chars;
    TStringGridView* view = hex ? tab.HexView : tab.CharView;
    TPaintCounter& paints = hex ? tab.HexPaints : tab.CharPaints;
    grid.SetTopRow(static_cast<int>(state.range(1)));
    QApplication::processEvents();
    paints.Count = 0;
    for (auto _ : state)
        view->viewport()->repaint();
    state.SetLabel(hex ? "hex view" : "character view");
    state.counters["top row"] = grid.TopRow();
    state.counters["paints per repaint"] = static_cast<double>(paints.Count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RepaintView)->ArgsProduct({{0, 1}, {1, 2100}})->Unit(benchmark::kMicrosecond);

// The fill of 2127 rows (about 70000 cells) with both views attached, and the paints it asks for.
void BM_ShowInGridsWithViews(benchmark::State& state)
{
    TTab tab;
    TMemBlock& block = FullBlock();
    block.ShowInGrids(tab.Hex, tab.Chars);
    QApplication::processEvents();
    tab.HexPaints.Count = tab.CharPaints.Count = 0;
    for (auto _ : state) {
        block.ShowInGrids(tab.Hex, tab.Chars);
        QApplication::processEvents();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["hex paints per fill"] = static_cast<double>(tab.HexPaints.Count) / iterations;
    state.counters["char paints per fill"] = static_cast<double>(tab.CharPaints.Count) / iterations;
}
BENCHMARK(BM_ShowInGridsWithViews)->Unit(benchmark::kMillisecond);

// The same fill without views, for the cost that the views add.
void BM_ShowInGridsWithoutViews(benchmark::State& state)
{
    TStringGrid hex(17, 1);
    TStringGrid chars(16, 1);
    hex.SetFixedCols(1);
    TMemBlock& block = FullBlock();
    for (auto _ : state)
        block.ShowInGrids(hex, chars);
}
BENCHMARK(BM_ShowInGridsWithoutViews)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
