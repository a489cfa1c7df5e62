#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/HardwarePort.h"
#include "port/ParallelPorts.h"
#include "program/ProgramQuestions.h"
#include "remote/Remote64.h"
#include "win32/ComApartment.h"
#include "win32/ErrorDisplay.h"
#include "win32/Form1Win.h"
#include "win32/Latin1.h"
#include "win32/MessageLoop.h"

namespace {

// The variable's text, or nothing where it is not set.
std::optional<std::wstring> Variable(const char* name)
{
    const std::wstring wideName = WideFromLatin1(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::vector<wchar_t> text(size);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), text.data(), size);
    return std::wstring(text.data(), length);
}

// The parallel port to use: the base that the variable names, which must be a parallel port's, or
// the legacy 0x378 where it names none (WindowPortBase). Nothing where it names another base or
// no base at all, after a box that says why in the words of the Linux window's line, ended as
// every box's text is.
std::optional<std::uint16_t> ChosenPortBase()
{
    const std::optional<std::wstring> named = Variable(PortBaseVariable);
    const std::optional<std::string> text = named ? std::optional(ToLatin1(*named)) : std::nullopt;
    try {
        return WindowPortBase(text ? std::optional<std::string_view>(*text) : std::nullopt, ParallelPorts());
    } catch (const EPortChoice& error) {
        TErrorDisplay::ShowFailureBox(nullptr, error.what());
        return std::nullopt;
    }
}

constexpr const char* Help =
    "Usage: lptremote.exe\n"
    "The lptremote window, which controls the target computer on the parallel port: reads its memory,\n"
    "prints on its screen. It takes the port's base from the variable LPTREMOTE_PORT_BASE (0x378\n"
    "where it is not set), and no arguments.\n"
    "  --help     Print this help and exit\n"
    "  --version  Print the version and exit\n";

} // namespace

// The tool on the machine's own parallel port, on Windows.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show)
{
    // The help and the version, before anything else: no window, no port.
    if (const TProgramQuestion question = ProcessProgramQuestion(); question != TProgramQuestion::None)
        return AnswerProgramQuestion(question, "lptremote", Help);
    InstallPortFaultHandler();
    const std::optional<std::uint16_t> base = ChosenPortBase();
    if (!base)
        return EXIT_FAILURE;
    // A window that cannot be made says why in a box, and the program ends with a failure.
    return TErrorDisplay::RunProgram([&] {
        // Before the window, which it outlives: assistive technology reaches the grids through COM.
        const TComApartment apartment;
        TForm1Win form([portBase = *base] {
            return std::make_unique<TRemote64>(HardwarePort(), SleepMilliseconds, portBase);
        });
        form.OnDestroyed = [] { PostQuitMessage(0); };
        ShowWindow(form.Form1, show);
        return RunMessageLoop(form.Form1, form.Accelerators,
                              [&form](const MSG& message) { return form.ShortcutMayAct(message); });
    });
}
