#include "win32/WindowHandlers.h"

#include <windows.h>

#include "form/ErrorQueue.h"
#include "win32/ErrorDisplay.h"

namespace {

// The error display's box, over the active window.
void ShowMessageBox(const std::string& message)
{
    TErrorDisplay::ShowFailureBox(GetActiveWindow(), message);
}

TFailureDisplay Display = ShowMessageBox;
THandlerFailures Failures{[](const std::string& message) { Display(message); }};

} // namespace

void TWindowHandlers::Run(const std::function<void()>& handler)
{
    Failures.Run(handler);
}

void TWindowHandlers::SetFailureDisplay(TFailureDisplay display)
{
    Display = display ? std::move(display) : TFailureDisplay(ShowMessageBox);
}
