#include <windows.h>

#include <algorithm>

#include "demo/TargetWindowWin.h"
#include "emulator/EmulatedPort.h"
#include "link/HardwarePort.h"
#include "remote/Remote64.h"
#include "win32/ComApartment.h"
#include "win32/Form1Win.h"
#include "win32/MessageLoop.h"

// The tool on the emulated target, on Windows, beside a window that shows the target's screen and
// lets the user make it fail. The target lives as long as the program, so it keeps its memory from
// one connection to the next; its trace and byte log are off, so memory does not grow with use.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show)
{
    // The demo never touches the machine's port, but it starts as every program of the tool does.
    InstallPortFaultHandler();
    TEmulatedPort port;
    port.Tracing = false;
    port.Target().LogBytes = false;

    // Before the window, which it outlives: assistive technology reaches the grids through COM.
    const TComApartment apartment;
    TForm1Win form([&port] { return std::make_unique<TRemote64>(port); });
    form.OnDestroyed = [] { PostQuitMessage(0); };
    // Beside the tool's window, and inside the screen where it is too narrow for that.
    RECT outer;
    GetWindowRect(form.Form1, &outer);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    TTargetWindowWin target(port, outer.right + 16, outer.top);
    RECT targetOuter;
    GetWindowRect(target.Window, &targetOuter);
    const int width = targetOuter.right - targetOuter.left;
    const int left = std::max(static_cast<int>(work.left), std::min(static_cast<int>(outer.right) + 16,
                                                                     static_cast<int>(work.right) - width));
    SetWindowPos(target.Window, nullptr, left, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    form.OnCommandEnd = [&target] { target.Refresh(); };

    ShowWindow(form.Form1, show);
    ShowWindow(target.Window, SW_SHOWNOACTIVATE);
    return RunMessageLoop(form.Form1, form.Accelerators);
}
