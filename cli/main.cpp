#include <iostream>
#include <optional>
#include <unistd.h>

#include "cli/CliRun.h"
#include "cli/PortOption.h"
#include "cli/ProgramStart.h"
#include "launcher/PortGrant.h"
#include "link/HardwarePort.h"
#include "link/ProcessGuard.h"

#ifndef LPT_PORT_GROUP
#error "LPT_PORT_GROUP names the group whose members may use the port; the build fixes it"
#endif

// lptremote-cli: the tool's commands for scripts. Its privileged start looks at nothing but the
// port's base and whether the command runs on the emulated target: it makes itself
// non-dumpable, checks that the base is a parallel port's and who asks, asks for the port's three
// registers (none at all on the emulated target) and drops every capability, and only then reads
// the rest of the command line or opens a file. Root may run it: it loads no plugins and holds
// nothing that root lacks.
int main(int argc, char** argv)
{
    InstallPortFaultHandler();
    TPortGrant grant;
    const std::optional<int> failed = FailedStart([&] {
        // Before the ports are asked for: no process of the same user may trace the process
        // that holds them.
        ForbidTracing();
        TPortRequest request;
        request.Base = PortOption(argc, argv);
        request.PortGroup = LPT_PORT_GROUP;
        request.Root = TPortRequest::TRoot::Allow;
        request.Program = "lptremote-cli";
        const TPortGrantOutcome outcome = DemoOption(argc, argv) ? ForgoPort(request) : TakePort(request);
        grant = TPortGrant{outcome.Base, outcome.Refusal};
    });
    if (failed)
        return *failed;
    const TCliStreams streams{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
    return RunCli(argc, argv, grant, streams);
}
