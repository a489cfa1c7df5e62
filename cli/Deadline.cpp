#include "cli/Deadline.h"

std::optional<std::chrono::steady_clock::time_point> DeadlineAfter(double seconds,
                                                                   std::chrono::steady_clock::time_point now)
{
    using TClock = std::chrono::steady_clock;
    const TClock::duration room = TClock::time_point::max() - now;
    // The wait in the clock's ticks, still as a double: converting it to the clock's integer is
    // defined only where it fits, so the room is compared first.
    const double ticks = std::chrono::duration<double, TClock::period>(std::chrono::duration<double>(seconds)).count();
    if (!(ticks < static_cast<double>(room.count())))
        return std::nullopt;
    // The room rounds on its way to a double: compare again once the wait is an integer.
    const TClock::duration wait(static_cast<TClock::rep>(ticks));
    if (wait >= room)
        return std::nullopt;
    return now + wait;
}
