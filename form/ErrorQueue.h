#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// The failures that wait for the error display, which shows one at a time. A display that stays
// on screen (a modal message box) runs an event loop of its own, whose events may fail too; a
// handler that fails on every event (a paint, say) would otherwise put a box over a box without
// end. A failure that arrives while one is on screen waits for it to close, and one whose text
// equals the text on screen, or that of one already waiting, is dropped: the user has it before
// them already.
class TErrorQueue {
public:
    // A failure, by the text that tells it (its message, or the display's text of it).
    void Add(std::string text);
    // The text to show next, which is on screen from then on; nothing while one is on screen or
    // none waits.
    std::optional<std::string> Next();
    // The text on screen has been closed.
    void Closed() { OnScreen.reset(); }

    // Shows the texts that wait through `show`, one after the other, each on screen until `show`
    // returns or fails (a failure of `show` ends the loop and goes on to the caller). Nothing
    // while one is on screen already: a `show` that runs an event loop of its own comes back here
    // from the handlers of that loop, whose failures then wait for it.
    void ShowWaiting(const std::function<void(const std::string& text)>& show);

    bool Showing() const { return OnScreen.has_value(); }
    std::size_t WaitingCount() const { return Waiting.size(); }

private:
    std::optional<std::string> OnScreen;
    std::deque<std::string> Waiting;
};

// The error display's way with handlers that run inside one another, where a skin guards each
// way into them itself (the Win32 window's procedures, and a box's own message loop that
// dispatches more): a failure of any of them waits in the queue until the outermost has ended,
// and is then shown through `show`, by the queue's rules. A failure of `show` itself is dropped:
// the display has nothing left to show it with, and it must not leave through the system's
// frames.
class THandlerFailures {
public:
    explicit THandlerFailures(std::function<void(const std::string& message)> show) : Show(std::move(show)) {}

    // Runs a handler; its failure, by its message (FailureMessage), is shown once the outermost
    // handler run here has ended.
    void Run(const std::function<void()>& handler);
    // A failure that reached the display another way, shown as one of a handler run here: at
    // once outside every handler, else once the outermost has ended.
    void Report(std::string message);

private:
    void ShowWaiting();

    std::function<void(const std::string& message)> Show;
    int Depth = 0;
    TErrorQueue Failures;
};
