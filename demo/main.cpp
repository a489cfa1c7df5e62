#include <QRect>
#include <QScreen>

#include <string>

#include "demo/DemoHelp.h"
#include "demo/TargetPlace.h"
#include "demo/TargetWindow.h"
#include "emulator/EmulatedPort.h"
#include "port/HardwarePort.h"
#include "program/ProgramQuestions.h"
#include "remote/Remote64.h"
#include "ui/Application.h"
#include "ui/Form1.h"

// The tool on the emulated target, beside a window that shows the target's screen and lets the
// user make it fail. The target lives as long as the program, so it keeps its memory from one
// connection to the next; its trace and byte log are off, so memory does not grow with use.
int main(int argc, char** argv)
{
    // The help and the version, before Qt reads the arguments: no window.
    if (const TProgramQuestion question = ProgramQuestion(argv); question != TProgramQuestion::None)
        return AnswerProgramQuestion(question, "lptremote-demo",
                                     std::string("Usage: lptremote-demo [Qt's options]\n") + DemoDescription);
    // The demo never touches the machine's port, but it starts as every program of the tool does.
    InstallPortFaultHandler();
    TApplication application(argc, argv);
    TEmulatedPort port;
    port.Tracing = false;
    port.Target().LogBytes = false;

    TForm1 form([&port] { return std::make_unique<TRemote64>(port); });
    TTargetWindow target(port);
    form.OnCommandEnd = [&target] { target.Refresh(); };

    form.show();
    // Beside the tool's window, and inside the screen where it is too narrow for that.
    target.adjustSize();
    const auto desktopRect = [](const QRect& rect) {
        return TDesktopRect{rect.left(), rect.top(), rect.width(), rect.height()};
    };
    const TDesktopPoint place = TargetWindowPlace(desktopRect(form.screen()->availableGeometry()),
                                                  desktopRect(form.frameGeometry()), target.frameGeometry().width());
    target.move(place.Left, place.Top);
    target.show();
    return application.exec();
}
