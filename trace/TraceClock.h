#pragma once

#include <chrono>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define LPT_TRACE_COUNTER 1
#endif

// The clock of a port trace: the monotonic clock, read cheaply enough to stamp every access.
// Reading the monotonic clock itself costs several emulated port accesses, so where the
// processor's time-stamp counter runs at a constant rate the trace reads that instead, and
// converts its readings to the monotonic clock's nanoseconds with a reading of both at the
// trace's start and another at its end. Anywhere else it reads the monotonic clock.
class TTraceClock {
public:
    using TMonotonic = std::chrono::steady_clock;

    // Starts the trace's time: its nanosecond 0.
    TTraceClock();

    // The time now, in the clock's own ticks.
    std::uint64_t Ticks() const
    {
#if defined(LPT_TRACE_COUNTER)
        if (UsesCounter)
            return __rdtsc();
#endif
        return static_cast<std::uint64_t>(TMonotonic::now().time_since_epoch().count());
    }

    // Ends the trace's time, once; later calls change nothing.
    void Finish();

    // The nanoseconds from the start to `ticks`, and to the end: known once finished.
    std::uint64_t Nanoseconds(std::uint64_t ticks) const;
    std::uint64_t EndNanoseconds() const { return Nanoseconds(EndTicks); }

private:
    // A reading of the ticks and of the monotonic clock at one moment.
    void Read(std::uint64_t& ticks, TMonotonic::time_point& time) const;

    bool UsesCounter = false;
    bool IsFinished = false;
    std::uint64_t StartTicks = 0;
    std::uint64_t EndTicks = 0;
    TMonotonic::time_point StartTime;
    TMonotonic::time_point EndTime;
    double NanosecondsPerTick = 0;
};
