#pragma once

#include <cstdint>
#include <vector>

#include "emulator/TargetServer.h"
#include "port/PortIo.h"
#include "link/Talk64.h"
#include "protocol/WireProtocol.h"

// One access of the PC, as the trace records it.
struct TPortAccess {
    TRegister Register;
    TDirection Direction;
    std::uint8_t Value;

    bool operator==(const TPortAccess&) const = default;
};

// The simulated parallel port with the emulated target on its far end. The PC reads control
// bits 1 and 3 and status bits 3 to 7 as the target drives them; the rest of the control
// register reads back what the PC wrote, and the data register what it last wrote.
class TEmulatedPort final : public TPortIo {
public:
    explicit TEmulatedPort(std::uint16_t base = DefaultPortBase);

    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;

    TTargetServer& Target() { return Server; }
    const TLines& Lines() const { return State; }

    // Every access in order, while Tracing is on; AccessCount counts them either way.
    bool Tracing = true;
    std::vector<TPortAccess> Trace;
    std::uint64_t AccessCount = 0;

private:
    TRegister RegisterOf(std::uint16_t port) const;
    void Record(TRegister reg, TDirection direction, std::uint8_t value);

    std::uint16_t Base;
    TLines State;
    TTargetServer Server{State};
};
