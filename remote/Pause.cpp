#include "remote/Pause.h"

#include <thread>
#include <utility>

#include "link/LinkErrors.h"

void SleepMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TPause PauseWithinDeadline(std::chrono::steady_clock::time_point deadline, TPause sleep, TClockNow now)
{
    return [deadline, sleep = std::move(sleep), now = std::move(now)](int milliseconds) {
        // Whole milliseconds, rounded down: the pause never sleeps past the deadline.
        const auto left = std::chrono::floor<std::chrono::milliseconds>(deadline - now()).count();
        if (left >= milliseconds) {
            sleep(milliseconds);
            return;
        }
        if (left > 0)
            sleep(static_cast<int>(left));
        throw EPortDeadline();
    };
}
