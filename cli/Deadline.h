#pragma once

#include <chrono>
#include <optional>

// The time `seconds` (finite, above 0) after `now`, or none where that lies past the last time
// the clock can represent: such a deadline would never come.
std::optional<std::chrono::steady_clock::time_point> DeadlineAfter(double seconds,
                                                                   std::chrono::steady_clock::time_point now);
