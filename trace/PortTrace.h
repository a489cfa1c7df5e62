#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "port/PortIo.h"
#include "trace/TraceClock.h"
#include "protocol/ConnectorLines.h"
#include "protocol/WireProtocol.h"

// What a trace knows of one register's lines: their levels, as the register's bits, and which
// of them it knows at all. Only the connector's lines count. A read shows every line of its
// register; a write sets only the lines that the PC drives, since the target drives the others
// (control bits 1 and 3 are written as 0 and read as the target's answers).
struct TRegisterLevels {
    std::uint8_t Value = 0;
    std::uint8_t Known = 0;

    // Takes in one access; returns whether any line's level changed or became known.
    bool Apply(TRegister reg, TDirection direction, std::uint8_t value)
    {
        const std::uint8_t lines = LineBitsOf[static_cast<int>(reg)];
        const std::uint8_t taken = direction == TDirection::Read ? lines : PcLineBitsOf[static_cast<int>(reg)];
        const auto newValue = static_cast<std::uint8_t>((Value & ~taken) | (value & taken));
        const auto newKnown = static_cast<std::uint8_t>(Known | taken);
        if (newValue == Value && newKnown == Known)
            return false;
        Value = newValue;
        Known = newKnown;
        return true;
    }

private:
    static constexpr std::uint8_t LineBitsOf[RegisterCount] = {
        LineBits(TRegister::Data), LineBits(TRegister::Status), LineBits(TRegister::Control)};
    static constexpr std::uint8_t PcLineBitsOf[RegisterCount] = {
        LineBits(TRegister::Data, TLineDriver::Pc), LineBits(TRegister::Status, TLineDriver::Pc),
        LineBits(TRegister::Control, TLineDriver::Pc)};
};

// One access that changed what the trace shows of the lines.
struct TTracedAccess {
    // When, on the trace's clock.
    std::uint64_t Ticks = 0;
    // Its place among all the accesses of the trace, from 0.
    std::uint64_t Index = 0;
    TRegister Register = TRegister::Data;
    TDirection Direction = TDirection::Read;
    std::uint8_t Value = 0;
};

// The record of every port access of a command, for a waveform at its end. It keeps, with its
// time, each access that changed a line's level (or made it known) and counts the others: a
// wait that reads one value 800000 times costs one entry. The entries go into room taken and
// touched beforehand, so that the accesses neither allocate nor fault in fresh pages; should a
// command need more, the room doubles. Reading the clock and formatting wait for the end.
class TPortTrace {
public:
    // Room for `capacity` entries before any access.
    explicit TPortTrace(std::size_t capacity = DefaultCapacity);

    static constexpr std::size_t DefaultCapacity = 4096;

    TPortTrace(const TPortTrace&) = delete;
    TPortTrace& operator=(const TPortTrace&) = delete;

    // One access of the PC to register `reg`.
    void Note(TRegister reg, TDirection direction, std::uint8_t value)
    {
        const std::uint64_t index = Accesses++;
        if (!Levels[static_cast<int>(reg)].Apply(reg, direction, value))
            return;
        if (Size == Room.size()) [[unlikely]]
            Grow();
        Room[Size++] = TTracedAccess{TimeSource.Ticks(), index, reg, direction, value};
    }
    // An access to a port that is none of the three registers: counted, with no line to show.
    void NoteOther() { ++Accesses; }

    // Ends the trace's time: the moment the command ended. Later calls change nothing.
    void Finish() { TimeSource.Finish(); }

    const TTracedAccess* begin() const { return Room.data(); }
    const TTracedAccess* end() const { return Room.data() + Size; }
    std::size_t Changes() const { return Size; }
    std::uint64_t AccessCount() const { return Accesses; }
    const TTraceClock& Clock() const { return TimeSource; }

private:
    [[gnu::noinline, gnu::cold]] void Grow();

    TTraceClock TimeSource;
    std::vector<TTracedAccess> Room;
    std::size_t Size = 0;
    std::uint64_t Accesses = 0;
    TRegisterLevels Levels[RegisterCount];
};

// A port that passes every access on to another and notes it in a trace. The registers are
// those from `base`.
class TTracingPort final : public TPortIo {
public:
    TTracingPort(TPortIo& port, TPortTrace& trace, std::uint16_t base) : Port(port), Trace(trace), Base(base) {}

    std::uint8_t In(std::uint16_t port) override
    {
        const std::uint8_t value = Port.In(port);
        Note(port, TDirection::Read, value);
        return value;
    }
    void Out(std::uint16_t port, std::uint8_t value) override
    {
        Port.Out(port, value);
        Note(port, TDirection::Write, value);
    }
    int GrantAccess(std::uint16_t first, std::uint16_t count) override { return Port.GrantAccess(first, count); }
    void RevokeAccess(std::uint16_t first, std::uint16_t count) override { Port.RevokeAccess(first, count); }

private:
    void Note(std::uint16_t port, TDirection direction, std::uint8_t value)
    {
        const unsigned offset = static_cast<std::uint16_t>(port - Base);
        if (offset < RegisterCount) [[likely]]
            Trace.Note(static_cast<TRegister>(offset), direction, value);
        else
            Trace.NoteOther();
    }

    TPortIo& Port;
    TPortTrace& Trace;
    std::uint16_t Base;
};
