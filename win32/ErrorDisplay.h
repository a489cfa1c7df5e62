#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "form/ErrorQueue.h"

// Shows one failure over a window: the box's caption and its text.
using TErrorBox = std::function<void(HWND owner, const std::wstring& caption, const std::wstring& text)>;

// The Win32 window's error display: every failure of a handler is shown once the outermost
// handler of the message has ended, in a modal box with the program's name as caption, the
// message and a full stop, and one OK button; after it the window goes on as before. One failure
// is on screen at a time (THandlerFailures): the failures of the messages that the box's own loop
// dispatches wait for it to close. Handlers throw; no exception leaves through the system's
// frames.
class TErrorDisplay {
public:
    TErrorDisplay() = default;
    TErrorDisplay(const TErrorDisplay&) = delete;
    TErrorDisplay& operator=(const TErrorDisplay&) = delete;

    // Runs a handler; its failure is shown when the outermost handler ends.
    void Run(const std::function<void()>& handler) { Failures.Run(handler); }
    // Shows a failure that another way into the handlers took, as one of its own.
    void Report(const std::string& message) { Failures.Report(message); }
    // A note beside what a handler did, shown as a failure is, in the same box and queue, with
    // its own text, which ends with its full stop already.
    void ReportNote(const std::string& note);
    // The display's way into the handlers, for the window's own controls (the grids' windows)
    // that run handlers from their own messages: their failures wait and show as the window's.
    THandlerFailures& Handlers() { return Failures; }

    // The window that the boxes stand over.
    HWND Owner = nullptr;
    // The program file's name without its suffix.
    std::wstring Caption = ProgramName();
    // Tests replace the message box with a recorder.
    TErrorBox Box = ShowErrorBox;

    static std::wstring ProgramName();
    // A modal box with the error icon and one OK button, centred over its owner.
    static void ShowErrorBox(HWND owner, const std::wstring& caption, const std::wstring& text);
    // A failure's box as every box of the program shows one: the program's name as caption, the
    // message and a full stop (ErrorText) as text. For the failures that come before the window
    // or outside it, which no display of a window's shows.
    static void ShowFailureBox(HWND owner, const std::string& message);
    // Runs a program's body and gives its exit status: a failure that leaves it (a window that
    // could not be made) shows in a failure box without an owner, and the status is then
    // EXIT_FAILURE. So no exception ends the program unseen.
    static int RunProgram(const std::function<int()>& program);

private:
    void Show(const std::string& message);

    THandlerFailures Failures{[this](const std::string& message) { Show(message); }};
};
