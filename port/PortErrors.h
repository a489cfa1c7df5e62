#pragma once

#include <stdexcept>
#include <string>
#include <utility>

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
