#include "cli/Interrupt.h"

#include <csignal>
#include <signal.h>

namespace {

volatile std::sig_atomic_t Interrupted = 0;
struct sigaction PreviousInterrupt {};
struct sigaction PreviousTerminate {};

void OnInterrupt(int)
{
    Interrupted = 1;
}

} // namespace

TInterruptCatch::TInterruptCatch()
{
    Interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &PreviousInterrupt);
    sigaction(SIGTERM, &action, &PreviousTerminate);
}

TInterruptCatch::~TInterruptCatch()
{
    sigaction(SIGINT, &PreviousInterrupt, nullptr);
    sigaction(SIGTERM, &PreviousTerminate, nullptr);
}

bool TInterruptCatch::Raised() const
{
    return Interrupted != 0;
}
