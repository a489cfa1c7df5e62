#pragma once

#include <functional>

// The commands' pauses (10 ms after the print parameters, 500 ms after the read parameters) go
// through one function, so that a test can see them without waiting for them.
using TPause = std::function<void(int milliseconds)>;

// Sleeps the calling thread.
void SleepMilliseconds(int milliseconds);
