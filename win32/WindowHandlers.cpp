#include "win32/WindowHandlers.h"

#include <windows.h>

#include <deque>
#include <exception>

#include "form/ErrorText.h"
#include "win32/ErrorDisplay.h"
#include "win32/Latin1.h"

namespace {

// The error display's box, over the active window.
void ShowMessageBox(const std::string& message)
{
    TErrorDisplay::ShowErrorBox(GetActiveWindow(), TErrorDisplay::ProgramName(), WideFromLatin1(ErrorText(message)));
}

TFailureDisplay Display = ShowMessageBox;
int Depth = 0;
// Failures of handlers that ran inside the outermost one, not yet shown.
std::deque<std::string> Pending;

} // namespace

void TWindowHandlers::Run(const std::function<void()>& handler)
{
    ++Depth;
    try {
        handler();
    } catch (...) {
        Pending.push_back(FailureMessage(std::current_exception()));
    }
    --Depth;
    // A box shown here runs a message loop of its own, whose handlers may fail too: each waits
    // in the list for its turn.
    while (Depth == 0 && !Pending.empty()) {
        const std::string message = Pending.front();
        Pending.pop_front();
        ++Depth;
        Display(message);
        --Depth;
    }
}

void TWindowHandlers::SetFailureDisplay(TFailureDisplay display)
{
    Display = display ? std::move(display) : TFailureDisplay(ShowMessageBox);
}
