#pragma once

#include <array>
#include <cstdint>

// The two protocols between the PC and the target's resident server: the line protocol on the
// parallel port's three registers, and the command protocol that it carries. The PC's link and
// commands and the emulated target take every bit and byte from here, so that the two ends
// cannot drift apart.

// ---- Registers ----------------------------------------------------------------------------------

// Offsets from the port base.
inline constexpr std::uint16_t DataRegister = 0;
inline constexpr std::uint16_t StatusRegister = 1;
inline constexpr std::uint16_t ControlRegister = 2;
inline constexpr std::uint16_t RegisterCount = 3;

// The port's three registers.
enum class TRegister : std::uint8_t { Data = DataRegister, Status = StatusRegister, Control = ControlRegister };

// ---- Line protocol ------------------------------------------------------------------------------

// Control register. The PC writes bits 0 and 2 and always writes the others as 0; bits 1 and 3
// read back as the target drives them.
inline constexpr std::uint8_t ControlStrobe = 0x01;          // PC: inverted once per byte sent
inline constexpr std::uint8_t ControlSendAcknowledge = 0x02; // target: equals the strobe once it has the byte
inline constexpr std::uint8_t ControlSyncHandshake = 0x04;   // PC: low, then high, in each Sync handshake; high while sending
inline constexpr std::uint8_t ControlSyncAnswer = 0x08;      // target: high answers a low handshake, low a high one
inline constexpr std::uint8_t ControlTargetBits = ControlSendAcknowledge | ControlSyncAnswer;

// The two patterns that Sync puts on the data register, one per handshake.
inline constexpr std::array<std::uint8_t, 2> SyncPatterns{0xAA, 0x55};

// Bytes to the PC: data bit 7 is the PC's handshake and status bit 7 the target's. Status bit 7
// high presents the low half of the byte, low presents the high half, each on status bits 3 to 6.
inline constexpr std::uint8_t ReceiveHandshake = 0x80;
inline constexpr std::uint8_t StatusNibble = 0x78;
inline constexpr int StatusNibbleShift = 3;

// The two halves in which a byte to the PC travels, low half first.
enum class THalf : std::uint8_t { Low, High };

// ---- Command protocol ---------------------------------------------------------------------------

// Every command is the header and one command byte, sent in one run.
inline constexpr std::array<std::uint8_t, 4> CommandHeader{'G', 'D', '6', 'E'};
inline constexpr int CommandLength = static_cast<int>(CommandHeader.size()) + 1;

// "P": y, x; the target answers PrintAcknowledge; then the text and EndOfText.
inline constexpr std::uint8_t PrintCommand = 'P';
inline constexpr int PrintParameterCount = 2;
inline constexpr std::uint8_t PrintAcknowledge = 0xA3;
inline constexpr std::uint8_t EndOfText = 0xFF;

// "R": address and count, each as a 32-bit big-endian number; the target answers ReadAcknowledge
// and then sends count bytes of its memory from address. Any other answer is a refusal.
inline constexpr std::uint8_t ReadCommand = 'R';
inline constexpr int ReadParameterCount = 8;
inline constexpr std::uint8_t ReadAcknowledge = 0xA0;
