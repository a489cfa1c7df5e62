#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "link/HardwarePort.h"
#include "link/LinkErrors.h"
#include "remote/Remote64.h"

namespace {

// These run real port instructions without a grant for the port: the processor faults, and the
// backend must turn exactly that fault into EPrivilege. Like a program, they install the fault
// handler before their first access.
class HardwarePortTest : public ::testing::Test {
protected:
    void SetUp() override { InstallPortFaultHandler(); }
};

using HardwarePortDeathTest = HardwarePortTest;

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
    if (remote.OpenPortDriver() == 0)
        GTEST_SKIP() << "this machine grants port access; a connection would drive a real port";
    EXPECT_THROW(remote.Connect(), EPrivilege);
}

TEST_F(HardwarePortDeathTest, OtherFaultsStillCrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::raise(SIGSEGV), "");
#if defined(__x86_64__) || defined(__i386__)
    // Another privileged instruction faults just like a port instruction, but is not ours.
    EXPECT_DEATH(asm volatile("hlt"), "");
#endif
}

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

// Asks for the ports as a connection does, and gives back what was granted.
void GrantAndRevoke()
{
    if (HardwarePort().GrantAccess(DefaultPortBase, 3) == 0)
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
