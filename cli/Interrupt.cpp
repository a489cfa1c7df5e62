#include "cli/Interrupt.h"

#include <csignal>
#if !defined(_WIN32)
#include <signal.h>
#endif

namespace {

volatile std::sig_atomic_t Interrupted = 0;

void OnInterrupt(int)
{
    Interrupted = 1;
}

#if defined(_WIN32)
// Windows has no sigaction: the C runtime's signal() serves Ctrl+C and SIGTERM there.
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
    Interrupted = 0;
#if defined(_WIN32)
    PreviousInterrupt = std::signal(SIGINT, OnInterrupt);
    PreviousTerminate = std::signal(SIGTERM, OnInterrupt);
#else
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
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
    return Interrupted != 0;
}
