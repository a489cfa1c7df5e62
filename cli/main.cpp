#include <iostream>
#include <optional>
#include <unistd.h>

#include "cli/CliRun.h"
#include "cli/ProgramStart.h"
#include "launcher/Front.h"
#include "launcher/PortGrant.h"
#include "port/HardwarePort.h"
#include "port/ParallelPorts.h"
#include "launcher/ProcessGuard.h"

#ifndef LPT_PORT_GROUP
#error "LPT_PORT_GROUP names the group whose members may use the port; the build fixes it"
#endif

#if defined(LPT_PRIVILEGED_CLI)
namespace {

// The front's way with a command on the machine's port: the privileged copy runs it, with the
// same arguments, where the caller may execute it; else the caller learns why (ELaunchRefused,
// which the start tells with the port refused's status). The base is checked first, as the
// privileged copy checks it whoever asks. It returns where the command needs no port and runs
// here.
void HandOnPortCommand(const TCliLine& line, char** argv)
{
    if (!line.NeedsPort())
        return;
    CheckParallelPort(line.PortBase(), ParallelPorts());
    const TFrontFacts facts{.Program = TFrontProgram::CommandLine,
                            .NeedsPort = true,
                            .InGroup = CallerInGroup(LPT_PORT_GROUP).value_or(false),
                            .HelperExecutable = MayExecute(LPT_PRIVILEGED_CLI),
                            .Group = LPT_PORT_GROUP,
                            .HelperFile = LPT_PRIVILEGED_CLI};
    throw ELaunchRefused(HandToPrivileged(facts, argv, environ).Words);
}

} // namespace
#endif

// lptremote-cli: the tool's commands for scripts. Its privileged start reads nothing but the
// arguments, once, and takes from them the port's base and whether the command runs on the
// emulated target: it makes itself non-dumpable, checks that the base is a parallel port's and
// who asks, asks for the port's three registers (none at all on the emulated target, or for the
// help) and drops every capability, and only then opens a file or writes a word. Root may run
// it: it loads no plugins and holds nothing that root lacks. Built with LPT_PRIVILEGED_CLI, it is
// the front that every user may run, which holds no capability and hands a command on the port to
// the privileged copy that the macro names.
int main(int argc, char** argv)
{
    InstallPortFaultHandler();
    TPortGrant grant;
    std::optional<TCliLine> line;
    const std::optional<int> failed = FailedStart([&] {
        // Before the ports are asked for: no process of the same user may trace the process
        // that holds them.
        ForbidTracing();
        // One reading of the arguments decides the port and the command alike.
        line.emplace(argc, argv);
#if defined(LPT_PRIVILEGED_CLI)
        // The front holds no capability: a command on the port is the privileged copy's.
        HandOnPortCommand(*line, argv);
#endif
        TPortRequest request;
        request.Base = line->PortBase();
        request.PortGroup = LPT_PORT_GROUP;
        request.Root = TPortRequest::TRoot::Allow;
        request.Program = "lptremote-cli";
        // The help, the version and a bad argument need no port either.
        const bool needsPort = line->NeedsPort();
        const TPortGrantOutcome outcome = needsPort ? TakePort(request) : ForgoPort(request);
        grant = TPortGrant{outcome.Base, outcome.Refusal};
    });
    if (failed)
        return *failed;
    const TCliStreams streams{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
    return RunCli(*line, grant, streams);
}
