// The Win32 window at 144 DPI is its 96-DPI layout scaled: every control at 1.5 times its place
// and size in its parent, within 2 pixels, and the grids with the same rows and columns in view.
// A label that has grown to its caption is as wide as the caption in the scaled font, whose
// width does not scale exactly; the tab sheets fill the tab control's page area, inside the
// control's own frame and tabs, and are not the layout's. Wine takes a
// program's DPI from HKCU\Control Panel\Desktop's LogPixels when the program starts, so the test
// starts a program of its own, this one running its test Win32DpiChild, once at each DPI with
// the value set, and sets the value back as it was. It links the programs' manifest, which makes
// it aware of each monitor's DPI, as the programs are. It runs under Wine, alone (RUN_SERIAL),
// since every program that starts meanwhile would take the DPI too.

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "remote/Remote64.h"
#include "win32/Controls.h"
#include "win32/Form1Win.h"
#include "win32/Latin1.h"

namespace {

constexpr const char* ReportVariable = "LPT_DPI_REPORT";

// One control's place and size in its parent, or one grid's view: its visible rows, its first
// scrollable column in view and its last column in view whole.
struct TPlace {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};
struct TGridView {
    int Rows = 0, LeftCol = 0, LastWholeCol = 0;
};
struct TReport {
    int Dpi = 0;
    std::map<std::string, TPlace> Controls;
    // The labels' captions' widths in their fonts.
    std::map<std::string, int> Captions;
    std::map<std::string, TGridView> Grids;
};

std::vector<std::pair<std::string, HWND>> NamedControls(const TForm1Win& form)
{
    return {{"PageControl1", form.PageControl1},
            {"Panel1", form.Panel1},
            {"Label1", form.Label1},
            {"EditPrintX", form.EditPrintX},
            {"Label2", form.Label2},
            {"EditPrintY", form.EditPrintY},
            {"EditPrintString", form.EditPrintString},
            {"ButtonPrintPrint", form.ButtonPrintPrint},
            {"Panel2", form.Panel2},
            {"ButtonPrintFill", form.ButtonPrintFill},
            {"Label3", form.Label3},
            {"EditFill", form.EditFill},
            {"Label4", form.Label4},
            {"Label5", form.Label5},
            {"ButtonReadRead", form.ButtonReadRead},
            {"EditReadAddress", form.EditReadAddress},
            {"EditReadLength", form.EditReadLength},
            {"PanelEditHex", form.PanelEditHex},
            {"StringGridHex", form.StringGridHex},
            {"StringGridASC", form.StringGridASC},
            {"Button2", form.Button2},
            {"MemoAsc", form.MemoAsc},
            {"ButtonAscAsc", form.ButtonAscAsc}};
}

TGridView ViewOf(const TStringGridWindow& window)
{
    const TStringGrid& grid = window.Grid();
    RECT client{};
    GetClientRect(window.Handle(), &client);
    TGridView view{grid.VisibleRowCount(), grid.LeftCol(), grid.LeftCol()};
    for (int col = grid.LeftCol(); col < grid.ColCount(); ++col) {
        const std::optional<TGridRect> cell = grid.CellRect(col, grid.TopRow());
        if (cell && cell->X + cell->Width <= client.right)
            view.LastWholeCol = col;
    }
    return view;
}

void PumpMessages()
{
    MSG message;
    for (int round = 0; round < 20; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

TReport ReadReport(const std::string& file)
{
    TReport report;
    std::ifstream in(file);
    std::string kind;
    while (in >> kind) {
        std::string name;
        if (kind == "dpi") {
            in >> report.Dpi;
        } else if (kind == "control") {
            TPlace place;
            in >> name >> place.Left >> place.Top >> place.Width >> place.Height;
            report.Controls[name] = place;
        } else if (kind == "caption") {
            in >> name;
            in >> report.Captions[name];
        } else if (kind == "grid") {
            TGridView view;
            in >> name >> view.Rows >> view.LeftCol >> view.LastWholeCol;
            report.Grids[name] = view;
        }
    }
    return report;
}

// Sets Wine's DPI for the programs that start from now on, and back to what it was at the end.
class TLogPixels {
public:
    TLogPixels()
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        Had = RegGetValueW(HKEY_CURRENT_USER, Key, Value, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
        Before = value;
    }
    ~TLogPixels()
    {
        if (Had)
            Set(static_cast<int>(Before));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, Key, Value);
    }
    TLogPixels(const TLogPixels&) = delete;
    TLogPixels& operator=(const TLogPixels&) = delete;

    void Set(int dpi)
    {
        const auto value = static_cast<DWORD>(dpi);
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, Key, Value, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
    }

private:
    static constexpr const wchar_t* Key = L"Control Panel\\Desktop";
    static constexpr const wchar_t* Value = L"LogPixels";
    bool Had = false;
    DWORD Before = 0;
};

std::wstring OwnFile()
{
    std::vector<wchar_t> path(MAX_PATH);
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::wstring(path.begin(), path.end());
}

// Runs this program's child test at `dpi` and reads what it reported.
TReport ReportAt(TLogPixels& logPixels, int dpi)
{
    logPixels.Set(dpi);
    const std::string file = "dpi-report-" + std::to_string(dpi) + ".txt";
    std::remove(file.c_str());
    SetEnvironmentVariableA(ReportVariable, file.c_str());
    std::wstring command = L"\"" + OwnFile() + L"\" --gtest_filter=Win32DpiChild.*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
    SetEnvironmentVariableA(ReportVariable, nullptr);
    if (!started) {
        ADD_FAILURE() << "The child did not start";
        return {};
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(status, 0u) << "The child at " << dpi << " DPI failed";
    return ReadReport(file);
}

} // namespace

// What the window shows at the DPI that Wine gave this program, written to the report that
// the variable names; skipped where none is named, as in the suite's own run.
TEST(Win32DpiChild, ReportsTheWindowAtItsDpi)
{
    const char* file = std::getenv(ReportVariable);
    if (file == nullptr)
        GTEST_SKIP() << "run by Win32DpiTest only";
    TEmulatedPort port;
    TForm1Win form([&port] { return std::make_unique<TRemote64>(port, [](int) {}); });
    // The grids filled, as the user sees them after a read.
    form.ShowPage(TForm1Win::TPage::Read);
    SendMessageW(form.ButtonReadRead, BM_CLICK, 0, 0);
    form.ShowPage(TForm1Win::TPage::Edit);
    ShowWindow(form.Form1, SW_SHOWNOACTIVATE);
    UpdateWindow(form.Form1);
    PumpMessages();

    std::ofstream report(file);
    const int dpi = WindowDpi(form.Form1);
    report << "dpi " << dpi << "\n";
    for (const auto& [name, control] : NamedControls(form)) {
        const RECT rect = RectInParent(control);
        report << "control " << name << ' ' << rect.left << ' ' << rect.top << ' ' << rect.right - rect.left << ' '
               << rect.bottom - rect.top << "\n";
        if (name.starts_with("Label")) {
            std::vector<wchar_t> caption(256);
            caption.resize(static_cast<std::size_t>(GetWindowTextW(control, caption.data(), 256)));
            const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
            report << "caption " << name << ' ' << TextWidth(control, font, {caption.begin(), caption.end()}) << "\n";
        }
    }
    for (const auto& [name, window] : {std::pair{"StringGridHex", form.StringGridHexWindow.get()},
                                       std::pair{"StringGridASC", form.StringGridASCWindow.get()}}) {
        const TGridView view = ViewOf(*window);
        report << "grid " << name << ' ' << view.Rows << ' ' << view.LeftCol << ' ' << view.LastWholeCol << "\n";
    }
}

TEST(Win32DpiTest, TheWindowAt144DpiIsThe96DpiWindowScaled)
{
    TReport at96;
    TReport at144;
    {
        TLogPixels logPixels;
        at96 = ReportAt(logPixels, 96);
        at144 = ReportAt(logPixels, 144);
    }
    ASSERT_EQ(at96.Dpi, 96);
    ASSERT_EQ(at144.Dpi, 144);
    ASSERT_EQ(at96.Controls.size(), at144.Controls.size());
    ASSERT_FALSE(at96.Controls.empty());
    const auto scaledNear = [](int scaled, int layout) { return std::abs(2 * scaled - 3 * layout) <= 4; };
    for (const auto& [name, place] : at96.Controls) {
        const TPlace& scaled = at144.Controls[name];
        const int caption = at144.Captions.contains(name) ? at144.Captions[name] : -1;
        const bool widthFits = scaledNear(scaled.Width, place.Width)
                               || (2 * scaled.Width > 3 * place.Width && std::abs(scaled.Width - caption) <= 2);
        EXPECT_TRUE(scaledNear(scaled.Left, place.Left) && scaledNear(scaled.Top, place.Top) && widthFits
                    && scaledNear(scaled.Height, place.Height))
            << name << " stands at " << scaled.Left << ',' << scaled.Top << ' ' << scaled.Width << 'x' << scaled.Height
            << " at 144 DPI, and at " << place.Left << ',' << place.Top << ' ' << place.Width << 'x' << place.Height
            << " at 96";
    }
    ASSERT_EQ(at96.Grids.size(), 2u);
    for (const auto& [name, view] : at96.Grids) {
        const TGridView& scaled = at144.Grids[name];
        EXPECT_EQ(scaled.Rows, view.Rows) << name;
        EXPECT_EQ(scaled.LeftCol, view.LeftCol) << name;
        EXPECT_EQ(scaled.LastWholeCol, view.LastWholeCol) << name;
    }
}

// When the window moves to a monitor of another DPI, the system tells it so (WM_DPICHANGED) with
// the window's rectangle there: the window takes that rectangle and lays itself out at the new
// DPI, its controls, fonts and grids alike, and back again on its way home.
TEST(Win32DpiTest, TheWindowLaysItselfOutAgainAtTheDpiOfItsNewMonitor)
{
    TEmulatedPort port;
    TForm1Win form([&port] { return std::make_unique<TRemote64>(port, [](int) {}); });
    const int dpi = WindowDpi(form.Form1);
    std::map<std::string, RECT> before;
    for (const auto& [name, control] : NamedControls(form))
        before[name] = RectInParent(control);
    const auto fontHeight = [](HWND control) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
        return std::abs(font.lfHeight);
    };
    const int buttonFont = fontHeight(form.ButtonReadRead);
    const int editorFont = fontHeight(form.StringGridHexWindow->EditorHandle());
    const TGridView hexView = ViewOf(*form.StringGridHexWindow);

    // The system's suggestion: some place on the new monitor (within this one's screen, whose size
    // bounds a window's).
    const auto moveTo = [&form](int newDpi) {
        RECT suggested{20 + newDpi / 8, 10, 20 + newDpi / 8 + 700, 10 + 600};
        SendMessageW(form.Form1, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));
        return suggested;
    };
    const int twice = 2 * dpi;
    const RECT suggested = moveTo(twice);
    RECT window{};
    GetWindowRect(form.Form1, &window);
    EXPECT_TRUE(EqualRect(&window, &suggested));
    for (const auto& [name, control] : NamedControls(form)) {
        const RECT rect = RectInParent(control);
        const RECT& was = before[name];
        if (name.starts_with("Label"))
            continue; // Each as wide as its caption in its font, whose width scales as the font's face does.
        EXPECT_TRUE(std::abs(rect.left - 2 * was.left) <= 1 && std::abs(rect.top - 2 * was.top) <= 1
                    && std::abs(rect.right - 2 * was.right) <= 1 && std::abs(rect.bottom - 2 * was.bottom) <= 1)
            << name << " at twice the DPI stands at " << rect.left << ',' << rect.top << '-' << rect.right << ','
            << rect.bottom << ", and before at " << was.left << ',' << was.top << '-' << was.right << ','
            << was.bottom;
    }
    EXPECT_EQ(fontHeight(form.ButtonReadRead), 2 * buttonFont);
    EXPECT_EQ(fontHeight(form.StringGridHexWindow->EditorHandle()), 2 * editorFont);
    EXPECT_EQ(form.StringGridHexWindow->Grid().PixelsPerInch(), twice);
    EXPECT_EQ(ViewOf(*form.StringGridHexWindow).Rows, hexView.Rows);
    EXPECT_EQ(ViewOf(*form.StringGridHexWindow).LastWholeCol, hexView.LastWholeCol);

    moveTo(dpi);
    for (const auto& [name, control] : NamedControls(form)) {
        const RECT rect = RectInParent(control);
        EXPECT_TRUE(EqualRect(&rect, &before[name])) << name << " is not back in its place";
    }
    EXPECT_EQ(fontHeight(form.ButtonReadRead), buttonFont);
    EXPECT_EQ(form.StringGridHexWindow->Grid().PixelsPerInch(), dpi);
}
