#pragma once

#include <windows.h>

#include "win32/Controls.h"

// Lets the window's messages run until `window` is the active window, for at most five seconds.
// Under Wine the activation of a window that was just shown comes back from the X server as
// messages of its own: on a busy machine a test that set the focus at once would find no window
// active and the focus nowhere.
inline void WaitUntilActive(HWND window)
{
    const ULONGLONG end = GetTickCount64() + 5000;
    while (GetForegroundWindow() != window && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        SetForegroundWindow(window);
    }
}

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
        WaitUntilActive(created);
        return created;
    }();
    return window;
}
