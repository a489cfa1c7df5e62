#pragma once

#include <stdexcept>

// How lptremote-cli ends: the status tells a script what went wrong.
enum class TExitStatus : int {
    Success = 0,
    // The target failed the command: the window's message text.
    TargetFailed = 1,
    // A bad argument or number, named in the message.
    BadArgument = 2,
    // The port may not be used, with the reason.
    PortRefused = 3,
    // Standard output did not take the command's output (a full disk, a closed stream, a pipe
    // whose reader has gone), with the reason. The target may have done the command.
    OutputFailed = 4,
    // The program itself failed (out of memory, say), with the reason: neither the target nor an
    // argument is to blame.
    InternalFailure = 5,
    // What the command looked for is not there (find), as the message says.
    NothingFound = 6,
    // The user interrupted the command (Ctrl+C, or SIGTERM), as a shell tells a program that
    // SIGINT ended: 128 + 2. What a failure keeps is kept.
    Interrupted = 130,
};

// A bad argument, number, range or file named on the command line.
class EBadArgument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The chosen port may not be used.
class EPortRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Standard output did not take what the command wrote to it.
class EOutputFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
