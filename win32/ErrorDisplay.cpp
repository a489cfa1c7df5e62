#include "win32/ErrorDisplay.h"

#include <filesystem>
#include <vector>

#include "form/ErrorText.h"
#include "win32/Latin1.h"

void TErrorDisplay::Run(const std::function<void()>& handler)
{
    ++Depth;
    try {
        handler();
    } catch (...) {
        Add(std::current_exception());
    }
    --Depth;
    if (Depth == 0)
        ShowWaiting();
}

void TErrorDisplay::Add(const std::exception_ptr& failure)
{
    // Inside a handler: shown once the outermost one ends.
    Report(FailureMessage(failure));
}

void TErrorDisplay::Report(const std::string& message)
{
    Failures.Add(ErrorText(message));
    if (Depth == 0)
        ShowWaiting();
}

void TErrorDisplay::ShowWaiting()
{
    // The box runs a message loop of its own: the handlers it dispatches come back here, and their
    // failures wait in the queue until this box has closed.
    Failures.ShowWaiting([this](const std::string& text) {
        try {
            Box(Owner, Caption, WideFromLatin1(text));
        } catch (...) {
            // A display that fails has nothing left to show its own failure with.
        }
    });
}

std::wstring TErrorDisplay::ProgramName()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return L"lptremote";
        if (length < path.size())
            return std::filesystem::path(std::wstring(path.data(), length)).stem().wstring();
        path.resize(path.size() * 2);
    }
}

void TErrorDisplay::ShowErrorBox(HWND owner, const std::wstring& caption, const std::wstring& text)
{
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}
