#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "cli/TerminalWrite.h"
#include "link/Talk64.h"

// What the program's privileged start left behind: the base that it checked and asked for, and
// why the kernel refused it (empty once granted, or where no grant was asked for). On Windows,
// whose programs ask for nothing at their start, why the port's first access fails where it does.
struct TPortGrant {
    std::uint16_t Base = DefaultPortBase;
    std::string Refusal;
};

// Where the program writes, and whether each stream is a terminal.
struct TCliStreams {
    std::ostream& Out;
    std::ostream& Err;
    bool OutIsTerminal = false;
    bool ErrIsTerminal = false;
    // Err's terminal, on which a read's progress is drawn without waiting for it.
    TTerminal ErrTerminal = StandardErrorTerminal();
};

// lptremote-cli's command line, read once: the privileged start takes from it the port's base and
// whether the command runs on the emulated target, and RunCli runs the same reading's command,
// so that the two never disagree. Reading it looks at the arguments alone: it opens no file and
// writes nothing; the help, the version and a bad argument are told by RunCli. `argv` must
// outlive it.
class TCliLine {
public:
    TCliLine(int argc, const char* const* argv);
    ~TCliLine();

    TCliLine(const TCliLine&) = delete;
    TCliLine& operator=(const TCliLine&) = delete;

    // Whether the arguments name a command to run: neither the help nor the version, and no
    // error. A line that names none asks for no port.
    bool IsCommand() const;
    // Whether the command runs on the emulated target ("--demo", "--demo=true" and the like),
    // which needs no port.
    bool Demo() const;
    // Whether the command drives the machine's port: a command that is not on the emulated
    // target, and neither find, which reads a file alone, nor "ports", which only reads the
    // system's list of ports.
    bool NeedsPort() const;
    // The base of "--port", read as the launcher reads it (ParsePortBase); the default base where
    // none is given or the line names no command. EBadArgument where it is no base.
    std::uint16_t PortBase() const;

    struct TParsed;

private:
    friend int RunCli(const TCliLine& line, const TPortGrant& grant, const TCliStreams& streams);
    std::unique_ptr<TParsed> Parsed;
};

// lptremote-cli after its privileged start: runs the line's one command, or tells its help, its
// version or its error. Returns the exit status (TExitStatus); every failure has been told on Err
// in one line.
int RunCli(const TCliLine& line, const TPortGrant& grant, const TCliStreams& streams);
