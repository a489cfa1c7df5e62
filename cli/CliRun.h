#pragma once

#include <cstdint>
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

// lptremote-cli after its privileged start: parses the command line and runs its one command.
// Returns the exit status (TExitStatus); every failure has been told on Err in one line.
int RunCli(int argc, const char* const* argv, const TPortGrant& grant, const TCliStreams& streams);
