#pragma once

#include <functional>
#include <string>

// Shows one failure of a handler, given its message.
using TFailureDisplay = std::function<void(const std::string& message)>;

// The way from a window procedure into our handlers. No exception may unwind through the
// system's frames between the message loop and a window procedure (they are not built for it,
// and a 32-bit program would end there), so every call from a message into the logic runs
// through Run: a failure is taken there, on our side of those frames, and shown by the
// program's failure display once the outermost handler is done, after which the window goes
// on as before. The failures are shown by the error display's rules (THandlerFailures): one at
// a time, in the order they happened, but for one equal to a failure on screen or waiting.
// Handlers throw; they do not catch.
class TWindowHandlers {
public:
    static void Run(const std::function<void()>& handler);

    // The program's display of a failure; tests replace it with a recorder. Until one is set, a
    // failure shows in a message box with the program's name as its caption, the message and a
    // full stop, and one OK button.
    static void SetFailureDisplay(TFailureDisplay display);
};
