#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <optional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include <windows.h>

#include "cli/CliRun.h"
#include "cli/ProgramStart.h"
#include "cli/WindowsText.h"
#include "port/HardwarePort.h"
#include "port/ParallelPorts.h"

namespace {

// Whether the standard handle `which` is a console's: only a console shows a read's progress. A
// pipe, a file and the NUL device are none (the C runtime's isatty takes NUL for a terminal).
bool IsConsole(DWORD which)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

} // namespace

// lptremote-cli on Windows: the tool's commands for scripts. Windows has no step that grants a
// program the port at its start: its first access opens the port driver, or the InpOut library
// beside the program (port/HardwarePortWindows.cpp). So the start checks only that the base is a
// parallel port's, as the Linux program does before anything else, and then runs the command.
int main()
{
    InstallPortFaultHandler();
    // The arguments as UTF-16, given on as UTF-8: the narrow argv holds only what the code page
    // holds, and turns the rest of a file's name into '?' or another character.
    const std::vector<std::string> arguments = Utf8Arguments(GetCommandLineW());
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    const int argc = static_cast<int>(arguments.size());
    pointers.push_back(nullptr);
    const char* const* argv = pointers.data();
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
        // Why the port is refused, where it is, the port finds at the first grant.
        grant.Base = CheckParallelPort(line->PortBase(), ParallelPorts());
    });
    if (failed)
        return *failed;
    // The messages name files in UTF-8: a console gets them as UTF-16, which it shows whatever its
    // code page; a pipe or a file gets the UTF-8 bytes, as on Linux.
    const bool errIsConsole = IsConsole(STD_ERROR_HANDLE);
    std::unique_ptr<std::streambuf> consoleText;
    std::optional<std::ostream> consoleErr;
    if (errIsConsole) {
        std::cerr.flush();
        consoleText = ConsoleTextBuffer(GetStdHandle(STD_ERROR_HANDLE));
        consoleErr.emplace(consoleText.get());
        consoleErr->setf(std::ios::unitbuf);
    }
    const TCliStreams streams{std::cout, consoleErr ? *consoleErr : std::cerr, IsConsole(STD_OUTPUT_HANDLE),
                              errIsConsole};
    return RunCli(*line, grant, streams);
}
