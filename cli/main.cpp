#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "cli/CliErrors.h"
#include "cli/CliRun.h"
#include "cli/PortOption.h"
#include "link/HardwarePort.h"
#include "link/ParallelPorts.h"

// lptremote-cli: the tool's commands for scripts. Its privileged start looks at nothing but the
// port's base: it checks that the base is a parallel port's, asks for its three registers and
// drops every capability, and only then reads the rest of the command line or opens a file.
int main(int argc, char** argv)
{
    InstallPortFaultHandler();
    TPortGrant grant;
    try {
        grant.Base = CheckParallelPort(PortOption(argc, argv), ParallelPorts());
    } catch (const EBadArgument& error) {
        std::fprintf(stderr, "lptremote-cli: %s\n", error.what());
        return static_cast<int>(TExitStatus::BadArgument);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lptremote-cli: %s\n", error.what());
        return static_cast<int>(TExitStatus::PortRefused);
    }
    const TCliStreams streams{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
    return RunCli(argc, argv, grant, streams);
}
