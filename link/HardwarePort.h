#pragma once

#include "link/PortIo.h"

// The machine's own I/O ports, reached with the processor's port instructions. Without the
// process's permission an access raises EPrivilege ("Privileged instruction"), never a crash.
// On processors without port instructions every access raises it.
class THardwarePort final : public TPortIo {
public:
    THardwarePort();

    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;

    // Linux: ioperm for the ports; the result is the system call's.
    int GrantAccess(std::uint16_t first, std::uint16_t count) override;
    void RevokeAccess(std::uint16_t first, std::uint16_t count) override;
};

// The process's one hardware port.
THardwarePort& HardwarePort();
