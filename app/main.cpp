#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "link/HardwarePort.h"
#include "link/ParallelPorts.h"
#include "link/ProcessGuard.h"
#include "remote/Remote64.h"
#include "ui/Application.h"
#include "ui/Form1.h"

namespace {

// The window's name in its one line on standard error.
constexpr const char* WindowName = "lptremote";

// The parallel port that the launcher granted: the base its variable names, which must be a
// parallel port's, or the legacy 0x378 where it names none. Nothing where the variable names
// another base or no base at all, after one line on standard error.
std::optional<std::uint16_t> GrantedPortBase()
{
    const char* named = std::getenv(PortBaseVariable);
    if (named == nullptr)
        return DefaultPortBase;
    try {
        return CheckParallelPort(ParsePortBase(named), ParallelPorts());
    } catch (const EPortChoice& error) {
        std::fprintf(stderr, "%s: %s\n", WindowName, error.what());
        return std::nullopt;
    }
}

} // namespace

// The tool on the machine's own parallel port.
int main(int argc, char** argv)
{
    // Before anything else: the launcher has granted this process the ports, and no process of
    // the same user may trace it and run code of its own in it.
    ForbidTracing();
    // Next, so that nothing installed later takes the port instructions' fault.
    InstallPortFaultHandler();
    // The port comes from the launcher alone; the window has no command line or settings of its own.
    const std::optional<std::uint16_t> base = GrantedPortBase();
    if (!base)
        return EXIT_FAILURE;
    TApplication application(argc, argv);
    TForm1 form([portBase = *base] {
        return std::make_unique<TRemote64>(HardwarePort(), SleepMilliseconds, portBase);
    });
    form.show();
    return application.exec();
}
