#pragma once

#include <windows.h>

#include "win32/Controls.h"

// The program's one shown top-level window, made at the first call with that call's title and
// size: Wine on an X server without a window manager waits two seconds for a shown top-level
// window to be withdrawn when it is destroyed, so a test or benchmark program keeps one for its
// whole run and puts its windows into it.
inline HWND ProgramTopWindow(const wchar_t* title, int width, int height)
{
    static const HWND window = [&] {
        RegisterWindowClass(L"LptProgramTopWindow", DefWindowProcW);
        const HWND created = CreateWindowExW(0, L"LptProgramTopWindow", title, WS_OVERLAPPEDWINDOW, 0, 0, width,
                                             height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(created, SW_SHOW);
        SetForegroundWindow(created);
        return created;
    }();
    return window;
}
