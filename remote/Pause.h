#pragma once

#include <chrono>
#include <functional>

// The commands' pauses (10 ms after the print parameters, 500 ms after the read parameters) go
// through one function, so that a test can see them without waiting for them.
using TPause = std::function<void(int milliseconds)>;

// Sleeps the calling thread.
void SleepMilliseconds(int milliseconds);

// The clock that a deadline is read on; tests give their own.
using TClockNow = std::function<std::chrono::steady_clock::time_point()>;

// A pause that keeps the connection's deadline: `sleep` sleeps the pause, or only the time left
// before `deadline` where that is shorter, and a pause cut short then raises EPortDeadline, as
// the link's waits do once the deadline has passed.
TPause PauseWithinDeadline(std::chrono::steady_clock::time_point deadline, TPause sleep = SleepMilliseconds,
                           TClockNow now = std::chrono::steady_clock::now);
