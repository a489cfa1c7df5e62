#pragma once

#include <optional>
#include <string>

#include "port/PortRefusal.h"

// The unprivileged front programs (lptremote, lptremote-cli), which every user may run, and the
// privileged programs behind them, which the port group alone may execute and which hold the
// capabilities: the launcher for the window, the command line's privileged copy for its commands.
// A front runs what needs no port itself; what needs the port it hands to the privileged
// program by exec, with the same arguments, since port permissions belong to the process that
// asked for them. Where the caller may not execute that program, the front says why in its own
// words; the window's front then opens the window with the port refused and the reason's code.

enum class TFrontProgram { Window, CommandLine };

// What the front does with the command.
enum class TFrontAction {
    // Runs it itself: the help, the version, the emulated target, the files, the list of ports.
    RunHere,
    // Replaces itself with the privileged program, with the same arguments.
    RunPrivileged,
    // Says why, then opens the window with the port refused (the window's front).
    RunWindowRefused,
    // Says why and ends with the port refused's status (the command line's front).
    Refuse,
};

struct TFrontFacts {
    TFrontProgram Program = TFrontProgram::CommandLine;
    // Whether the command drives the machine's port.
    bool NeedsPort = false;
    // Whether the caller is a member of the port group (CallerInGroup), in this login.
    bool InGroup = false;
    // Whether the caller may execute the privileged program.
    bool HelperExecutable = false;
    // The port group, and the privileged program's file, which the words name.
    std::string Group = {};
    std::string HelperFile = {};
};

struct TFrontDecision {
    TFrontAction Action = TFrontAction::RunHere;
    // Why the port is refused, where it is.
    std::optional<TPortRefusal> Reason = {};
    // The one line that the front says on standard error, without the program's name and line
    // end; empty where it says nothing.
    std::string Words = {};

    bool operator==(const TFrontDecision&) const = default;
};

// The front's decision: a command that needs no port runs here; one that does goes to the
// privileged program where the caller may execute it (which then checks the caller itself);
// else the caller learns why: outside the group, how to join it and that a new login is needed;
// inside it, that the group may not execute the program, and the commands that give it back with
// its capabilities.
TFrontDecision DecideFront(const TFrontFacts& facts);

// Whether this process may execute `file` (its real user and groups, as exec checks them).
bool MayExecute(const std::string& file);

// Carries the decision out as far as a front can without the privileged program: where the
// decision is to run that program (facts.HelperFile), replaces this process with it, with
// `arguments` and `environment`; it returns only where the decision is another, or where exec
// refused a file that the check let pass (which counts as one that the caller may not execute),
// with the decision that then holds.
TFrontDecision HandToPrivileged(TFrontFacts facts, char* const* arguments, char* const* environment);
