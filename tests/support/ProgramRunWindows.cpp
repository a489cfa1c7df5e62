#include "support/ProgramRun.h"

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>
#include <windows.h>

namespace {

// How long a program may run before the test ends it.
constexpr DWORD RunBoundMilliseconds = 120000;

// How often a program is started where the system lost it before it ran.
constexpr int StartTries = 3;

// A narrow text of the system's code page as UTF-16: the C runtime of the child turns it back
// into the same bytes for its argv.
std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// One argument as the C runtime splits a command line: quoted where it is empty or holds a blank
// or a quote, each quote after an odd number of backslashes, and the backslashes before a quote
// (the closing one too) doubled.
std::wstring Quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    for (auto c = argument.begin();; ++c) {
        std::size_t backslashes = 0;
        for (; c != argument.end() && *c == L'\\'; ++c)
            ++backslashes;
        if (c == argument.end()) {
            quoted.append(2 * backslashes, L'\\');
            break;
        }
        quoted.append(*c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted += *c;
    }
    return quoted + L'"';
}

// Reads a pipe's end until the child has closed it.
void Drain(HANDLE end, std::string& bytes)
{
    char chunk[4096];
    DWORD length = 0;
    while (ReadFile(end, chunk, sizeof chunk, &length, nullptr) && length > 0)
        bytes.append(chunk, length);
}

// A pipe whose write end the child inherits and whose read end the test keeps.
struct TPipe {
    HANDLE Read = INVALID_HANDLE_VALUE;
    HANDLE Write = INVALID_HANDLE_VALUE;

    TPipe()
    {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(&Read, &Write, &inherited, 0) || !SetHandleInformation(Read, HANDLE_FLAG_INHERIT, 0))
            throw std::runtime_error("cannot make a pipe for the program");
    }
    ~TPipe()
    {
        CloseHandle(Read);
        CloseWrite();
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;

    void CloseWrite()
    {
        if (Write != INVALID_HANDLE_VALUE)
            CloseHandle(Write);
        Write = INVALID_HANDLE_VALUE;
    }
};

} // namespace

int TRun::Exit() const
{
    return Status;
}

TRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, TStream out, TStream err)
{
    if (out != TStream::Pipe || err != TStream::Pipe)
        throw std::invalid_argument("on Windows a program's output goes to pipes only");
    TPipe outPipe, errPipe;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE input =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outPipe.Write;
    startup.hStdError = errPipe.Write;

    const std::wstring path = Wide(program);
    std::wstring commandLine = Quoted(path);
    for (const std::string& argument : arguments)
        commandLine += L' ' + Quoted(Wide(argument));
    PROCESS_INFORMATION process{};
    // No console of its own: a console program started without one would get a new window.
    // Wine now and then loses a new process before any of its code has run, and answers
    // ERROR_INTERNAL_ERROR: that start alone is tried again, at most twice, and each retry is
    // told on standard error, where wine-run (cmake/) finds it for the list at the end of the run.
    BOOL started = FALSE;
    DWORD error = ERROR_SUCCESS;
    for (int start = 1; start <= StartTries; ++start) {
        started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                 nullptr, &startup, &process);
        error = started ? ERROR_SUCCESS : GetLastError();
        if (started || error != ERROR_INTERNAL_ERROR || start == StartTries)
            break;
        std::fprintf(stderr, "retry: cannot start %s: error %lu, the new process was lost; starting it again (%d of %d)\n",
                     program.c_str(), static_cast<unsigned long>(error), start + 1, StartTries);
    }
    CloseHandle(input);
    // Only the child holds the write ends now, so that the reads end when it does.
    outPipe.CloseWrite();
    errPipe.CloseWrite();
    if (!started)
        throw std::runtime_error("cannot start " + program + ": error " + std::to_string(error));

    TRun run;
    std::thread errReader(Drain, errPipe.Read, std::ref(run.Err));
    std::thread outReader(Drain, outPipe.Read, std::ref(run.Out));
    DWORD status = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, RunBoundMilliseconds) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, status);
    else if (!GetExitCodeProcess(process.hProcess, &status))
        status = static_cast<DWORD>(-1);
    outReader.join();
    errReader.join();
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.Status = static_cast<int>(status);
    return run;
}
