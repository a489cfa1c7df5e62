#include "program/ProgramQuestions.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#endif

#ifndef LPT_VERSION
#define LPT_VERSION "0"
#endif

TProgramQuestion ProgramQuestion(const char* const* arguments)
{
    if (arguments == nullptr || arguments[0] == nullptr || arguments[1] == nullptr || arguments[2] != nullptr)
        return TProgramQuestion::None;
    const std::string_view only(arguments[1]);
    if (only == "--help")
        return TProgramQuestion::Help;
    if (only == "--version")
        return TProgramQuestion::Version;
    return TProgramQuestion::None;
}

std::string ProgramAnswer(TProgramQuestion question, std::string_view name, std::string_view help)
{
    if (question == TProgramQuestion::Help)
        return std::string(help);
    if (question == TProgramQuestion::Version)
        return std::string(name) + " " + LPT_VERSION + "\n";
    return {};
}

#if defined(_WIN32)

namespace {

// Whether `handle` leads somewhere: a window program started without redirection has none.
bool Usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

int AnswerProgramQuestion(TProgramQuestion question, std::string_view name, std::string_view help)
{
    const std::string answer = ProgramAnswer(question, name, help);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    bool opened = false;
    if (!Usable(out) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                          nullptr);
        opened = out != INVALID_HANDLE_VALUE;
    }
    DWORD written = 0;
    // The answers are ASCII, which a console shows in any of its code pages.
    const bool wrote = Usable(out) && WriteFile(out, answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr)
                       && written == answer.size();
    if (opened)
        CloseHandle(out);
    return wrote ? 0 : 1;
}

TProgramQuestion ProcessProgramQuestion()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return TProgramQuestion::None;
    // Only the two ASCII options matter: any other character makes no question.
    std::string only;
    if (count == 2) {
        for (const wchar_t* c = wide[1]; *c != L'\0'; ++c)
            only += *c < 0x80 ? static_cast<char>(*c) : '?';
    }
    LocalFree(wide);
    const char* const arguments[] = {"", count == 2 ? only.c_str() : nullptr, nullptr};
    return ProgramQuestion(arguments);
}

#else

int AnswerProgramQuestion(TProgramQuestion question, std::string_view name, std::string_view help)
{
    const std::string answer = ProgramAnswer(question, name, help);
    const bool wrote = std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size();
    return wrote && std::fflush(stdout) == 0 ? 0 : 1;
}

#endif
