#include <windows.h>

#include <string>

#include "demo/DemoHelp.h"
#include "demo/TargetWindowWin.h"
#include "emulator/EmulatedPort.h"
#include "port/HardwarePort.h"
#include "program/ProgramQuestions.h"
#include "remote/Remote64.h"
#include "win32/ComApartment.h"
#include "win32/ErrorDisplay.h"
#include "win32/Form1Win.h"
#include "win32/MessageLoop.h"

// The tool on the emulated target, on Windows, beside a window that shows the target's screen and
// lets the user make it fail. The target lives as long as the program, so it keeps its memory from
// one connection to the next; its trace and byte log are off, so memory does not grow with use.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show)
{
    // The help and the version, before anything else: no window.
    if (const TProgramQuestion question = ProcessProgramQuestion(); question != TProgramQuestion::None)
        return AnswerProgramQuestion(question, "lptremote-demo",
                                     std::string("Usage: lptremote-demo.exe\n") + DemoDescription);
    // The demo never touches the machine's port, but it starts as every program of the tool does.
    InstallPortFaultHandler();
    TEmulatedPort port;
    port.Tracing = false;
    port.Target().LogBytes = false;

    // A window that cannot be made says why in a box, and the program ends with a failure.
    return TErrorDisplay::RunProgram([&] {
        // Before the window, which it outlives: assistive technology reaches the grids through COM.
        const TComApartment apartment;
        TForm1Win form([&port] { return std::make_unique<TRemote64>(port); });
        form.OnDestroyed = [] { PostQuitMessage(0); };
        // Beside the tool's window, and inside the screen where it is too narrow for that.
        TTargetWindowWin target(port);
        target.PlaceBeside(form.Form1);
        form.OnCommandEnd = [&target] { target.Refresh(); };

        ShowWindow(form.Form1, show);
        ShowWindow(target.Window, SW_SHOWNOACTIVATE);
        return RunMessageLoop(form.Form1, form.Accelerators,
                              [&form](const MSG& message) { return form.ShortcutMayAct(message); });
    });
}
