#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "port/HardwarePort.h"
#include "link/LinkErrors.h"
#include "remote/Remote64.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// These run real port instructions without a grant for the port: the processor faults, and the
// backend must turn exactly that fault into EPrivilege. Like a program, they install the fault
// handler before their first access.
class HardwarePortTest : public ::testing::Test {
protected:
    void SetUp() override { InstallPortFaultHandler(); }
};

#if defined(_WIN32)
// The last filter of an unhandled exception: the process ends with the fault's code.
LONG WINAPI EndTheProcess(EXCEPTION_POINTERS*)
{
    return EXCEPTION_EXECUTE_HANDLER;
}
#endif

// A fault that is not the backend's ends the process as an unhandled exception does. On Windows
// the child of a death test ends at once with the fault's code, without Wine's debugger, which
// would otherwise attach to write a backtrace first and, on a loaded machine, can hang there.
class HardwarePortDeathTest : public HardwarePortTest {
protected:
    void SetUp() override
    {
        HardwarePortTest::SetUp();
#if defined(_WIN32)
        SetUnhandledExceptionFilter(EndTheProcess);
#endif
    }
};

// Whether an answer of OpenPortDriver obtained the ports: ioperm's 0 on Linux, a handle other
// than INVALID_HANDLE_VALUE on Windows.
bool Granted(int answer)
{
#if defined(_WIN32)
    return answer != -1;
#else
    return answer == 0;
#endif
}

TEST_F(HardwarePortTest, AReadWithoutPermissionIsAPrivilegeError)
{
    try {
        HardwarePort().In(DefaultPortBase + 1);
        FAIL() << "the read should have faulted";
    } catch (const EPrivilege& error) {
        EXPECT_STREQ(error.what(), "Privileged instruction");
    }
}

TEST_F(HardwarePortTest, AWriteWithoutPermissionIsAPrivilegeError)
{
    EXPECT_THROW(HardwarePort().Out(DefaultPortBase, 0x00), EPrivilege);
    // The handler stays in place for later faults.
    EXPECT_THROW(HardwarePort().Out(DefaultPortBase + 2, 0x04), EPrivilege);
    EXPECT_THROW(HardwarePort().In(DefaultPortBase + 2), EPrivilege);
}

TEST_F(HardwarePortTest, AConnectionWithoutPermissionFailsAtTheFirstWriteOfSync)
{
    TRemote64 remote(HardwarePort());
    const int answer = remote.OpenPortDriver();
    if (Granted(answer))
        GTEST_SKIP() << "this machine grants port access; a connection would drive a real port";
#if defined(_WIN32)
    // The device is missing and that is not reported: the answer is INVALID_HANDLE_VALUE.
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
#endif
    EXPECT_THROW(remote.Connect(), EPrivilege);
}

#if defined(__x86_64__) || defined(__i386__)

// Faults that are not those of the backend's two instructions, each of which must still end the
// process.
void PortReadOfItsOwn()
{
    std::uint8_t value = 0;
    const std::uint16_t port = DefaultPortBase + 1;
    asm volatile("inb %%dx, %%al" : "=a"(value) : "d"(port));
}

void Halt()
{
    asm volatile("hlt");
}

#endif

TEST_F(HardwarePortDeathTest, OtherFaultsStillCrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(_WIN32)
    // The exception code alone does not make a fault ours: its address must be one of ours too.
    EXPECT_DEATH(RaiseException(EXCEPTION_PRIV_INSTRUCTION, 0, 0, nullptr), "");
#else
    EXPECT_DEATH(std::raise(SIGSEGV), "");
#endif
#if defined(__x86_64__) || defined(__i386__)
    // The same port instruction elsewhere, and another privileged instruction, fault just like
    // the backend's own, but are not its own.
    EXPECT_DEATH(PortReadOfItsOwn(), "");
    EXPECT_DEATH(Halt(), "");
#endif
}

#if defined(_WIN32)

// ---- The port device ----------------------------------------------------------------------------

bool HandleIsOpen(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != 0;
}

// "NUL" opens on every Windows, as the port device does where its driver is installed.
TEST_F(HardwarePortTest, ReleaseClosesTheDeviceThatOpenPortDriverOpened)
{
    THardwarePort port("NUL");
    HANDLE device = INVALID_HANDLE_VALUE;
    {
        TRemote64 remote(port);
        const int answer = remote.OpenPortDriver();
        ASSERT_NE(answer, -1);
        device = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(answer));
        EXPECT_TRUE(HandleIsOpen(device));
    }
    EXPECT_FALSE(HandleIsOpen(device));
}

TEST_F(HardwarePortTest, ARefusedOpenClosesNothingAtRelease)
{
    THardwarePort port("\\.\no-such-port-device");
    const HANDLE other = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(other, nullptr);
    {
        TRemote64 remote(port);
        EXPECT_EQ(remote.OpenPortDriver(), -1);
    }
    EXPECT_TRUE(HandleIsOpen(other));
    CloseHandle(other);
}

// A death test runs in a process of its own that starts afresh, where no handler is installed.
TEST(PortFaultHandlerDeathTest, WithoutItAConnectionIsRefusedBeforeAnyPortInstruction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto connect = [] {
        TRemote64 remote(HardwarePort());
        try {
            remote.OpenPortDriver();
        } catch (const std::logic_error& error) {
            std::fputs(error.what(), stderr);
            std::exit(3);
        }
        std::exit(0);
    };
    EXPECT_EXIT(connect(), ::testing::ExitedWithCode(3), "call InstallPortFaultHandler");
}

#endif

// ---- The fault handler's place ----------------------------------------------------------------

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))

// Sets another SIGSEGV action for the test's length and then puts back the one it found.
class TSegvActionOverride {
public:
    explicit TSegvActionOverride(const struct sigaction& action) { sigaction(SIGSEGV, &action, &Saved); }
    ~TSegvActionOverride() { sigaction(SIGSEGV, &Saved, nullptr); }

    TSegvActionOverride(const TSegvActionOverride&) = delete;
    TSegvActionOverride& operator=(const TSegvActionOverride&) = delete;

private:
    struct sigaction Saved {};
};

struct sigaction DefaultAction()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    return action;
}

void OtherHandler(int, siginfo_t*, void*) {}
void OtherPlainHandler(int) {}

struct sigaction OtherAction(bool withInfo)
{
    struct sigaction action {};
    if (withInfo) {
        action.sa_sigaction = OtherHandler;
        action.sa_flags = SA_SIGINFO;
    } else {
        action.sa_handler = OtherPlainHandler;
    }
    sigemptyset(&action.sa_mask);
    return action;
}

// Asks for the ports as a connection does, and gives the grant back.
void GrantAndRevoke()
{
    HardwarePort().GrantAccess(DefaultPortBase, 3);
    HardwarePort().RevokeAccess(DefaultPortBase, 3);
}

TEST(PortFaultHandler, WithoutItAConnectionIsRefusedBeforeAnyPortInstruction)
{
    // The default action, as in a program that never installed the handler (or that a test run
    // before this one in the same process did install): a port instruction would end the process.
    const TSegvActionOverride noHandler(DefaultAction());
    TRemote64 remote(HardwarePort());
    try {
        remote.OpenPortDriver();
        FAIL() << "the connection should have been refused";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), FaultHandlerMissingMessage);
    }
}

TEST(PortFaultHandler, AHandlerInstalledOverItIsNoticed)
{
    InstallPortFaultHandler();
    ASSERT_NO_THROW(GrantAndRevoke());
    for (bool withInfo : {true, false}) {
        const TSegvActionOverride other(OtherAction(withInfo));
        EXPECT_THROW(GrantAndRevoke(), std::logic_error) << (withInfo ? "with" : "without") << " siginfo";
        // Installing again does not undo the other handler.
        InstallPortFaultHandler();
        EXPECT_THROW(GrantAndRevoke(), std::logic_error);
    }
    // With the handler back in place, connections go on as before.
    EXPECT_NO_THROW(GrantAndRevoke());
    EXPECT_THROW(HardwarePort().In(DefaultPortBase + 1), EPrivilege);
}

#endif

} // namespace
