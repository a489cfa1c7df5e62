#pragma once

#include <cstdint>

// Whether an access reads a register or writes it.
enum class TDirection : std::uint8_t { Read, Write };

// The only way to a register of the parallel port: one byte-wide read or write of one port
// number per call. The hardware, the emulated target and the tests' scripted ports implement it.
class TPortIo {
public:
    virtual ~TPortIo() = default;

    virtual std::uint8_t In(std::uint16_t port) = 0;
    virtual void Out(std::uint16_t port, std::uint8_t value) = 0;

    // Asks the operating system for access to `count` ports from `first` and returns its answer
    // (on Linux 0 when granted, on Windows the port device's handle). Callers pass the answer on
    // without acting on it: a missing permission shows at the first access. Ports that need no
    // permission grant nothing.
    virtual int GrantAccess(std::uint16_t /*first*/, std::uint16_t /*count*/) { return 0; }

    // Called once for each GrantAccess, when the connection that made it is released: gives back
    // whatever that grant obtained, and nothing where it was refused.
    virtual void RevokeAccess(std::uint16_t /*first*/, std::uint16_t /*count*/) {}
};
