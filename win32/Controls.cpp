#include "win32/Controls.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "win32/Latin1.h"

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

} // namespace

namespace {

// The window properties that keep a control's layout rectangle: its left and top, and its width
// and height, two 16-bit halves in each (a layout has no negative places, nor any past 32767).
// The system frees them with the control.
constexpr const wchar_t* LayoutPlaceProperty = L"LptRemoteLayoutPlace";
constexpr const wchar_t* LayoutSizeProperty = L"LptRemoteLayoutSize";

HANDLE PackedPair(int low, int high)
{
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(MAKELONG(low, high)));
}

std::optional<RECT> LayoutRect(HWND control)
{
    const auto place = reinterpret_cast<UINT_PTR>(GetPropW(control, LayoutPlaceProperty));
    const auto size = reinterpret_cast<UINT_PTR>(GetPropW(control, LayoutSizeProperty));
    if (place == 0 && size == 0)
        return std::nullopt;
    const int left = LOWORD(place);
    const int top = HIWORD(place);
    return RECT{left, top, left + LOWORD(size), top + HIWORD(size)};
}

void PlaceScaled(HWND control, const RECT& layout, int dpi)
{
    const int left = ScaledLength(layout.left, dpi);
    const int top = ScaledLength(layout.top, dpi);
    SetWindowPos(control, nullptr, left, top, ScaledLength(layout.right, dpi) - left,
                 ScaledLength(layout.bottom, dpi) - top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// GetDpiForWindow, from user32 where it has it.
using TGetDpiForWindow = UINT(WINAPI*)(HWND);
TGetDpiForWindow GetDpiForWindowCall()
{
    static const auto call = reinterpret_cast<TGetDpiForWindow>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return call;
}

} // namespace

int WindowDpi(HWND window)
{
    if (const TGetDpiForWindow getDpiForWindow = GetDpiForWindowCall()) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0)
            return static_cast<int>(dpi);
    }
    int dpi = LayoutDpi;
    if (HDC screen = GetDC(nullptr)) {
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : LayoutDpi;
}

int ScaledLength(int length, int dpi)
{
    return MulDiv(length, dpi, LayoutDpi);
}

HFONT CreateLayoutFont(const wchar_t* face, int height, BYTE pitchAndFamily, int dpi)
{
    return CreateFontW(-ScaledLength(height, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchAndFamily, face);
}

namespace {

void KeepLayout(HWND control, const RECT& layout)
{
    SetPropW(control, LayoutPlaceProperty, PackedPair(layout.left, layout.top));
    SetPropW(control, LayoutSizeProperty, PackedPair(layout.right - layout.left, layout.bottom - layout.top));
}

} // namespace

void PlaceAtLayout(HWND control, const RECT& layout)
{
    KeepLayout(control, layout);
    const HWND parent = GetParent(control);
    PlaceScaled(control, layout, WindowDpi(parent != nullptr ? parent : control));
}

namespace {

struct TScaling {
    int Dpi;
    HFONT OldFont;
    HFONT NewFont;
};

BOOL CALLBACK ScaleChild(HWND child, LPARAM data)
{
    const auto& scaling = *reinterpret_cast<const TScaling*>(data);
    if (const std::optional<RECT> layout = LayoutRect(child))
        PlaceScaled(child, *layout, scaling.Dpi);
    if (scaling.OldFont != nullptr && reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)) == scaling.OldFont)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(scaling.NewFont), TRUE);
    return TRUE;
}

} // namespace

void ScaleChildren(HWND window, int dpi, HFONT oldFont, HFONT newFont)
{
    TScaling scaling{dpi, oldFont, newFont};
    // Every window under `window`, however deep.
    EnumChildWindows(window, &ScaleChild, reinterpret_cast<LPARAM>(&scaling));
}

HWND PlaceControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD extendedStyle, int id,
                  HFONT font, int left, int top, int width, int height)
{
    // Made at its size: an EDIT that takes its text while narrower keeps the text scrolled.
    const int dpi = WindowDpi(parent);
    const RECT layout{left, top, left + width, top + height};
    const int x = ScaledLength(layout.left, dpi);
    const int y = ScaledLength(layout.top, dpi);
    HWND control = CreateWindowExW(extendedStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y,
                                   ScaledLength(layout.right, dpi) - x, ScaledLength(layout.bottom, dpi) - y, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    KeepLayout(control, layout);
    if (font != nullptr)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

HICON ProgramIcon(bool small)
{
    const int width = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    const int height = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
    // Shared: the system frees it with the program.
    auto* icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, width, height, LR_SHARED));
    return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure)
{
    const HINSTANCE program = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(program, name, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = program;
    windowClass.hIcon = ProgramIcon(false);
    windowClass.hIconSm = ProgramIcon(true);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    if (RegisterClassExW(&windowClass) == 0)
        throw std::runtime_error("The window class " + ToLatin1(name) + " could not be registered");
}

void* WindowObject(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND PlacePanel(HWND parent, TPanelBorder border, int left, int top, int width, int height)
{
    RegisterWindowClass(PanelClassName, PanelProcedure);
    HWND panel = PlaceControl(parent, PanelClassName, L"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, 0, nullptr, left,
                              top, width, height);
    SetWindowLongPtrW(panel, GWLP_USERDATA, static_cast<LONG_PTR>(border));
    return panel;
}

int TextWidth(HWND control, HFONT font, const std::wstring& text)
{
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return extent.cx;
}

HWND PlaceLabel(HWND parent, const wchar_t* caption, HFONT font, int left, int top, int width, int height)
{
    HWND label = PlaceControl(parent, L"STATIC", caption, SS_LEFT | SS_NOPREFIX, 0, 0, font, left, top, width, height);
    // The caption's width back in the layout's pixels, rounded up, as the label's width there.
    const int dpi = WindowDpi(parent);
    const int needed = (TextWidth(label, font, caption) * LayoutDpi + dpi - 1) / dpi;
    if (needed > width)
        PlaceAtLayout(label, RECT{left, top, left + needed, top + height});
    return label;
}

HWND PlaceEdit(HWND parent, const wchar_t* text, HFONT font, int left, int top, int width, int height)
{
    // A label made before it lies above it; one that has grown to its caption may reach into the
    // edit, whose drawing then leaves the label alone (WS_CLIPSIBLINGS), so that the caption
    // shows whole.
    HWND edit = PlaceControl(parent, L"EDIT", text, WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                             0, font, left, top, width, height);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    return edit;
}

namespace {

// The memo's words: runs of characters between spaces, so that a line breaks at a space, and a
// word longer than the line where the line ends. (The system's own rule, which some EDIT
// controls replace with one that lets a run of punctuation reach past the memo's right edge.)
int CALLBACK MemoWordBreak(LPWSTR text, int current, int length, int code)
{
    const auto space = [text](int at) { return text[at] == L' '; };
    switch (code) {
    case WB_ISDELIMITER:
        return current >= 0 && current < length && space(current) ? TRUE : FALSE;
    case WB_LEFT: {
        int at = std::clamp(current, 0, length);
        if (at > 0)
            --at;
        while (at > 0 && space(at))
            --at;
        while (at > 0 && !space(at - 1))
            --at;
        return at;
    }
    case WB_RIGHT: {
        int at = std::clamp(current, 0, length);
        while (at < length && !space(at))
            ++at;
        while (at < length && space(at))
            ++at;
        return at;
    }
    default:
        return 0;
    }
}

} // namespace

HWND PlaceMemo(HWND parent, HFONT font, int left, int top, int width, int height, bool verticalScrollBar)
{
    HWND memo = PlaceControl(parent, L"EDIT", L"",
                             WS_TABSTOP | (verticalScrollBar ? WS_VSCROLL : 0) | ES_MULTILINE | ES_AUTOVSCROLL |
                                 ES_WANTRETURN,
                             WS_EX_CLIENTEDGE, 0, font, left, top, width, height);
    // A multi-line edit with WS_VSCROLL keeps its scroll bar also while the text fits.
    SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(memo, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&MemoWordBreak));
    return memo;
}

HWND PlaceButton(HWND parent, int id, const wchar_t* caption, HFONT font, int left, int top, int width, int height)
{
    return PlaceControl(parent, L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, 0, id, font, left, top, width, height);
}

HFONT MakeFont(const TFontLayout& layout, int dpi)
{
    const BYTE pitch = layout.FixedPitch ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH | FF_SWISS;
    return CreateLayoutFont(WideFromLatin1(layout.Family).c_str(), layout.PixelHeight, pitch, dpi);
}

RECT RectInParent(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void TControlSubclass::Attach(HWND control, THandler handler)
{
    Control = control;
    Handler = std::move(handler);
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Own = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
}

LRESULT TControlSubclass::CallOwn(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return CallWindowProcW(Own, Control, message, wParam, lParam);
}

LRESULT CALLBACK TControlSubclass::Procedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* subclass = reinterpret_cast<TControlSubclass*>(GetWindowLongPtrW(control, GWLP_USERDATA));
    if (message != WM_NCDESTROY)
        return subclass->Handler(message, wParam, lParam);
    // The control goes on to its end with its own procedure.
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass->Own));
    SetWindowLongPtrW(control, GWLP_USERDATA, 0);
    return subclass->Handler(message, wParam, lParam);
}
