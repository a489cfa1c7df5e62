#pragma once

#include <windows.h>

#include <string>

// The whole text of a window or a control (an edit's contents, a caption), in wide characters.
std::wstring WindowText(HWND window);
