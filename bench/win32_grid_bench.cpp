// The Win32 grid windows of the Hex Edit tab, under Wine: a fill of a full block's two grids
// (Button2's handler) until both windows have painted, beside a bare GDI painter of the same
// visible rows fed by the same fill, in the same run; and one key typed into the hex grid until
// both windows have repainted, beside the least that a repaint of two windows costs.

#include <benchmark/benchmark.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "FullBlock.h"
#include "grid/Latin1Text.h"
#include "grid/StringGrid.h"
#include "win32/StringGridWindow.h"

namespace {

HWND BenchWindow()
{
    static const HWND window = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = L"LptGridBenchWindow";
        RegisterClassExW(&windowClass);
        const HWND created = CreateWindowExW(0, L"LptGridBenchWindow", L"grid bench", WS_OVERLAPPEDWINDOW, 0, 0, 660,
                                            660, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(created, SW_SHOW);
        SetForegroundWindow(created);
        return created;
    }();
    return window;
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Paints what waits in a window and its children, now.
void PaintNow(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

// A bare painter of a grid's visible rows: the background filled once, then each cell's text at
// a point, nothing else. It shows what drawing the same texts costs without a grid's view.
class TBarePainter {
public:
    TBarePainter(const TStringGrid& grid, const RECT& bounds) : Grid(grid)
    {
        static const bool registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = &Procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"LptBareGridPainter";
            return RegisterClassExW(&windowClass) != 0;
        }();
        (void)registered;
        Font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
        Window = CreateWindowExW(0, L"LptBareGridPainter", L"", WS_CHILD | WS_VISIBLE, bounds.left, bounds.top,
                                 bounds.right - bounds.left, bounds.bottom - bounds.top, BenchWindow(), nullptr,
                                 GetModuleHandleW(nullptr), this);
    }
    ~TBarePainter()
    {
        DestroyWindow(Window);
        DeleteObject(Font);
    }
    TBarePainter(const TBarePainter&) = delete;
    TBarePainter& operator=(const TBarePainter&) = delete;

    HWND Window = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<TBarePainter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_ERASEBKGND)
            return 1;
        if (message != WM_PAINT || self == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(window, &paint);
        self->Paint(dc, paint.rcPaint);
        EndPaint(window, &paint);
        return 0;
    }

    void Paint(HDC dc, const RECT& area)
    {
        FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
        SelectObject(dc, Font);
        SetBkMode(dc, TRANSPARENT);
        RECT client{};
        GetClientRect(Window, &client);
        const int pitch = Grid.DefaultRowHeight + TStringGrid::GridLineWidth;
        const int rows = std::min<int>(Grid.RowCount(), client.bottom / pitch + 1);
        for (int row = 0; row < rows; ++row) {
            int x = 0;
            for (int col = 0; col < Grid.ColCount() && x < client.right; ++col) {
                const std::u16string text = Utf16FromLatin1(Grid.Cell(col, row));
                ExtTextOutW(dc, x + 2, row * pitch, 0, nullptr, reinterpret_cast<const wchar_t*>(text.data()),
                            static_cast<UINT>(text.size()), nullptr);
                x += Grid.ColWidth(col) + TStringGrid::GridLineWidth;
            }
        }
    }

    const TStringGrid& Grid;
    HFONT Font = nullptr;
};

// The Hex Edit tab's two grids with their windows, laid out as in the window, and the same two
// grids again without windows, beside two bare painters of their rows. The hex grid's edited
// pair goes into the block as the tab's handler stores it, which writes the character grid.
struct TTab {
    TTab()
    {
        Hex.SetFixedCols(1);
        Hex.DefaultColWidth = 21;
        Hex.DefaultRowHeight = 16;
        Hex.SetOption(TGridOption::goEditing, true);
        Hex.SetOption(TGridOption::goTabs, true);
        Hex.OnGetEditMask = [](TStringGrid&, int, int, std::string& value) { value = ">AA"; };
        Hex.OnSetEditText = [this](TStringGrid&, int col, int row, const std::string& value) {
            if (Hex.EditorOpen() && value.size() == 2 && value[1] != ' ')
                Block.StoreHexCell(value + " ", col, row, Chars);
        };
        Chars.DefaultColWidth = 10;
        Chars.DefaultRowHeight = 16;
        PlainHex.SetFixedCols(1);
        PlainHex.DefaultColWidth = 21;
        PlainChars.DefaultColWidth = 10;
        Block.ShowInGrids(Hex, Chars);
        Block.ShowInGrids(PlainHex, PlainChars);
        HexView.SetScrollBars(TScrollStyle::ssBoth);
        CharView.SetScrollBars(TScrollStyle::ssNone);
        SetFocus(HexView.Handle());
        Pump();
        PaintNow(BenchWindow());
    }

    TMemBlock& Block = FullBlock();
    TStringGrid Hex{17, 1};
    TStringGrid Chars{16, 1};
    TStringGridWindow HexView{Hex, BenchWindow(), RECT{8, 16, 8 + 417, 16 + 273}};
    TStringGridWindow CharView{Chars, BenchWindow(), RECT{424, 16, 424 + 193, 16 + 273}};
    TStringGrid PlainHex{17, 1};
    TStringGrid PlainChars{16, 1};
    TBarePainter HexPainter{PlainHex, RECT{8, 316, 8 + 400, 316 + 256}};
    TBarePainter CharPainter{PlainChars, RECT{424, 316, 424 + 193, 316 + 273}};
};

// Button2's fill of both grids until both windows have painted, and in every iteration the same
// fill of the plain grids until both bare painters have painted: alternating, so that a machine
// busy with other work slows both alike. The time shown is the windows'; the ratio compares.
void BM_Button2OnAFullBlockBesideABarePainter(benchmark::State& state)
{
    using TClock = std::chrono::steady_clock;
    TTab tab;
    std::chrono::duration<double> windows{};
    std::chrono::duration<double> bare{};
    for (auto _ : state) {
        const auto start = TClock::now();
        tab.Block.ShowInGrids(tab.Hex, tab.Chars);
        PaintNow(tab.HexView.Handle());
        PaintNow(tab.CharView.Handle());
        const std::chrono::duration<double> once = TClock::now() - start;
        state.SetIterationTime(once.count());
        windows += once;

        const auto bareStart = TClock::now();
        tab.Block.ShowInGrids(tab.PlainHex, tab.PlainChars);
        InvalidateRect(tab.HexPainter.Window, nullptr, FALSE);
        InvalidateRect(tab.CharPainter.Window, nullptr, FALSE);
        PaintNow(tab.HexPainter.Window);
        PaintNow(tab.CharPainter.Window);
        bare += TClock::now() - bareStart;
        Pump();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["rows"] = tab.Hex.RowCount();
    state.counters["windows_ms"] = windows.count() * 1000 / iterations;
    state.counters["bare_ms"] = bare.count() * 1000 / iterations;
    state.counters["ratio"] = windows / bare;
}
BENCHMARK(BM_Button2OnAFullBlockBesideABarePainter)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The second digit of a pair typed into the hex grid, as the system delivers it, until both
// windows (and the editor's EDIT child) have repainted. Bringing the cursor back and the first
// digit are not timed.
void BM_OneKeyTypedUntilBothWindowsRepainted(benchmark::State& state)
{
    TTab tab;
    const HWND hex = tab.HexView.Handle();
    for (auto _ : state) {
        state.PauseTiming();
        tab.Hex.ClickCell(5, 1);
        tab.Hex.ClickCell(4, 1);
        SendMessageW(GetFocus(), WM_CHAR, L'a', 1);
        Pump();
        PaintNow(BenchWindow());
        // The editor's EDIT child, which has the focus now.
        const HWND focus = GetFocus();
        state.ResumeTiming();
        SendMessageW(focus, WM_CHAR, L'b', 1);
        PaintNow(hex);
        PaintNow(tab.CharView.Handle());
    }
    if (tab.Chars.Cell(3, 1) != std::string(1, static_cast<char>(0xAB)))
        state.SkipWithError("the typed pair did not reach the character grid");
}
BENCHMARK(BM_OneKeyTypedUntilBothWindowsRepainted)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The least that a repaint of two windows costs here: one cell's rectangle marked and repainted
// in each of the two bare painters, as a typed key repaints both grids.
void BM_OneCellRepaintedInBothBarePainters(benchmark::State& state)
{
    TTab tab;
    const RECT cell{93, 17, 115, 34};
    for (auto _ : state) {
        InvalidateRect(tab.HexPainter.Window, &cell, FALSE);
        InvalidateRect(tab.CharPainter.Window, &cell, FALSE);
        PaintNow(tab.HexPainter.Window);
        PaintNow(tab.CharPainter.Window);
    }
}
BENCHMARK(BM_OneCellRepaintedInBothBarePainters)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
