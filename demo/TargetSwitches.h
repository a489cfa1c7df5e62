#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/TargetServer.h"
#include "protocol/WireProtocol.h"

// The demo's switches on the emulated target, without any toolkit: what each says in plain
// words, and what each sets in the target's faults. Both demos' target windows show these and
// set the faults through ApplySwitches.

// A Sync step whose wait the target can leave unanswered (0: none), and what the target then
// stops doing.
struct TSilentStep {
    int Step;
    std::string Words;
};
// The handshake's choices, the one without a fault first, in the words with which the command
// line tells a failed wait of Sync.
std::vector<TSilentStep> SilentStepChoices();

inline constexpr const char* TargetWindowTitle = "Emulated target";
inline constexpr const char* FaultsTitle = "The target";
inline constexpr const char* RefuseReadsWords = "sends no memory: refuses every read";
inline constexpr const char* RefusePrintsWords = "prints nothing: refuses every print";
inline constexpr const char* AnswerByteWords = "answering with byte";
inline constexpr const char* CountAfterReadWords = "counts $10 to $13 up after each read";

// The bytes that the target's program counts up where the switch asks: four of the first rows
// that a Read of the Read tab's first numbers shows, so that a second Read marks them changed.
inline constexpr std::array<std::uint16_t, 4> CountedAddresses{0x0010, 0x0011, 0x0012, 0x0013};

// The switches as the user has set them. At first each refusal is the other command's
// acknowledgement, the likeliest mix-up.
struct TTargetSwitches {
    int SilentAtSyncStep = 0;
    bool RefuseReads = false;
    std::uint8_t ReadAnswer = PrintAcknowledge;
    bool RefusePrints = false;
    std::uint8_t PrintAnswer = ReadAcknowledge;
    bool CountAfterRead = false;
};

// Sets the faults that the switches name in the target, a refusal's byte counting only while it
// refuses, and the bytes that its program counts up after each read (CountedAddresses, or none).
void ApplySwitches(const TTargetSwitches& switches, TTargetServer& target);

// The answer byte that a box starts with: `initial`, or the byte after it where that is the
// acknowledgement itself, which would be no fault at all.
std::uint8_t FirstAnswerByte(std::uint8_t acknowledgement, std::uint8_t initial);

// One row of the target's screen as its bytes.
std::string ScreenRowBytes(const TTargetServer& target, int y);
