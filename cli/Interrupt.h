#pragma once

#include <atomic>

// Catches Ctrl+C (SIGINT; on Windows the console's Ctrl+C and Ctrl+Break, which the C runtime
// gives as SIGINT) and SIGTERM while it lives, so that a command that the user ends can end in
// order: its trace and the emulated target's memory kept, one line told, status 130. Each signal
// is caught once: a second one ends the program as it would without the catch. The handlers
// before it come back afterwards.
class TInterruptCatch {
public:
    TInterruptCatch();
    ~TInterruptCatch();

    TInterruptCatch(const TInterruptCatch&) = delete;
    TInterruptCatch& operator=(const TInterruptCatch&) = delete;

    // Whether one of the signals came.
    bool Raised() const;
    // The flag that a signal sets, for the link's waits (TTalk64::Interrupt).
    const std::atomic<bool>& Flag() const;
};

// Sets the flag as a signal would: for the tests, which cannot send a console's Ctrl+C to one
// program alone.
void RaiseInterrupt();
