// lptremote.exe as a whole, started as a user starts it, under Wine on a virtual X server: it takes
// its parallel port from LPTREMOTE_PORT_BASE. A base that it refuses shows one box that says why,
// in the Linux window's words and a full stop with the program's name as caption, and once the box is answered the
// program ends with a failure, its window never made. The test reads the box from outside the
// program, as a user sees it, and answers it.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "errors/ErrorText.h"
#include "port/ParallelPorts.h"
#include "support/CaseTables.h"
#include "support/NextDialog.h"
#include "support/PortChoiceTexts.h"
#include "support/ProgramRun.h"

namespace {

using ::PrintTo;

constexpr const char* WindowProgramPath = LPT_WINDOW_PROGRAM;
// The class of the tool's window, as win32/Form1Win.cpp registers it, and the message box's.
constexpr const wchar_t* ToolWindowClass = L"LptRemoteForm1";
constexpr const wchar_t* DialogClass = L"#32770";
// How long the test waits at most for the program to reach a point.
constexpr auto Patience = std::chrono::seconds(30);

// An ASCII text as the wide API takes it.
std::wstring Wide(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window)
{
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return {text.data(), static_cast<std::size_t>(length)};
}

// The window program, started with PortBaseVariable set to `base`, or without it; ended at the
// test's end if it has not ended by itself.
class TWindowProgram {
public:
    explicit TWindowProgram(const std::optional<std::string>& base)
    {
        // The child inherits the test's environment, which holds the variable only while it starts.
        const std::wstring name = Wide(PortBaseVariable);
        SetEnvironmentVariableW(name.c_str(), base ? Wide(*base).c_str() : nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const std::wstring path = Wide(WindowProgramPath);
        std::wstring commandLine = L"\"" + path + L"\"";
        const BOOL started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                            nullptr, &startup, &Process);
        SetEnvironmentVariableW(name.c_str(), nullptr);
        if (!started)
            throw std::runtime_error("cannot start " + std::string(WindowProgramPath) + ": error "
                                     + std::to_string(GetLastError()));
    }
    ~TWindowProgram()
    {
        if (!Ended(0)) {
            TerminateProcess(Process.hProcess, 255);
            WaitForSingleObject(Process.hProcess, INFINITE);
        }
        CloseHandle(Process.hThread);
        CloseHandle(Process.hProcess);
    }
    TWindowProgram(const TWindowProgram&) = delete;
    TWindowProgram& operator=(const TWindowProgram&) = delete;

    // The program's top-level window of the class `className` once it is shown, made whole (a
    // dialog shows itself after it has taken its texts); null where the program has ended or the
    // test's patience has run out first.
    HWND WaitForShownWindow(const wchar_t* className) const
    {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        for (;;) {
            HWND window = WindowOfClass(className);
            if (window != nullptr && IsWindowVisible(window))
                return window;
            if (Ended(0) || std::chrono::steady_clock::now() >= deadline)
                return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The program's top-level window of the class `className` now, or null.
    HWND WindowOfClass(const wchar_t* className) const
    {
        TSearch search{Process.dwProcessId, className};
        EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
        return search.Found;
    }

    // Whether the program ends within `milliseconds`.
    bool Ended(DWORD milliseconds) const
    {
        return WaitForSingleObject(Process.hProcess, milliseconds) == WAIT_OBJECT_0;
    }

    // Its exit status, once it has ended.
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(Process.hProcess, &code);
        return code;
    }

private:
    struct TSearch {
        DWORD Process;
        const wchar_t* ClassName;
        HWND Found = nullptr;
    };

    // EnumWindows's callback: a function of the system's calling convention, which on 32-bit
    // Windows no lambda converts to.
    static BOOL CALLBACK CheckWindow(HWND window, LPARAM parameter)
    {
        auto& wanted = *reinterpret_cast<TSearch*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != wanted.Process || ClassOf(window) != wanted.ClassName)
            return TRUE;
        wanted.Found = window;
        return FALSE;
    }

    PROCESS_INFORMATION Process{};
};

constexpr DWORD EndPatience = 30000;

struct TRefusalCase {
    std::string Name;
    std::string Base;
    std::string Message;
};

class Win32WindowProgramRefusal : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(Win32WindowProgramRefusal, SaysWhyInABoxAndEndsWithAFailureWithoutItsWindow)
{
    TWindowProgram program(GetParam().Base);
    HWND box = program.WaitForShownWindow(DialogClass);
    ASSERT_NE(box, nullptr) << "no box; the program " << (program.Ended(0) ? "ended" : "runs on");
    EXPECT_EQ(TextOf(box), L"lptremote");
    // As every failure's box: the message and a full stop.
    EXPECT_EQ(MessageBoxText(box), Wide(ErrorText(GetParam().Message)));
    EXPECT_EQ(program.WindowOfClass(ToolWindowClass), nullptr) << "the tool's window is made";

    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(program.Ended(EndPatience)) << "the program runs on after its box";
    EXPECT_EQ(program.ExitCode(), static_cast<DWORD>(EXIT_FAILURE));
}

INSTANTIATE_TEST_SUITE_P(
    Bases, Win32WindowProgramRefusal,
    ::testing::Values(TRefusalCase{"ASerialPort", "0x3F8", MachinesPortChoice(0x3F8)},
                      TRefusalCase{"ACardThatWindowsDoesNotList", "$D000", MachinesPortChoice(0xD000)},
                      TRefusalCase{"HexadecimalWithoutItsMark", "3F8", NoPortBase("3F8")},
                      TRefusalCase{"SetButEmpty", "", NoPortBase("")},
                      TRefusalCase{"TheSystemBoards", "0", SystemBoardsPorts("0x0")}),
    CaseName);

// A legacy base, or none, opens the tool's window and no box; closed, it ends well.
// The help and the version go to standard output (a pipe here), with no window and no box: a box
// would hold the program until the test's bound.
TEST(Win32WindowProgram, AnswersItsHelpAndVersionWithoutAWindow)
{
    const TRun help = RunProgram(WindowProgramPath, {"--help"});
    EXPECT_EQ(help.Exit(), 0) << help.Err;
    EXPECT_EQ(help.Out.rfind("Usage: lptremote.exe\n", 0), 0u) << help.Out;
    const TRun version = RunProgram(WindowProgramPath, {"--version"});
    EXPECT_EQ(version.Exit(), 0) << version.Err;
    EXPECT_EQ(version.Out.rfind("lptremote ", 0), 0u) << version.Out;
}

TEST(Win32WindowProgram, OpensItsWindowOnALegacyBaseOrWithoutTheVariable)
{
    for (const std::optional<std::string>& base : {std::optional<std::string>("0x278"), std::optional<std::string>()}) {
        const std::string named = base ? *base : "no variable";
        TWindowProgram program(base);
        HWND window = program.WaitForShownWindow(ToolWindowClass);
        ASSERT_NE(window, nullptr) << named << ": no window; the program " << (program.Ended(0) ? "ended" : "runs on");
        EXPECT_EQ(program.WindowOfClass(DialogClass), nullptr) << named << ": a box opened";
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.Ended(EndPatience)) << named << ": the program runs on after its window closed";
        EXPECT_EQ(program.ExitCode(), static_cast<DWORD>(EXIT_SUCCESS)) << named;
    }
}

} // namespace
