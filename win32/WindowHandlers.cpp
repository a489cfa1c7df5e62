#include "win32/WindowHandlers.h"

#include <windows.h>

#include <deque>
#include <exception>

#include "form/ErrorText.h"
#include "win32/Latin1.h"

namespace {

// The program file's name without its folder and extension.
std::wstring ProgramName()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    if (const auto slash = name.find_last_of(L"\\/"); slash != std::wstring::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find_last_of(L'.'); dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

void ShowMessageBox(const std::string& message)
{
    MessageBoxW(GetActiveWindow(), WideFromLatin1(message + ".").c_str(), ProgramName().c_str(), MB_OK | MB_ICONERROR);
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
