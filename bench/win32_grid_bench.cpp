// The Win32 grid windows of the Hex Edit tab, under Wine: a fill of a full block's two grids
// (Button2's handler) until both windows have painted, beside a bare GDI painter of the same
// visible rows fed by the same fill, in the same run; and one key typed into either grid of the
// tool's window until both grids have repainted, beside two bare one-cell repaints through the
// paint message.
//
// Each call into Wine's server is a round trip to another process. Where the program and the
// server run on different processors, every trip waits for the other to wake; run the program
// with no Wine server running yet and both on one processor (`taskset -c 2 wine64 ...`) to
// measure the windows rather than the wake-ups.

#include <benchmark/benchmark.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "FullBlock.h"
#include "support/TopWindow.h"
#include "grid/Latin1Text.h"
#include "grid/StringGrid.h"
#include "form/FormLayout.h"
#include "win32/Controls.h"
#include "win32/Form1Win.h"
#include "win32/StringGridWindow.h"

namespace {

HWND BenchWindow()
{
    return ProgramTopWindow(L"grid bench", 660, 660);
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
        RegisterWindowClass(L"LptBareGridPainter", &Procedure);
        Font = MakeFont(Form1Layout().GridFont);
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
// grids again without windows, beside two bare painters of their rows.
struct TTab {
    TTab()
    {
        Hex.SetFixedCols(1);
        Hex.DefaultColWidth = 21;
        Hex.DefaultRowHeight = 16;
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

// The tool's window on the Hex Edit tab, shown, with a full block in both grids as Button2
// lays it out. It reads nothing from a target.
struct TShownWindow {
    TShownWindow()
    {
        TMemBlock& block = *Form.FormLogic().MemBlock;
        const TMemBlock& full = FullBlock();
        block.StartAddress = full.StartAddress;
        block.BlockSize = full.BlockSize;
        block.Data = full.Data;
        Form.ShowPage(TForm1Win::TPage::Edit);
        ShowWindow(Form.Form1, SW_SHOW);
        SetForegroundWindow(Form.Form1);
        SendMessageW(Form.Button2, BM_CLICK, 0, 0);
        Pump();
        PaintNow(Form.Form1);
    }

    // A click with the left button in the middle of a cell.
    static void ClickCell(HWND grid, const TStringGrid& model, int col, int row)
    {
        const TGridRect cell = *model.CellRect(col, row);
        const LPARAM at = MAKELPARAM(cell.X + cell.Width / 2, cell.Y + cell.Height / 2);
        SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(grid, WM_LBUTTONUP, 0, at);
    }

    TForm1Win Form{[]() -> std::unique_ptr<TRemote64> {
        throw std::logic_error("The window's benchmarks read nothing from a target");
    }};
    TStringGrid& Hex = Form.FormLogic().HexGrid;
    TStringGrid& Chars = Form.FormLogic().CharGrid;
};

// One key typed into a grid of the window, as the system delivers it, until both grids'
// windows (and the hex grid's editor) have repainted: the second digit of a pair in the hex
// grid, which stores the byte and shows it in the character grid; or a character in the
// character grid, which stores it, shows its pair in the hex grid and moves both cursors on.
// The click that brings the cursor back and the first digit are not timed.
enum class TTypedInto { HexGrid, CharGrid };

void BM_OneKeyTypedIntoTheWindowUntilBothGridsRepainted(benchmark::State& state)
{
    const auto into = static_cast<TTypedInto>(state.range(0));
    TShownWindow window;
    TForm1Win& form = window.Form;
    // Each key changes the byte: the keys taken in turn differ.
    const std::wstring keys = into == TTypedInto::HexGrid ? L"bc" : L"xy";
    std::size_t typedCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const wchar_t typed = keys[typedCount++ % keys.size()];
        HWND target = form.StringGridASC;
        if (into == TTypedInto::HexGrid) {
            // Away and back, which closes the editor that the last pair left open.
            TShownWindow::ClickCell(form.StringGridHex, window.Hex, 5, 1);
            TShownWindow::ClickCell(form.StringGridHex, window.Hex, 4, 1);
            SendMessageW(GetFocus(), WM_CHAR, L'a', 1);
            // The editor's EDIT child, which has the focus now.
            target = GetFocus();
        } else {
            TShownWindow::ClickCell(form.StringGridASC, window.Chars, 3, 1);
        }
        Pump();
        PaintNow(form.Form1);
        state.ResumeTiming();
        SendMessageW(target, WM_CHAR, typed, 1);
        PaintNow(form.StringGridHex);
        PaintNow(form.StringGridASC);
    }
    const wchar_t last = keys[(typedCount + keys.size() - 1) % keys.size()];
    // The pair "A" and the last digit, or the last character.
    const char expected = into == TTypedInto::HexGrid ? static_cast<char>(0xA0 + 10 + (last - L'a'))
                                                      : static_cast<char>(last);
    if (window.Chars.Cell(3, 1) != std::string(1, expected))
        state.SkipWithError("the typed key did not reach the character grid");
}
BENCHMARK(BM_OneKeyTypedIntoTheWindowUntilBothGridsRepainted)
    ->ArgName("typed_into_char_grid")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One cell's rectangle marked and repainted through the paint message in each of two bare
// painters: what a key would cost at the least if each grid repainted through its update region,
// where the grid windows paint a key's cells at once.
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
