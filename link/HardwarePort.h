#pragma once

#include "link/PortIo.h"

// Installs the SIGSEGV handler that turns the fault of a port instruction without permission
// into EPrivilege and passes every other fault on to the action it replaced. Every program that
// may use the hardware port calls it at its start, before anything else installs a SIGSEGV
// handler. It installs once; later calls change nothing, and do not undo a handler installed
// over it.
void InstallPortFaultHandler();

// What GrantAccess says when that handler is not the installed SIGSEGV action.
inline constexpr const char* FaultHandlerMissingMessage =
    "The port fault handler is not the installed SIGSEGV action: call InstallPortFaultHandler() at "
    "the program's start, and install no other SIGSEGV handler after it";

// The machine's own I/O ports, reached with the processor's port instructions. Without the
// process's permission an access raises EPrivilege ("Privileged instruction"), never a crash.
// On processors without port instructions every access raises it.
class THardwarePort final : public TPortIo {
public:
    // One port instruction each. They rely on the check of GrantAccess, which every connection
    // makes before its first access.
    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;

    // Linux: ioperm for the ports; the result is the system call's. First it makes sure that the
    // port fault handler is still the installed SIGSEGV action, and throws std::logic_error
    // (FaultHandlerMissingMessage) before any port instruction where it is not.
    int GrantAccess(std::uint16_t first, std::uint16_t count) override;
    void RevokeAccess(std::uint16_t first, std::uint16_t count) override;
};

// The process's one hardware port.
THardwarePort& HardwarePort();
