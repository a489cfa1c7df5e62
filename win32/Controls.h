#pragma once

#include <windows.h>

// The Win32 window's building blocks: its window classes and its controls, each made on its
// parent, given an identifier where its messages are handled, placed in pixels and set in the
// window's font. Every text goes in through the wide API.

// How a panel's border looks: the raised bevel of the Print tab's panels, or none.
enum class TPanelBorder { Raised, None };

// A child window that holds controls: a tab's sheet or a panel. It hands the messages of its
// controls (commands, notifications, context menus) on to the window at the top, where the
// handlers are, and Tab walks into it (WS_EX_CONTROLPARENT).
HWND PlacePanel(HWND parent, TPanelBorder border, int left, int top, int width, int height);

// A label. It grows to its caption where the font runs wider than the layout expects, so that
// nothing is cut off.
HWND PlaceLabel(HWND parent, const wchar_t* caption, HFONT font, int left, int top, int width, int height);

// A single-line edit without a length limit of its own.
HWND PlaceEdit(HWND parent, const wchar_t* text, HFONT font, int left, int top, int width, int height);

// The memo: many lines, wrapped to its width, with its vertical scroll bar always shown.
HWND PlaceMemo(HWND parent, HFONT font, int left, int top, int width, int height);

// A push button whose click reaches the top window as WM_COMMAND with `id`.
HWND PlaceButton(HWND parent, int id, const wchar_t* caption, HFONT font, int left, int top, int width, int height);

// Where a control lies in its parent's client area.
RECT RectInParent(HWND control);
