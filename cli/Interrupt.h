#pragma once

// Catches Ctrl+C (SIGINT) and SIGTERM while it lives, so that a command that runs until the
// user ends it can end in order; the handlers before it come back afterwards.
class TInterruptCatch {
public:
    TInterruptCatch();
    ~TInterruptCatch();

    TInterruptCatch(const TInterruptCatch&) = delete;
    TInterruptCatch& operator=(const TInterruptCatch&) = delete;

    // Whether one of the signals came.
    bool Raised() const;
};
