#include "win32/ErrorDisplay.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <vector>

#include "errors/ErrorText.h"
#include "win32/Latin1.h"
#include "win32/MessageBoxOver.h"

void TErrorDisplay::Show(const std::string& message)
{
    Box(Owner, Caption, WideFromLatin1(ErrorText(message)));
}

void TErrorDisplay::ReportNote(const std::string& note)
{
    // The box adds the full stop that a failure's message lacks.
    Report(note.ends_with('.') ? note.substr(0, note.size() - 1) : note);
}

void TErrorDisplay::ShowFailureBox(HWND owner, const std::string& message)
{
    ShowErrorBox(owner, ProgramName(), WideFromLatin1(ErrorText(message)));
}

int TErrorDisplay::RunProgram(const std::function<int()>& program)
{
    try {
        return program();
    } catch (...) {
        ShowFailureBox(nullptr, FailureMessage(std::current_exception()));
    }
    return EXIT_FAILURE;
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
    MessageBoxOver(owner, text, caption, MB_OK | MB_ICONERROR);
}
