#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "form/FormLayout.h"

// The Win32 window's building blocks: its window classes and its controls, each made on its
// parent, given an identifier where its messages are handled, placed in pixels and set in the
// window's font. Every text goes in through the wide API.

// ---- The layout at the monitor's DPI ----
// The layout is in pixels at 96 per inch (LayoutDpi). Each control that the Place functions make
// stands at its layout rectangle times the DPI of its window / 96, and keeps that rectangle, so
// that ScaleChildren places it again at another DPI (WM_DPICHANGED, when the window moves to a
// monitor of another DPI). Fonts are made at their layout height scaled so too.
constexpr int LayoutDpi = 96;

// The DPI that `window` is shown at: its monitor's (GetDpiForWindow) where the system has it
// (Windows 10 from 1607 on, and a program that the manifest makes aware of each monitor's DPI),
// and otherwise the screen's.
int WindowDpi(HWND window);

// A length of the layout at `dpi`, rounded to the nearest pixel.
int ScaledLength(int length, int dpi);

// `face` at a character height of `height` pixels of the layout, at `dpi`. The caller deletes it.
HFONT CreateLayoutFont(const wchar_t* face, int height, BYTE pitchAndFamily, int dpi);

// Keeps `layout` (pixels at 96 per inch) as the place of `control` in its parent, and places it
// there at the parent's DPI. The Place functions do so for each control they make.
void PlaceAtLayout(HWND control, const RECT& layout);

// Places every window under `window` that has a layout rectangle (PlaceAtLayout) at that
// rectangle at `dpi`, and gives `newFont` to each that was in `oldFont`.
void ScaleChildren(HWND window, int dpi, HFONT oldFont, HFONT newFont);

// The program's icon (its first icon resource) at the system's size for large or small icons, or
// the system's generic one in a program without an icon of its own (the tests).
HICON ProgramIcon(bool small);

// Registers a window class of the program's own, once however often it is asked: the program's
// icon, the arrow cursor, the face colour of dialogs behind its children, each message to `procedure`. Throws
// std::runtime_error where the system refuses it, which would leave every window of it unmade.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure);

// The object that a window belongs to, which CreateWindowExW's last parameter names: kept in the
// window's user data at WM_NCCREATE, the first message that carries it. Null for the few messages
// before that one, and once the object has let go of its window by setting the user data to 0, as
// it does before it destroys the window, so that no message reaches a half-destroyed object.
void* WindowObject(HWND window, UINT message, LPARAM lParam);

// The window procedure of a class whose windows each belong to an object of type T: every message
// goes to the object's member `Handle`, and without an object (WindowObject) to the system's
// default handling. The class names it where it registers its windows' class, where its private
// handler may be named.
template <class T, LRESULT (T::*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ObjectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    T* object = static_cast<T*>(WindowObject(window, message, lParam));
    if (object == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return (object->*Handle)(window, message, wParam, lParam);
}

// How a panel's border looks: the raised bevel of the Print tab's panels, or none.
enum class TPanelBorder { Raised, None };

// A child window that holds controls: a tab's sheet or a panel. It hands the messages of its
// controls (commands, notifications, context menus) on to the window at the top, where the
// handlers are, and Tab walks into it (WS_EX_CONTROLPARENT).
HWND PlacePanel(HWND parent, TPanelBorder border, int left, int top, int width, int height);

// A child control of the system's class `className`, shown, with `id` as its identifier (0 for a
// control whose messages no one handles) and in `font` where one is given, at its place in the
// layout (in pixels at 96 per inch) at the parent's DPI.
HWND PlaceControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD extendedStyle, int id,
                  HFONT font, int left, int top, int width, int height);

// How wide `text` runs in `font` on `control`'s display, in pixels.
int TextWidth(HWND control, HFONT font, const std::wstring& text);

// A label. It grows to its caption where the font runs wider than the layout expects, so that
// nothing is cut off.
HWND PlaceLabel(HWND parent, const wchar_t* caption, HFONT font, int left, int top, int width, int height);

// A single-line edit without a length limit of its own.
HWND PlaceEdit(HWND parent, const wchar_t* text, HFONT font, int left, int top, int width, int height);

// The memo: many lines, wrapped to its width, with its vertical scroll bar always shown.
HWND PlaceMemo(HWND parent, HFONT font, int left, int top, int width, int height, bool verticalScrollBar = true);

// A push button whose click reaches the top window as WM_COMMAND with `id`.
HWND PlaceButton(HWND parent, int id, const wchar_t* caption, HFONT font, int left, int top, int width, int height);

// A font of the window's table: its family at its character height in pixels of the layout, at
// `dpi`, a fixed-pitch one asked for as such, so that the system's font mapper finds a fixed-pitch
// face where the family is missing. The caller deletes it.
HFONT MakeFont(const TFontLayout& layout, int dpi = LayoutDpi);

// Where a control lies in its parent's client area.
RECT RectInParent(HWND control);

// A control of the system's whose messages an object sees first: each goes to the handler, which
// passes on what it leaves to the control's own procedure (CallOwn). The handler is found from
// the control's user data, without a look-up of a window property, which the common controls'
// subclassing makes for every message. At the control's end the control's own procedure takes
// over again, and the handler sees WM_NCDESTROY last, which it passes on as any other.
class TControlSubclass {
public:
    using THandler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    TControlSubclass() = default;
    TControlSubclass(const TControlSubclass&) = delete;
    TControlSubclass& operator=(const TControlSubclass&) = delete;

    void Attach(HWND control, THandler handler);
    LRESULT CallOwn(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK Procedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Control = nullptr;
    WNDPROC Own = nullptr;
    THandler Handler;
};
