#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "support/CaseTables.h"
#include "support/Caller.h"
#include "support/KernelList.h"
#include "support/PortChoiceTexts.h"
#include "support/PortRequestWatch.h"
#include "support/ProcTree.h"
#include "support/TempFolder.h"

// lptremote-cli's privileged start as the program is built, run by an ordinary caller (uid 65534)
// and watched: each request for the ports waits for the test, which looks at the process in
// /proc meanwhile (support/PortRequestWatch.h).

namespace {

namespace fs = std::filesystem;

using ::PrintTo;

constexpr const char* CliPath = LPT_CLI_PROGRAM;

constexpr int PortRefused = 3;
constexpr int BadArgument = 2;

int ExitStatus(const TChildRun& run)
{
    return WIFEXITED(run.Status) ? WEXITSTATUS(run.Status) : -1;
}

class CliPrivilege : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MayPlayTheCaller())
            GTEST_SKIP() << "playing an ordinary caller (uid 65534) needs root";
        if (const std::string why = TPortRequestWatch::WhyUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        if (const std::string why = WhyNobodyCannotRun(CliPath); !why.empty())
            GTEST_SKIP() << why;
    }

    // Runs the program with `arguments` as the ordinary caller, outside the port group and without
    // a capability, watched by `watch`; with the test's own list of parallel ports in place of
    // the kernel's where `procRoot` names one.
    static TChildRun Run(const std::vector<std::string>& arguments, TPortRequestWatch& watch,
                         const fs::path& procRoot = {})
    {
        std::vector<std::string> argv{CliPath};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        TChildSteps steps{.AsCaller = [&watch] { watch.InstallInChild(); }};
        if (!procRoot.empty())
            steps.AsRoot = [&procRoot] { ShowKernelList(procRoot); };
        return ExecuteAs(TCaller{.Groups = {NoGroup}}, CliPath, argv, {}, steps);
    }
};

// While it asks for the ports, no process of the same user may trace it: its /proc entries are
// root's, though it runs as the caller.
TEST_F(CliPrivilege, IsNonDumpableWhenItAsksForThePorts)
{
    TPortRequestWatch watch;
    const TChildRun run = Run({"read", "0", "1"}, watch);
    // The kernel's answer leaves the port ungranted, which the read then meets.
    EXPECT_EQ(ExitStatus(run), PortRefused) << run.Errors;
    // The privileged start asks first; the command's port driver asks again as it opens.
    const std::vector<TPortRequestSeen> requests = watch.Requests();
    ASSERT_FALSE(requests.empty()) << run.Errors;
    for (const TPortRequestSeen& request : requests) {
        EXPECT_EQ(request.Call, "ioperm");
        EXPECT_EQ(request.User, std::to_string(Nobody));
        EXPECT_EQ(request.MemoryOwner, 0u) << "the process was dumpable as it asked";
    }
}

struct TDemoCase {
    const char* Name;
    std::vector<std::string> Arguments;
    bool Asks;
    int Exit;
};

class CliDemoPort : public CliPrivilege, public ::testing::WithParamInterface<TDemoCase> {};

// The emulated target needs no port: with --demo before a "--" the program asks for none.
TEST_P(CliDemoPort, IsAskedForOnlyWhereTheCommandRunsOnThePort)
{
    TPortRequestWatch watch;
    const TChildRun run = Run(GetParam().Arguments, watch);
    EXPECT_EQ(ExitStatus(run), GetParam().Exit) << run.Errors;
    EXPECT_EQ(!watch.Requests().empty(), GetParam().Asks);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliDemoPort,
    ::testing::Values(TDemoCase{"TheDemoFirst", {"--demo", "--no-pauses", "read", "0", "1"}, false, 0},
                      TDemoCase{"TheDemoAfterTheCommand", {"read", "0", "1", "--demo", "--no-pauses"}, false, 0},
                      TDemoCase{"TheDemoWithAPort", {"--demo", "--port", "0x278", "fill", "65"}, false, 0},
                      // The flag with a value, as the command reads it.
                      TDemoCase{"TheDemoAsOne", {"--demo=1", "--no-pauses", "read", "0", "1"}, false, 0},
                      TDemoCase{"TheDemoAsTrue", {"read", "0", "1", "--demo=true"}, false, 0},
                      TDemoCase{"TheDemoTurnedOff", {"--demo=0", "read", "0", "1"}, true, PortRefused},
                      // The help, the list of ports and a bad argument need no port.
                      TDemoCase{"TheHelp", {"--help"}, false, 0},
                      TDemoCase{"TheListOfPorts", {"ports"}, false, 0},
                      TDemoCase{"ABadArgument", {"reda", "0", "1"}, false, BadArgument},
                      TDemoCase{"ThePort", {"read", "0", "1"}, true, PortRefused},
                      // After "--", "--demo" is the text to print.
                      TDemoCase{"ATextAfterTheEndOfOptions", {"print", "0", "0", "--", "--demo"}, true, PortRefused}),
    CaseName);

struct TUnreadableCase {
    const char* Name;
    std::vector<std::string> Arguments;
};

class CliUnreadableCapabilities : public CliPrivilege, public ::testing::WithParamInterface<TUnreadableCase> {};

// Where its capabilities cannot be read, it cannot tell whether to check the port group or
// whether its bounding set is to be emptied: it ends before it asks for anything, with one line.
TEST_P(CliUnreadableCapabilities, EndTheProgramBeforeAnyGrantWithOneLine)
{
    TPortRequestWatch watch({SCMP_SYS(capget)});
    const TChildRun run = Run(GetParam().Arguments, watch);
    EXPECT_EQ(ExitStatus(run), PortRefused);
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(run.Errors, "lptremote-cli: cannot read the process's capabilities: Operation not permitted\n");
    EXPECT_TRUE(watch.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, CliUnreadableCapabilities,
                         ::testing::Values(TUnreadableCase{"OnThePort", {"read", "0", "1"}},
                                           TUnreadableCase{"OnTheEmulatedTarget", {"--demo", "read", "0", "1"}}),
                         CaseName);

// The launcher's rule for a base (ParsePortBase): nothing may stand before or after the number.
TEST_F(CliPrivilege, ReadsItsPortBaseAsTheLauncherDoes)
{
    for (const std::string text : {" 888", "888 ", "\t888", "+888", "0x 378", "$-378"}) {
        TPortRequestWatch watch;
        const TChildRun run = Run({"--port", text, "--demo", "--no-pauses", "read", "0", "1"}, watch);
        EXPECT_EQ(ExitStatus(run), BadArgument) << "'" << text << "'";
        EXPECT_EQ(run.Errors, "lptremote-cli: --port: " + NoPortBase(text) + "\n");
    }
    for (const std::string text : {"888", "$378", "0x378", "0X378"}) {
        TPortRequestWatch watch;
        const TChildRun run = Run({"--port=" + text, "--demo", "--no-pauses", "read", "0", "1"}, watch);
        EXPECT_EQ(ExitStatus(run), 0) << text << ": " << run.Errors;
    }
}

// A USB parallel adapter, which the kernel lists at base 0, has no I/O registers, and a grant
// there would reach the DMA controller: the program refuses it and lists it as no port to drive.
TEST_F(CliPrivilege, RefusesTheBaseThatTheKernelListsForAUsbAdapterAndListsIt)
{
    const TTempFolder folder("lpt-proc");
    const fs::path procRoot = folder.Path;
    AddParallelPort(procRoot, "parport0", "888\t1912\n");
    AddParallelPort(procRoot, "parport1", "0\t0\n");
    if (const std::string why = WhyNoKernelList(procRoot); !why.empty())
        GTEST_SKIP() << why;

    TPortRequestWatch listing;
    const TChildRun ports = Run({"ports"}, listing, procRoot);
    EXPECT_EQ(ExitStatus(ports), 0) << ports.Errors;
    EXPECT_EQ(ports.Output, "0x378\tparport0\tpresent\tlegacy base\n"
                            "0x278\t-\tnot present\tlegacy base\n"
                            "0x3BC\t-\tnot present\tlegacy base\n"
                            "0x0\tparport1\tpresent\tno I/O registers: this tool cannot drive it\n");

    // On the port and on the emulated target alike.
    const std::vector<std::vector<std::string>> commands{{"--port", "0", "read", "0", "1"},
                                                         {"--port", "0", "--demo", "fill", "65"}};
    for (const std::vector<std::string>& arguments : commands) {
        TPortRequestWatch watch;
        const TChildRun run = Run(arguments, watch, procRoot);
        EXPECT_EQ(ExitStatus(run), PortRefused) << arguments[2];
        EXPECT_EQ(run.Errors, "lptremote-cli: " + SystemBoardsPorts("0x0") + "\n") << arguments[2];
        EXPECT_TRUE(watch.Requests().empty()) << arguments[2];
    }
}

// The front that every user runs, which holds no capability: what needs no port it runs itself,
// asking for nothing; a command on the port it hands to the privileged copy, which a caller outside
// the port group may not execute, and so it says how to join the group instead.
TEST_F(CliPrivilege, TheFrontRunsWhatNeedsNoPortAndTellsAnOutsiderHowToJoinTheGroup)
{
    struct stat helper {};
    if (stat(LPT_PRIVILEGED_CLI, &helper) == 0 && (helper.st_mode & S_IXOTH) != 0)
        GTEST_SKIP() << LPT_PRIVILEGED_CLI << " is this machine's, and everyone may execute it";
    const auto runFront = [](const std::vector<std::string>& arguments, TPortRequestWatch& watch) {
        std::vector<std::string> argv{LPT_CLI_FRONT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return ExecuteAs(TCaller{.Groups = {NoGroup}}, LPT_CLI_FRONT, argv, {},
                         TChildSteps{.AsCaller = [&watch] { watch.InstallInChild(); }});
    };
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"--version"}, {"--demo", "--no-pauses", "read", "0", "1"}, {"ports"}}) {
        TPortRequestWatch watch;
        const TChildRun run = runFront(arguments, watch);
        EXPECT_EQ(ExitStatus(run), 0) << arguments.front() << ": " << run.Errors;
        EXPECT_TRUE(watch.Requests().empty()) << arguments.front();
    }
    // The base is checked first, whoever asks, as the privileged copy checks it.
    TPortRequestWatch serialWatch;
    const TChildRun serial = runFront({"--port", "0x3F8", "read", "0", "1"}, serialWatch);
    EXPECT_EQ(ExitStatus(serial), PortRefused);
    EXPECT_EQ(serial.Errors, "lptremote-cli: " + MachinesPortChoice(0x3F8) + "\n");
    TPortRequestWatch numberWatch;
    const TChildRun number = runFront({"--port", "LPT1", "read", "0", "1"}, numberWatch);
    EXPECT_EQ(ExitStatus(number), BadArgument);
    EXPECT_EQ(number.Errors, "lptremote-cli: --port: " + NoPortBase("LPT1") + "\n");

    TPortRequestWatch watch;
    const TChildRun run = runFront({"read", "0", "1"}, watch);
    EXPECT_EQ(ExitStatus(run), PortRefused);
    EXPECT_EQ(run.Output, "");
    const std::string group = LPT_PORT_GROUP;
    EXPECT_EQ(run.Errors, "lptremote-cli: only members of the group " + group + " may use the parallel port; join it "
                          "with: sudo usermod -aG " + group + " \"$USER\", then log in anew: a membership counts from "
                          "the next login on\n");
    EXPECT_TRUE(watch.Requests().empty());
}

} // namespace
