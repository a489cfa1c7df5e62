#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "protocol/WireProtocol.h"

// The lines of the port's 25-pin connector that carry the protocol, each with the register bit
// behind it. A person with a meter or a logic analyser sees pins and levels; the code sees
// register bits. The port's own hardware inverts four of them: control bits 0, 1 and 3 (Strobe,
// AutoFeed, SelectIn) and status bit 7 (Busy) read and write as the opposite of their pins.

// How a register bit stands to its pin.
enum class TLineSense : std::uint8_t { AsRegister, Inverted };

// Which end drives a line in this protocol.
enum class TLineDriver : std::uint8_t { Pc, Target };

struct TConnectorLine {
    const char* Name;
    int Pin;
    TRegister Register;
    std::uint8_t Bit;
    TLineSense Sense;
    TLineDriver Driver;
    // What the protocol uses the line for.
    const char* Use;
};

// Every signal line of the connector, by pin. Pins 18 to 25 are ground.
inline constexpr std::array<TConnectorLine, 17> ConnectorLines{{
    {"Strobe", 1, TRegister::Control, ControlStrobe, TLineSense::Inverted, TLineDriver::Pc,
     "the PC's strobe: changes once for every byte it sends"},
    {"D0", 2, TRegister::Data, 0x01, TLineSense::AsRegister, TLineDriver::Pc,
     "bit 0 of each byte sent; the handshake's 0xAA and 0x55"},
    {"D1", 3, TRegister::Data, 0x02, TLineSense::AsRegister, TLineDriver::Pc,
     "bit 1 of each byte sent; the handshake's 0xAA and 0x55"},
    {"D2", 4, TRegister::Data, 0x04, TLineSense::AsRegister, TLineDriver::Pc,
     "bit 2 of each byte sent; the handshake's 0xAA and 0x55"},
    {"D3", 5, TRegister::Data, 0x08, TLineSense::AsRegister, TLineDriver::Pc,
     "bit 3 of each byte sent; the handshake's 0xAA and 0x55"},
    {"D4", 6, TRegister::Data, 0x10, TLineSense::AsRegister, TLineDriver::Pc,
     "bit 4 of each byte sent; the handshake's 0xAA and 0x55"},
    {"D5", 7, TRegister::Data, 0x20, TLineSense::AsRegister, TLineDriver::Pc,
     "bit 5 of each byte sent; the handshake's 0xAA and 0x55"},
    {"D6", 8, TRegister::Data, 0x40, TLineSense::AsRegister, TLineDriver::Pc,
     "bit 6 of each byte sent; the handshake's 0xAA and 0x55"},
    {"D7", 9, TRegister::Data, ReceiveHandshake, TLineSense::AsRegister, TLineDriver::Pc,
     "bit 7 of each byte sent; while the PC receives, its handshake"},
    {"Acknowledge", 10, TRegister::Status, 0x40, TLineSense::AsRegister, TLineDriver::Target,
     "bit 3 of each half-byte received"},
    {"Busy", 11, TRegister::Status, ReceiveHandshake, TLineSense::Inverted, TLineDriver::Target,
     "the target's handshake while it sends: low with the low half-byte, high with the high half"},
    {"PaperEnd", 12, TRegister::Status, 0x20, TLineSense::AsRegister, TLineDriver::Target,
     "bit 2 of each half-byte received"},
    {"Select", 13, TRegister::Status, 0x10, TLineSense::AsRegister, TLineDriver::Target,
     "bit 1 of each half-byte received"},
    {"AutoFeed", 14, TRegister::Control, ControlSendAcknowledge, TLineSense::Inverted, TLineDriver::Target,
     "the target's acknowledgement of each byte sent to it"},
    {"Error", 15, TRegister::Status, 0x08, TLineSense::AsRegister, TLineDriver::Target,
     "bit 0 of each half-byte received"},
    {"Init", 16, TRegister::Control, ControlSyncHandshake, TLineSense::AsRegister, TLineDriver::Pc,
     "the PC's side of the opening handshake; high while it sends"},
    {"SelectIn", 17, TRegister::Control, ControlSyncAnswer, TLineSense::Inverted, TLineDriver::Target,
     "the target's answer in the opening handshake"},
}};

inline constexpr int FirstGroundPin = 18;
inline constexpr int LastGroundPin = 25;

// The register's name in an account of the lines: "data", "status" or "control".
constexpr const char* RegisterName(TRegister reg)
{
    switch (reg) {
    case TRegister::Data:
        return "data";
    case TRegister::Status:
        return "status";
    case TRegister::Control:
        break;
    }
    return "control";
}

// Whether `line` is high on the connector when its register holds `value`.
constexpr bool LineHigh(const TConnectorLine& line, std::uint8_t value)
{
    const bool set = (value & line.Bit) != 0;
    return line.Sense == TLineSense::Inverted ? !set : set;
}

// The line behind one bit of a register, or none where that bit has no pin.
constexpr const TConnectorLine* LineOf(TRegister reg, std::uint8_t bit)
{
    for (const TConnectorLine& line : ConnectorLines) {
        if (line.Register == reg && line.Bit == bit)
            return &line;
    }
    return nullptr;
}

// The bits of a register that are lines of the connector: all of them, or those that `driver`
// drives.
constexpr std::uint8_t LineBits(TRegister reg, std::optional<TLineDriver> driver = std::nullopt)
{
    std::uint8_t bits = 0;
    for (const TConnectorLine& line : ConnectorLines) {
        if (line.Register == reg && (!driver || line.Driver == *driver))
            bits = static_cast<std::uint8_t>(bits | line.Bit);
    }
    return bits;
}

static_assert(LineBits(TRegister::Status) == (StatusNibble | ReceiveHandshake));
static_assert(LineBits(TRegister::Control, TLineDriver::Pc) == (ControlStrobe | ControlSyncHandshake));
static_assert(LineBits(TRegister::Control, TLineDriver::Target) == ControlTargetBits);
