#pragma once

#include <stdexcept>
#include <string>
#include <utility>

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

inline constexpr const char* PrivilegeMessage = "Privileged instruction";

// The process may not use the port: its first access faulted. Where the program knows why (the
// port's refusal, PortRefusalLine's words), the message says so on a second line, which the
// error display shows under the first: "Privileged instruction.\nNo access to the parallel port
// at 0x378: REASON". Reason() gives the words of REASON alone, for the command line's own line.
class EPrivilege : public std::runtime_error {
public:
    EPrivilege() : std::runtime_error(PrivilegeMessage) {}
    EPrivilege(const std::string& line, std::string reason)
        : std::runtime_error(std::string(PrivilegeMessage) + ".\n" + line), Why(std::move(reason))
    {
    }

    const std::string& Reason() const { return Why; }

private:
    std::string Why;
};

// A transfer was asked to move more bytes than the caller's array holds. Nothing was accessed.
class ETransferRange : public std::length_error {
public:
    using std::length_error::length_error;
};

inline constexpr const char* PortTimeoutMessage = "Error waiting for port response";
