#pragma once

#include <array>

// The steps of Sync (of its thirteen) at which the PC waits for the target, each with what a
// target does in plain words when that wait is never answered. A level is the answer line's on
// the connector (SelectIn, pin 17, the inverse of control bit 3), as a meter shows it. The demo's switches offer these
// silences and the command line tells a failed wait of Sync with them, so the two say the same.
struct TSyncWait {
    int Step;
    const char* Silence;
};

inline constexpr std::array<TSyncWait, 5> SyncWaits{{
    {3, "keeps its answer line low before the handshake"},
    {6, "never answers the first pattern, 0xAA"},
    {8, "takes 0xAA but never raises its answer line again"},
    {11, "never answers the second pattern, 0x55"},
    {13, "takes 0x55 but never raises its answer line again"},
}};

// The step of Sync's first wait, for the answer bit to be clear before the handshake; then the
// steps of each pattern's handshake: the PC waits for the answer bit to be set at the first and
// clear again at the second. The first pattern's are steps 6 and 8, the second's 5 steps later.
inline constexpr int FirstSyncStep = 3;
inline constexpr int PatternAnswerStep = 6;
inline constexpr int PatternReleaseStep = 8;
inline constexpr int StepsPerPattern = 5;

// The wait of Sync at `step`, or none where Sync does not wait at that step.
constexpr const TSyncWait* SyncWaitAt(int step)
{
    for (const TSyncWait& wait : SyncWaits) {
        if (wait.Step == step)
            return &wait;
    }
    return nullptr;
}
