#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/TerminalWrite.h"

// A one-line progress report of a read on a terminal: bytes done of all, the rate, and the time
// left, redrawn in place at most ten times a second and wiped at the end, so that nothing stays
// behind on success. Updates come from inside the byte loop, so they never wait for the
// terminal: one that cannot take a line at once (paused with Ctrl+S, say) misses the update.
class TProgressBar {
public:
    using TClock = std::chrono::steady_clock;

    // Draws on `terminal`.
    explicit TProgressBar(TTerminal terminal) : Terminal(terminal) {}
    ~TProgressBar() { Finish(); }

    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    // The bytes start to arrive: the rate counts from here.
    void Begin(TClock::time_point now = TClock::now())
    {
        Started = true;
        Start = now;
    }
    // `done` of `total` bytes have arrived, at `now`. Without Begin the first call starts the clock.
    void Update(std::int32_t done, std::int32_t total, TClock::time_point now = TClock::now());
    // Wipes the line, once: after the transfer, so this waits for the terminal where it must.
    void Finish();

    // The line as drawn: "  1536/34001 bytes  12.3 KiB/s  0:02 left".
    static std::string Line(std::int32_t done, std::int32_t total, double seconds);

private:
    TTerminal Terminal{};
    bool Started = false;
    bool Drawn = false;
    TClock::time_point Start;
    TClock::time_point LastDrawn;
    std::size_t DrawnWidth = 0;
};
