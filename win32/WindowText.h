#pragma once

#include <windows.h>

#include <string>

// The whole text of a window or a control (an edit's contents, a caption), in wide characters.
std::wstring WindowText(HWND window);

// The text on the clipboard, opened for `owner`, up to its first null; empty where it holds no
// text or is in use by another window.
std::wstring ClipboardText(HWND owner);
