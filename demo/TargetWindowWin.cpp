#include "demo/TargetWindowWin.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "demo/TargetPlace.h"
#include "grid/DisplayText.h"
#include "win32/Controls.h"
#include "win32/Latin1.h"

namespace {

constexpr const wchar_t* TargetClassName = L"LptRemoteTarget";
enum : int { IdSilentAtSync = 2001, IdRefuseReads, IdReadAnswer, IdOtherPrintAnswer, IdPrintAnswer, IdCountAfterRead };
constexpr COLORREF ScreenBackground = RGB(0x10, 0x20, 0x30);
constexpr COLORREF ScreenInk = RGB(0xC0, 0xFF, 0xC0);
constexpr int ClientWidth = 264;
constexpr int ClientHeight = 412;
constexpr UINT KeepListInWorkAreaMessage = WM_APP + 1;

TDesktopRect DesktopRect(const RECT& rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// The work area of the monitor that most of `window` stands on.
RECT WorkAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// A combo box's open list, wider than the box, runs to the right from the box's left edge: near
// the screen's right edge it is moved left until its texts' ends are on screen.
void KeepListInWorkArea(HWND box)
{
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof combo;
    if (!GetComboBoxInfo(box, &combo) || combo.hwndList == nullptr || !IsWindowVisible(combo.hwndList))
        return;
    RECT list;
    GetWindowRect(combo.hwndList, &list);
    const RECT work = WorkAreaOf(combo.hwndList);
    if (list.right <= work.right)
        return;
    const LONG left = std::max(work.left, list.left - (list.right - work.right));
    SetWindowPos(combo.hwndList, nullptr, left, list.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int SelectedData(HWND list)
{
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? 0 : static_cast<int>(SendMessageW(list, CB_GETITEMDATA, index, 0));
}

bool Checked(HWND box)
{
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

} // namespace

TTargetWindowWin::TTargetWindowWin(TEmulatedPort& port) : Port(port)
{
    RegisterWindowClass(TargetClassName, ObjectWindowProcedure<TTargetWindowWin, &TTargetWindowWin::Handle>);
    Font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    ScreenFont = CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    ScreenBrush = CreateSolidBrush(ScreenBackground);

    // The client area's size, with the frame around it: narrow enough to stand beside the tool's
    // window on a screen 1024 pixels wide, as the Qt demo's does.
    RECT outer{0, 0, ClientWidth, ClientHeight};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRectEx(&outer, style, FALSE, WS_EX_CONTROLPARENT);
    Window = CreateWindowExW(WS_EX_CONTROLPARENT, TargetClassName, WideFromLatin1(TargetWindowTitle).c_str(), style,
                             0, 0, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    if (Window == nullptr)
        throw std::runtime_error("The target's window could not be made");
    Errors.Owner = Window;

    constexpr int inside = ClientWidth - 16;
    Screen = PlaceControl(Window, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | WS_BORDER, 0, 0, ScreenFont, 8, 8, inside,
                          200);
    PlaceControl(Window, L"BUTTON", WideFromLatin1(FaultsTitle).c_str(), BS_GROUPBOX, 0, 0, Font, 8, 216, inside, 188);
    SilentAtSync = PlaceControl(Window, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0,
                                IdSilentAtSync, Font, 16, 236, inside - 16, 200);
    // The closed box shows the start of its texts, the list opens wide enough for them.
    int widest = 0;
    for (const TSilentStep& silent : SilentStepChoices()) {
        const std::wstring words = WideFromLatin1(silent.Words);
        const LRESULT index = SendMessageW(SilentAtSync, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(words.c_str()));
        SendMessageW(SilentAtSync, CB_SETITEMDATA, index, silent.Step);
        widest = std::max(widest, TextWidth(SilentAtSync, Font, words));
    }
    SendMessageW(SilentAtSync, CB_SETDROPPEDWIDTH, widest + 8 + GetSystemMetrics(SM_CXVSCROLL), 0);
    SendMessageW(SilentAtSync, CB_SETCURSEL, 0, 0);

    const TTargetSwitches initial;
    RefuseReads = PlaceControl(Window, L"BUTTON", WideFromLatin1(RefuseReadsWords).c_str(),
                               BS_AUTOCHECKBOX | WS_TABSTOP, 0, IdRefuseReads, Font, 16, 266, inside - 16, 20);
    PlaceLabel(Window, WideFromLatin1(AnswerByteWords).c_str(), Font, 32, 294, 120, 16);
    ReadAnswer = PlaceAnswerList(IdReadAnswer, ReadAcknowledge, initial.ReadAnswer, 160, 290);
    OtherPrintAnswer = PlaceControl(Window, L"BUTTON", WideFromLatin1(RefusePrintsWords).c_str(),
                                    BS_AUTOCHECKBOX | WS_TABSTOP, 0, IdOtherPrintAnswer, Font, 16, 320, inside - 16,
                                    20);
    PlaceLabel(Window, WideFromLatin1(AnswerByteWords).c_str(), Font, 32, 348, 120, 16);
    PrintAnswer = PlaceAnswerList(IdPrintAnswer, PrintAcknowledge, initial.PrintAnswer, 160, 344);
    CountAfterRead = PlaceControl(Window, L"BUTTON", WideFromLatin1(CountAfterReadWords).c_str(),
                                  BS_AUTOCHECKBOX | WS_TABSTOP, 0, IdCountAfterRead, Font, 16, 374, inside - 16, 20);

    Refresh();
}

void TTargetWindowWin::PlaceBeside(HWND tool)
{
    RECT toolOuter;
    GetWindowRect(tool, &toolOuter);
    RECT targetOuter;
    GetWindowRect(Window, &targetOuter);
    const TDesktopPoint place =
        TargetWindowPlace(DesktopRect(WorkAreaOf(tool)), DesktopRect(toolOuter), targetOuter.right - targetOuter.left);
    SetWindowPos(Window, nullptr, place.Left, place.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TTargetWindowWin::~TTargetWindowWin()
{
    if (Window != nullptr) {
        SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        DestroyWindow(Window);
    }
    DeleteObject(Font);
    DeleteObject(ScreenFont);
    DeleteObject(ScreenBrush);
}

HWND TTargetWindowWin::PlaceAnswerList(int id, std::uint8_t acknowledgement, std::uint8_t initial, int left, int top)
{
    HWND list = PlaceControl(Window, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, id, Font, left,
                             top, 80, 200);
    const std::uint8_t first = FirstAnswerByte(acknowledgement, initial);
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == acknowledgement)
            continue;
        const LRESULT index =
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(byte).c_str()));
        SendMessageW(list, CB_SETITEMDATA, index, byte);
        if (byte == first)
            SendMessageW(list, CB_SETCURSEL, index, 0);
    }
    return list;
}

void TTargetWindowWin::ApplyFaults()
{
    TTargetSwitches switches;
    switches.SilentAtSyncStep = SelectedData(SilentAtSync);
    switches.RefuseReads = Checked(RefuseReads);
    switches.ReadAnswer = static_cast<std::uint8_t>(SelectedData(ReadAnswer));
    switches.RefusePrints = Checked(OtherPrintAnswer);
    switches.PrintAnswer = static_cast<std::uint8_t>(SelectedData(PrintAnswer));
    switches.CountAfterRead = Checked(CountAfterRead);
    ApplySwitches(switches, Port.Target());
}

void TTargetWindowWin::Refresh()
{
    std::wstring text;
    for (int y = 0; y < ScreenRows; ++y) {
        if (y > 0)
            text += L"\r\n";
        // The screen's bytes as the grids draw them: codes without a glyph of their own as marks.
        const TDisplayText shown = GridDisplayText(ScreenRowBytes(Port.Target(), y));
        text.append(shown.Text.begin(), shown.Text.end());
    }
    SetWindowTextW(Screen, text.c_str());
}

LRESULT TTargetWindowWin::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == CBN_SELCHANGE) {
            Errors.Run([this] { ApplyFaults(); });
            return 0;
        }
        // The box places its list after it has told of the drop: the list is moved once it stands.
        if (HIWORD(wParam) == CBN_DROPDOWN && reinterpret_cast<HWND>(lParam) == SilentAtSync) {
            PostMessageW(window, KeepListInWorkAreaMessage, 0, 0);
            return 0;
        }
        break;
    case KeepListInWorkAreaMessage:
        KeepListInWorkArea(SilentAtSync);
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == Screen) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, ScreenInk);
            SetBkColor(dc, ScreenBackground);
            return reinterpret_cast<LRESULT>(ScreenBrush);
        }
        break;
    case WM_CLOSE:
        // The target lives as long as the tool's window: closing its own only hides it.
        ShowWindow(window, SW_HIDE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
