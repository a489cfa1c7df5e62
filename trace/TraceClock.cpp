#include "trace/TraceClock.h"

#if defined(LPT_TRACE_COUNTER)
#include <cpuid.h>
#endif

namespace {

// Whether the processor says that its time-stamp counter runs at one rate in every power and
// frequency state ("invariant TSC", leaf 0x80000007, bit 8 of EDX).
bool CounterIsInvariant()
{
#if defined(LPT_TRACE_COUNTER)
    // __get_cpuid answers 0 where the processor has no such leaf.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0x80000007, &eax, &ebx, &ecx, &edx) == 0)
        return false;
    return (edx & (1u << 8)) != 0;
#else
    return false;
#endif
}

} // namespace

TTraceClock::TTraceClock() : UsesCounter(CounterIsInvariant())
{
    Read(StartTicks, StartTime);
    EndTicks = StartTicks;
    EndTime = StartTime;
}

void TTraceClock::Read(std::uint64_t& ticks, TMonotonic::time_point& time) const
{
    // The ticks halfway between two readings stand for the moment of the clock's reading.
    const std::uint64_t before = Ticks();
    time = TMonotonic::now();
    const std::uint64_t after = Ticks();
    ticks = before + (after - before) / 2;
}

void TTraceClock::Finish()
{
    if (IsFinished)
        return;
    Read(EndTicks, EndTime);
    IsFinished = true;
    // The nanoseconds of one tick: the counter's rate over the trace, taken from the monotonic
    // clock at both ends; the monotonic clock's own tick otherwise.
    const double spanNanoseconds =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(EndTime - StartTime).count());
    if (!UsesCounter)
        NanosecondsPerTick =
            static_cast<double>(TMonotonic::period::num) * 1e9 / static_cast<double>(TMonotonic::period::den);
    else if (EndTicks > StartTicks)
        NanosecondsPerTick = spanNanoseconds / static_cast<double>(EndTicks - StartTicks);
}

std::uint64_t TTraceClock::Nanoseconds(std::uint64_t ticks) const
{
    if (ticks <= StartTicks)
        return 0;
    return static_cast<std::uint64_t>(static_cast<double>(ticks - StartTicks) * NanosecondsPerTick + 0.5);
}
