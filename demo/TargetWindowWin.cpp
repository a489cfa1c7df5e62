#include "demo/TargetWindowWin.h"

#include <string>

#include "grid/DisplayText.h"
#include "win32/Controls.h"
#include "win32/Latin1.h"

namespace {

constexpr const wchar_t* TargetClassName = L"LptRemoteTarget";
enum : int { IdSilentAtSync = 2001, IdRefuseReads, IdReadAnswer, IdOtherPrintAnswer, IdPrintAnswer };
constexpr COLORREF ScreenBackground = RGB(0x10, 0x20, 0x30);
constexpr COLORREF ScreenInk = RGB(0xC0, 0xFF, 0xC0);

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

TTargetWindowWin::TTargetWindowWin(TEmulatedPort& port, int left, int top) : Port(port)
{
    RegisterWindowClass(TargetClassName, ObjectWindowProcedure<TTargetWindowWin, &TTargetWindowWin::Handle>);
    Font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    ScreenFont = CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    ScreenBrush = CreateSolidBrush(ScreenBackground);

    // The client area's size, with the frame around it.
    RECT outer{0, 0, 408, 392};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRectEx(&outer, style, FALSE, WS_EX_CONTROLPARENT);
    Window = CreateWindowExW(WS_EX_CONTROLPARENT, TargetClassName, WideFromLatin1(TargetWindowTitle).c_str(), style,
                             left, top, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    Errors.Owner = Window;

    Screen = PlaceControl(Window, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | WS_BORDER, 0, 0, ScreenFont, 8, 8, 392,
                          200);
    PlaceControl(Window, L"BUTTON", WideFromLatin1(FaultsTitle).c_str(), BS_GROUPBOX, 0, 0, Font, 8, 216, 392, 168);
    SilentAtSync = PlaceControl(Window, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0,
                                IdSilentAtSync, Font, 16, 236, 376, 200);
    for (const TSilentStep& silent : SilentStepChoices()) {
        const LRESULT index = SendMessageW(SilentAtSync, CB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(WideFromLatin1(silent.Words).c_str()));
        SendMessageW(SilentAtSync, CB_SETITEMDATA, index, silent.Step);
    }
    SendMessageW(SilentAtSync, CB_SETCURSEL, 0, 0);

    const TTargetSwitches initial;
    RefuseReads = PlaceControl(Window, L"BUTTON", WideFromLatin1(RefuseReadsWords).c_str(),
                               BS_AUTOCHECKBOX | WS_TABSTOP, 0, IdRefuseReads, Font, 16, 266, 376, 20);
    PlaceLabel(Window, WideFromLatin1(AnswerByteWords).c_str(), Font, 32, 294, 120, 16);
    ReadAnswer = PlaceAnswerList(IdReadAnswer, ReadAcknowledge, initial.ReadAnswer, 160, 290);
    OtherPrintAnswer = PlaceControl(Window, L"BUTTON", WideFromLatin1(RefusePrintsWords).c_str(),
                                    BS_AUTOCHECKBOX | WS_TABSTOP, 0, IdOtherPrintAnswer, Font, 16, 320, 376, 20);
    PlaceLabel(Window, WideFromLatin1(AnswerByteWords).c_str(), Font, 32, 348, 120, 16);
    PrintAnswer = PlaceAnswerList(IdPrintAnswer, PrintAcknowledge, initial.PrintAnswer, 160, 344);

    Refresh();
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
    ApplySwitches(switches, Port.Target().Faults);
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
        break;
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
