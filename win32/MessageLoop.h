#pragma once

#include <windows.h>

// The program's message loop until WM_QUIT: each message goes first to the window's shortcuts
// (`accelerators`, may be null), then to the dialog keys of `form` (Tab and the arrows walk its
// controls), and only then to its window. Returns the code that WM_QUIT carries.
int RunMessageLoop(HWND form, HACCEL accelerators);
