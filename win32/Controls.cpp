#include "win32/Controls.h"

#include <algorithm>
#include <string>

namespace {

constexpr const wchar_t* PanelClassName = L"LptRemotePanel";

LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CONTEXTMENU:
        return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (static_cast<TPanelBorder>(GetWindowLongPtrW(window, GWLP_USERDATA)) == TPanelBorder::Raised) {
            RECT client;
            GetClientRect(window, &client);
            DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
        }
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterPanelClass()
{
    static const bool registered = [] {
        WNDCLASSEXW panelClass{};
        panelClass.cbSize = sizeof panelClass;
        panelClass.lpfnWndProc = PanelProcedure;
        panelClass.hInstance = GetModuleHandleW(nullptr);
        panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        panelClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        panelClass.lpszClassName = PanelClassName;
        return RegisterClassExW(&panelClass) != 0;
    }();
    (void)registered;
}

HWND Place(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD extendedStyle, int id,
           HFONT font, int left, int top, int width, int height)
{
    HWND control = CreateWindowExW(extendedStyle, className, text, WS_CHILD | WS_VISIBLE | style, left, top, width,
                                   height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    if (font != nullptr)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

} // namespace

HWND PlacePanel(HWND parent, TPanelBorder border, int left, int top, int width, int height)
{
    RegisterPanelClass();
    HWND panel = Place(parent, PanelClassName, L"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, 0, nullptr, left, top,
                       width, height);
    SetWindowLongPtrW(panel, GWLP_USERDATA, static_cast<LONG_PTR>(border));
    return panel;
}

HWND PlaceLabel(HWND parent, const wchar_t* caption, HFONT font, int left, int top, int width, int height)
{
    HWND label = Place(parent, L"STATIC", caption, SS_LEFT | SS_NOPREFIX, 0, 0, font, left, top, width, height);
    HDC dc = GetDC(label);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{};
    const std::wstring text = caption;
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    if (extent.cx > width)
        SetWindowPos(label, nullptr, 0, 0, extent.cx, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return label;
}

HWND PlaceEdit(HWND parent, const wchar_t* text, HFONT font, int left, int top, int width, int height)
{
    // A label made before it lies above it; one that has grown to its caption may reach into the
    // edit, whose drawing then leaves the label alone (WS_CLIPSIBLINGS), so that the caption
    // shows whole.
    HWND edit = Place(parent, L"EDIT", text, WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 0,
                      font, left, top, width, height);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    return edit;
}

HWND PlaceMemo(HWND parent, HFONT font, int left, int top, int width, int height)
{
    HWND memo = Place(parent, L"EDIT", L"", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                      WS_EX_CLIENTEDGE, 0, font, left, top, width, height);
    // A multi-line edit with WS_VSCROLL keeps its scroll bar also while the text fits.
    SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
    return memo;
}

HWND PlaceButton(HWND parent, int id, const wchar_t* caption, HFONT font, int left, int top, int width, int height)
{
    return Place(parent, L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, 0, id, font, left, top, width, height);
}

RECT RectInParent(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
