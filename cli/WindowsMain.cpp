#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <optional>
#include <string>
#include <windows.h>

#include "cli/CliRun.h"
#include "cli/ProgramStart.h"
#include "link/HardwarePort.h"
#include "link/ParallelPorts.h"

namespace {

// Whether the standard handle `which` is a console's: only a console shows a read's progress. A
// pipe, a file and the NUL device are none (the C runtime's isatty takes NUL for a terminal).
bool IsConsole(DWORD which)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Why the port's first access failed, where it fails: no driver gives this process the port.
std::string PortRefusal(std::uint16_t base)
{
    std::string library;
    for (const wchar_t* c = InpOutLibraryName; *c != L'\0'; ++c)
        library += static_cast<char>(*c);
    return "lptremote-cli: no access to the parallel port at " + PortBaseText(base) + ": the port driver "
           + PortDeviceName + " does not open, and no " + library
           + " whose driver is open stands beside the program (README-WINDOWS.txt says how to get one)";
}

} // namespace

// lptremote-cli on Windows: the tool's commands for scripts. Windows has no step that grants a
// program the port at its start: its first access opens the port driver, or the InpOut library
// beside the program (link/HardwarePortWindows.cpp). So the start checks only that the base is a
// parallel port's, as the Linux program does before anything else, and then runs the command.
int main(int argc, char** argv)
{
    InstallPortFaultHandler();
    // The output is bytes, as on Linux: the C runtime's text mode would turn each line end into
    // CR LF, and with it every byte 0x0A of a raw block.
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    TPortGrant grant;
    std::optional<TCliLine> line;
    const std::optional<int> failed = FailedStart([&] {
        line.emplace(argc, argv);
        grant.Base = CheckParallelPort(line->PortBase(), ParallelPorts());
        grant.Refusal = PortRefusal(grant.Base);
    });
    if (failed)
        return *failed;
    const TCliStreams streams{std::cout, std::cerr, IsConsole(STD_OUTPUT_HANDLE), IsConsole(STD_ERROR_HANDLE)};
    return RunCli(*line, grant, streams);
}
