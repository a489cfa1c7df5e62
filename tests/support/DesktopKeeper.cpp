// Keeps Wine's desktop alive while the window tests run, one program after another, until the
// prefix's Wine server ends it. Wine closes a desktop a few seconds after the last program on it
// has gone, and a test program that opens it anew starts the desktop's process (and, in a fresh
// server, Wine's services), which then hold that program's output open: ctest waits for the
// output of each test to close, a few seconds while the desktop lingers, or for ever while a
// keeper holds it. So the keeper starts before the tests, with an output of its own, and a second
// run with --wait returns once the desktop is up, for the tests to start after it.

#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    // Asking for the desktop window joins this program to the desktop, starting it where it has
    // not started yet; a window made and destroyed there waits for it to be ready.
    GetDesktopWindow();
    if (const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                            nullptr))
        DestroyWindow(window);
    if (std::strstr(commandLine, "--wait") != nullptr)
        return 0;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
