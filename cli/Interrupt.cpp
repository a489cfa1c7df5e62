#include "cli/Interrupt.h"

#include <csignal>
#if !defined(_WIN32)
#include <signal.h>
#endif

namespace {

// A lock-free atomic is safe in a signal handler, and on Windows, whose C runtime runs the
// handler on a thread of its own, it is seen by the thread that waits for the target.
std::atomic<bool> Interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int)
{
    Interrupted.store(true);
}

#if defined(_WIN32)
// Windows has no sigaction: the C runtime's signal() serves Ctrl+C and SIGTERM there, and sets
// the handling back to the default before it calls the handler, so each is caught once there too.
using THandler = void (*)(int);
THandler PreviousInterrupt = SIG_DFL;
THandler PreviousTerminate = SIG_DFL;
#else
struct sigaction PreviousInterrupt {};
struct sigaction PreviousTerminate {};
#endif

} // namespace

TInterruptCatch::TInterruptCatch()
{
    Interrupted = false;
#if defined(_WIN32)
    PreviousInterrupt = std::signal(SIGINT, OnInterrupt);
    PreviousTerminate = std::signal(SIGTERM, OnInterrupt);
#else
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // Once: a user whose command does not end at the first Ctrl+C ends it at the second.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &PreviousInterrupt);
    sigaction(SIGTERM, &action, &PreviousTerminate);
#endif
}

TInterruptCatch::~TInterruptCatch()
{
#if defined(_WIN32)
    std::signal(SIGINT, PreviousInterrupt);
    std::signal(SIGTERM, PreviousTerminate);
#else
    sigaction(SIGINT, &PreviousInterrupt, nullptr);
    sigaction(SIGTERM, &PreviousTerminate, nullptr);
#endif
}

bool TInterruptCatch::Raised() const
{
    return Interrupted.load();
}

const std::atomic<bool>& TInterruptCatch::Flag() const
{
    return Interrupted;
}

void RaiseInterrupt()
{
    Interrupted.store(true);
}
