#pragma once

#include <stdexcept>
#include <string>

#include "port/PortErrors.h"

// The link's one failure: a bounded wait ran out of reads, or the target answered a command
// with an unexpected byte. It carries its message only.
class EPortTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The connection's deadline passed while the link waited for the target.
class EPortDeadline : public EPortTimeout {
public:
    EPortDeadline() : EPortTimeout("The command did not end before its deadline") {}
};

// The user interrupted the command (Ctrl+C): a wait of the link saw the interrupt's flag.
class EInterrupted : public std::runtime_error {
public:
    EInterrupted() : std::runtime_error("interrupted") {}
};

// A transfer was asked to move more bytes than the caller's array holds. Nothing was accessed.
class ETransferRange : public std::length_error {
public:
    using std::length_error::length_error;
};

inline constexpr const char* PortTimeoutMessage = "Error waiting for port response";
