#include "emulator/EmulatedPort.h"

#include <stdexcept>
#include <string>

TEmulatedPort::TEmulatedPort(std::uint16_t base) : Base(base) {}

TRegister TEmulatedPort::RegisterOf(std::uint16_t port) const
{
    const int offset = port - Base;
    if (offset < 0 || offset >= RegisterCount)
        throw std::out_of_range("Port " + std::to_string(port) + " is not a register of the emulated port");
    return static_cast<TRegister>(offset);
}

void TEmulatedPort::Record(TRegister reg, TDirection direction, std::uint8_t value)
{
    ++AccessCount;
    if (Tracing)
        Trace.push_back({reg, direction, value});
}

std::uint8_t TEmulatedPort::In(std::uint16_t port)
{
    const TRegister reg = RegisterOf(port);
    std::uint8_t value = 0;
    switch (reg) {
    case TRegister::Data:
        value = State.Data;
        break;
    case TRegister::Status:
        value = State.Status;
        break;
    case TRegister::Control:
        value = static_cast<std::uint8_t>((State.ControlWritten & ~ControlTargetBits)
                                          | (State.ControlTarget & ControlTargetBits));
        break;
    }
    Record(reg, TDirection::Read, value);
    Server.OnRead(reg);
    return value;
}

void TEmulatedPort::Out(std::uint16_t port, std::uint8_t value)
{
    const TRegister reg = RegisterOf(port);
    Record(reg, TDirection::Write, value);
    switch (reg) {
    case TRegister::Data:
        State.Data = value;
        break;
    case TRegister::Status:
        // The status lines are the target's; a write to them changes nothing.
        break;
    case TRegister::Control:
        State.ControlWritten = value;
        break;
    }
    Server.OnWrite(reg);
}
