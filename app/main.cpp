#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "port/HardwarePort.h"
#include "port/ParallelPorts.h"
#include "port/PortRefusal.h"
#include "launcher/ProcessGuard.h"
#include "program/ProgramQuestions.h"
#include "remote/Remote64.h"
#include "ui/Application.h"
#include "ui/Form1.h"

#ifndef LPT_PORT_GROUP
#error "LPT_PORT_GROUP names the group whose members may use the port; the build fixes it"
#endif
#ifndef LPT_LAUNCHER_PROGRAM
#error "LPT_LAUNCHER_PROGRAM names the launcher, whose capability the refusal's words may name"
#endif

namespace {

// The window's name in its one line on standard error, and the one argument that Qt gets.
constexpr const char* WindowName = "lptremote";

// The parallel port that the launcher granted: the base its variable names, which must be a
// parallel port's, or the legacy 0x378 where it names none. Nothing where the variable names
// another base or no base at all, after one line on standard error.
std::optional<std::uint16_t> GrantedPortBase()
{
    const char* variable = std::getenv(PortBaseVariable);
    const auto named = variable == nullptr ? std::nullopt : std::optional<std::string_view>(variable);
    try {
        return WindowPortBase(named, ParallelPorts());
    } catch (const EPortChoice& error) {
        std::fprintf(stderr, "%s: %s\n", WindowName, error.what());
        return std::nullopt;
    }
}

// Why the port is refused, where the program that started the window said so by the reason's
// code: the box of the first access that faults says it on its second line.
void TellPortRefusal()
{
    const char* code = std::getenv(PortRefusalVariable);
    if (code == nullptr)
        return;
    HardwarePort().TellRefusalCode(code, TRefusalFacts{.Group = LPT_PORT_GROUP,
                                                       .Holder = "the launcher",
                                                       .HolderFile = LPT_LAUNCHER_PROGRAM,
                                                       .Lockdown = KernelLockdown()});
}

constexpr const char* Help =
    "Usage: lptremote [--port BASE]\n"
    "The lptremote window, which controls the target computer on the parallel port: reads its memory,\n"
    "prints on its screen. lptremote, the front, starts it through lptremote-launch with the port\n"
    "granted; it takes the port's base from the variable LPTREMOTE_PORT_BASE, and no arguments.\n"
    "  --help     Print this help and exit\n"
    "  --version  Print the version and exit\n";

} // namespace

// The tool on the machine's own parallel port.
int main(int, char** argv)
{
    // The help and the version, before anything else: no window, no port.
    if (const TProgramQuestion question = ProgramQuestion(argv); question != TProgramQuestion::None)
        return AnswerProgramQuestion(question, WindowName, Help);
    try {
        // Before anything else: the launcher has granted this process the ports, and no process
        // of the same user may trace it and run code of its own in it.
        ForbidTracing();
        // Before Qt starts: no library that Qt loads, and no D-Bus transport or plugin that a
        // setting or a property of the display names, may start a program in a process that
        // holds the ports.
        ForbidStartingPrograms();
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "%s: %s\n", WindowName, error.what());
        return EXIT_FAILURE;
    }
    // Next, so that nothing installed later takes the port instructions' fault.
    InstallPortFaultHandler();
    // The port comes from the launcher alone; the window has no command line or settings of its
    // own beyond its help and its version.
    const std::optional<std::uint16_t> base = GrantedPortBase();
    if (!base)
        return EXIT_FAILURE;
    TellPortRefusal();
    // Qt takes options of its own from the arguments it is given, and some of them load code
    // (-platformpluginpath, -platform): it gets the program's name alone, whatever the window was
    // started with.
    std::string name = WindowName;
    char* arguments[] = {name.data(), nullptr};
    int count = 1;
    TApplication application(count, arguments);
    TForm1 form([portBase = *base] {
        return std::make_unique<TRemote64>(HardwarePort(), SleepMilliseconds, portBase);
    });
    form.show();
    return application.exec();
}
