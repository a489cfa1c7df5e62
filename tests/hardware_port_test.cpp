#include <gtest/gtest.h>

#include <csignal>

#include "link/HardwarePort.h"
#include "link/LinkErrors.h"
#include "remote/Remote64.h"

namespace {

// These run real port instructions without a grant for the port: the processor faults, and the
// backend must turn exactly that fault into EPrivilege.

TEST(HardwarePort, AReadWithoutPermissionIsAPrivilegeError)
{
    try {
        HardwarePort().In(DefaultPortBase + 1);
        FAIL() << "the read should have faulted";
    } catch (const EPrivilege& error) {
        EXPECT_STREQ(error.what(), "Privileged instruction");
    }
}

TEST(HardwarePort, AWriteWithoutPermissionIsAPrivilegeError)
{
    EXPECT_THROW(HardwarePort().Out(DefaultPortBase, 0x00), EPrivilege);
    // The handler stays in place for later faults.
    EXPECT_THROW(HardwarePort().Out(DefaultPortBase + 2, 0x04), EPrivilege);
    EXPECT_THROW(HardwarePort().In(DefaultPortBase + 2), EPrivilege);
}

TEST(HardwarePort, AConnectionWithoutPermissionFailsAtTheFirstWriteOfSync)
{
    TRemote64 remote(HardwarePort());
    if (remote.OpenPortDriver() == 0)
        GTEST_SKIP() << "this machine grants port access; a connection would drive a real port";
    EXPECT_THROW(remote.Connect(), EPrivilege);
}

TEST(HardwarePortDeathTest, OtherFaultsStillCrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HardwarePort(); // the handler is installed
    EXPECT_DEATH(std::raise(SIGSEGV), "");
#if defined(__x86_64__) || defined(__i386__)
    // Another privileged instruction faults just like a port instruction, but is not ours.
    EXPECT_DEATH(asm volatile("hlt"), "");
#endif
}

} // namespace
