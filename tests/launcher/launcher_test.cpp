#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/capability.h>
#include <sys/file.h>
#include <sys/io.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "launcher/Front.h"
#include "launcher/PortLaunch.h"
#include "port/ParallelPorts.h"
#include "link/Talk64.h"
#include "support/CaseTables.h"
#include "support/Caller.h"
#include "support/FileOwners.h"
#include "support/ProbeReport.h"
#include "support/KernelList.h"
#include "support/PortChoiceTexts.h"
#include "support/PortRequestWatch.h"
#include "support/ProcTree.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Built beside this test: the probe that stands in for the window, and the real launcher program
// with the probe as its window.
constexpr const char* ProbePath = LPT_LAUNCH_PROBE;
constexpr const char* ProbeLauncherPath = LPT_PROBE_LAUNCHER;
// The group that the launcher programs were built for.
constexpr const char* BuiltPortGroup = LPT_PORT_GROUP;

constexpr const char* RefusalStart = "lptremote-launch: no access to the parallel port at 0x378: ";
constexpr const char* ProbeErrorLine = "the probe's standard error\n";
constexpr const char* AskedLine = "Asked: 888 3 1\n";

// Another ordinary user besides the caller (support/Caller.h), who owns files in some cases.
constexpr uid_t SomeoneElse = 4321;

// The port group of the launches that the tests run through LaunchWindow: its id is injected, so
// no group of this machine needs to have it.
constexpr const char* TestGroupName = "lptest";
constexpr gid_t TestGroup = 4242;

const std::string RootRefusal = "refusing to run as root: a window running as user id 0 owns every file of root's "
                                "even without a capability; start it as an ordinary user";

std::string GroupRefusal(const std::string& group)
{
    return "only members of the group " + group + " may use the parallel port; join it with: sudo usermod -aG "
           + group + " \"$USER\", then log in anew: a membership counts from the next login on";
}

// The parallel ports of the tests' own proc tree: the legacy bases, and a card that the kernel
// lists at 0xD000. The tree also lists a USB adapter at 0, which is no port to drive, and so is
// never named among the ports there are.
constexpr std::uint16_t CardBase = 0xD000;
const std::string TreesPorts = "0x378, 0x278, 0x3BC and 0xD000";

std::string NoParallelPort(const std::string& base, const std::string& ports = TreesPorts)
{
    return "The I/O ports at " + base + " are no parallel port: the parallel ports here are " + ports;
}

std::string NoLauncherOption(const std::string& argument)
{
    return "'" + argument + "' is no option of the launcher's: it takes --port BASE, or --help or --version alone, "
           "and the window takes no arguments";
}

using ::PrintTo;

bool AllZero(const std::string& mask)
{
    return !mask.empty() && mask.find_first_not_of('0') == std::string::npos;
}

// The probe ran and holds no capability: effective, permitted, inheritable, ambient, and the
// bounding set where the launcher could empty it; and it can gain none.
void ExpectNoCapabilityLeft(const TChildRun& run, bool boundingEmptied)
{
    ASSERT_TRUE(RanToItsEnd(run)) << "the probe did not run to its end; its errors:\n" << run.Errors;
    const TProbeReport report = ParseProbe(run.Output);
    for (const char* set : {"CapEff", "CapPrm", "CapInh", "CapAmb"})
        EXPECT_TRUE(AllZero(report.Field(set))) << set << " in:\n" << run.Output;
    if (boundingEmptied) {
        EXPECT_TRUE(AllZero(report.Field("CapBnd"))) << run.Output;
    }
    EXPECT_EQ(report.Field("NoNewPrivs"), "1");
}

// The launcher program's statuses, the command line's: a bad argument, and a port that may not be
// used.
constexpr int BadArgument = 2;
constexpr int PortRefused = 3;

// The launcher refused before it asked for the ports: nothing granted, nothing started, one line
// on standard error and a failing exit; the launcher program's own status where `status` names
// one.
void ExpectRefusedBeforeTheGrant(const TChildRun& run, const std::string& line, std::optional<int> status = {})
{
    EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) != 0) << "status " << run.Status;
    if (status) {
        EXPECT_EQ(WIFEXITED(run.Status) ? WEXITSTATUS(run.Status) : -1, *status) << line;
    }
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(run.Errors, line + "\n");
}

// ---- This process ---------------------------------------------------------------------------------

// ioperm's errno on this kernel for a request that needs no capability (0 where it works).
int KernelIopermError()
{
    return ioperm(DefaultPortBase, 3, 0) == 0 ? 0 : errno;
}

// ---- The caller ---------------------------------------------------------------------------------------

// The launcher's capabilities as `setcap cap_setpcap,cap_sys_rawio+ep` gives them.
const std::vector<cap_value_t> InstalledCapabilities{CAP_SYS_RAWIO, CAP_SETPCAP};

// An ordinary user in the port group whose launcher holds `capabilities`.
TCaller PortGroupMember(gid_t portGroup = TestGroup, std::vector<cap_value_t> capabilities = InstalledCapabilities)
{
    return TCaller{.Groups = {NoGroup, portGroup}, .Capabilities = std::move(capabilities)};
}

// Runs LaunchWindow as `caller` in a child process.
TChildRun LaunchAs(const TCaller& caller, const TLaunch& launch,
                   const std::vector<std::string>& arguments = {LauncherName},
                   const std::vector<std::string>& environment = {}, const std::string& input = "")
{
    const std::vector<const char*> argv = Pointers(arguments);
    const std::vector<const char*> envp = Pointers(environment);
    return RunAs(caller, [&] { LaunchWindow(launch, argv.data(), envp.data()); }, input);
}

// Answers the grant in place of ioperm, after telling on standard output what was asked for.
TGrantPorts Answering(int error)
{
    return [error](unsigned long first, unsigned long count, int turnOn) {
        const std::string asked = "Asked: " + std::to_string(first) + " " + std::to_string(count) + " "
                                  + std::to_string(turnOn) + "\n";
        if (write(STDOUT_FILENO, asked.data(), asked.size()) < 0)
            _exit(125);
        errno = error;
        return error == 0 ? 0 : -1;
    };
}

std::optional<gid_t> FindingTestGroup(const std::string& name)
{
    return name == TestGroupName ? std::optional<gid_t>(TestGroup) : std::nullopt;
}

// ---- Files --------------------------------------------------------------------------------------------

// A copy of a program, execute-only as the launcher starts one (or with another mode).
void CopyProgram(const fs::path& from, const fs::path& to, fs::perms mode = fs::perms(0711))
{
    fs::copy_file(from, to);
    fs::permissions(to, mode);
}

// ---- The launch, as an ordinary caller, with its grant answered by the test -----------------------------

// Tests that play an ordinary caller (uid 65534) in a child process. Each has a folder of its own
// that the caller may enter, with an execute-only copy of the probe as the window and a file that
// stands for the launcher's own, both root's.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MayPlayTheCaller())
            GTEST_SKIP() << "playing an ordinary caller (uid 65534) and giving files to other users need root";
        // The caller must enter it: a test's folder starts as its owner's alone.
        fs::permissions(Folder, fs::perms(0755));
        Window = Folder / "window";
        CopyProgram(ProbePath, Window);
        LauncherFile = Folder / "launcher";
        std::ofstream(LauncherFile) << "the launcher's file\n";
        ProcRoot = Folder / "proc";
        AddParallelPort(ProcRoot, "parport0", "888\t1912\n");
        AddParallelPort(ProcRoot, "parport1", "53248\t53256\n");
        AddParallelPort(ProcRoot, "parport2", "0\t0\n");
    }

    // The launch of `program` (the window in the folder by default), with the ports answered
    // with `grantError`, for members of the test group.
    TLaunch Launch(int grantError = 0, const fs::path& program = {}) const
    {
        return TLaunch{.Program = program.empty() ? Window.string() : program.string(),
                       .PortGroup = TestGroupName,
                       .GrantPorts = Answering(grantError),
                       .FindGroup = FindingTestGroup,
                       .ProcRoot = ProcRoot,
                       .LauncherFile = LauncherFile.string()};
    }

    TTempFolder Temporary{"lptremote-launch"};
    const fs::path Folder = Temporary.Path;
    fs::path Window;
    fs::path LauncherFile;
    // The kernel's list of parallel ports as the launches see it: parport0 at 0x378, parport1, a
    // card, at CardBase, and parport2, a USB adapter without I/O registers, at 0.
    fs::path ProcRoot;
};

TEST_F(LaunchTest, TheWindowReplacesTheLauncherWithTheGrantAndNoCapability)
{
    const TChildRun run = LaunchAs(PortGroupMember(), Launch(), {"lptremote-launch"}, {}, "typed text");
    ExpectNoCapabilityLeft(run, true);
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.Field("Asked"), "888 3 1");
    // Executed in the same process, not in a forked child, under its fixed path.
    EXPECT_EQ(report.Field("Process"), std::to_string(run.Process));
    EXPECT_EQ(report.Field("Program"), Window.string());
    EXPECT_EQ(report.Field("Executable"), Window.string());
    // The window gets no arguments; its streams are the launcher's.
    EXPECT_EQ(report.All("Argument"), std::vector<std::string>{});
    EXPECT_EQ(report.Field("Input"), "typed text");
    EXPECT_EQ(run.Errors, ProbeErrorLine);
}

// ---- Who may launch ---------------------------------------------------------------------------

struct TCallerCase {
    const char* Name;
    TCaller Caller;
    // The group that the launcher was built for.
    std::string PortGroup;
    // The launcher's line, or empty where the window starts.
    std::string Refusal;
};

class LaunchCaller : public LaunchTest, public ::testing::WithParamInterface<TCallerCase> {};

TEST_P(LaunchCaller, OnlyAMemberOfThePortGroupWhoIsNotRootGetsTheWindow)
{
    TLaunch launch = Launch();
    launch.PortGroup = GetParam().PortGroup;
    const TChildRun run = LaunchAs(GetParam().Caller, launch);
    if (GetParam().Refusal.empty()) {
        ExpectNoCapabilityLeft(run, true);
        EXPECT_EQ(ParseProbe(run.Output).Field("Asked"), "888 3 1");
        EXPECT_EQ(ParseProbe(run.Output).Field("Program"), Window.string());
    } else {
        ExpectRefusedBeforeTheGrant(run, GetParam().Refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, LaunchCaller,
    ::testing::Values(
        TCallerCase{"MemberByASupplementaryGroup", PortGroupMember(), TestGroupName, ""},
        TCallerCase{"MemberByItsRealGroup", TCaller{.Group = TestGroup, .Capabilities = InstalledCapabilities},
                    TestGroupName, ""},
        TCallerCase{"NotAMember", TCaller{.Groups = {NoGroup}, .Capabilities = InstalledCapabilities},
                    TestGroupName, GroupRefusal(TestGroupName)},
        TCallerCase{"AGroupThatDoesNotExist", PortGroupMember(), "lpnone",
                    "the group lpnone, whose members may use the parallel port, does not exist on this machine"},
        TCallerCase{"Root", TCaller{.RealUser = 0, .EffectiveUser = 0, .Group = 0, .Groups = {TestGroup}},
                    TestGroupName, RootRefusal},
        TCallerCase{"RootByItsRealUserId", TCaller{.RealUser = 0, .Groups = {TestGroup}}, TestGroupName,
                    RootRefusal},
        TCallerCase{"RootByItsEffectiveUserId", TCaller{.EffectiveUser = 0, .Groups = {TestGroup}}, TestGroupName,
                    RootRefusal}),
    CaseName);

// ---- The ports refused ---------------------------------------------------------------------------

struct TRefusalCase {
    const char* Name;
    int Error;
    bool WithoutRawIo;
    std::string Reason;
};

class LaunchRefusal : public LaunchTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(LaunchRefusal, IsOneLineOnStandardErrorAndTheWindowStillStarts)
{
    const TRefusalCase& refusal = GetParam();
    const std::vector<cap_value_t> capabilities =
        refusal.WithoutRawIo ? std::vector<cap_value_t>{CAP_SETPCAP} : InstalledCapabilities;
    const TChildRun run = LaunchAs(PortGroupMember(TestGroup, capabilities), Launch(refusal.Error));
    ExpectNoCapabilityLeft(run, true);
    std::string reason = refusal.Reason;
    if (refusal.WithoutRawIo)
        reason += fs::canonical("/proc/self/exe").string();
    EXPECT_EQ(run.Errors, RefusalStart + reason + "\n" + ProbeErrorLine);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LaunchRefusal,
    ::testing::Values(
        TRefusalCase{"NoPortPermissionsInTheKernel", ENOSYS, false,
                     "this kernel has no I/O port permissions (it was built without CONFIG_X86_IOPL_IOPERM)"},
        TRefusalCase{"NoCapability", EPERM, true,
                     "the launcher lacks the capability CAP_SYS_RAWIO; give it with: sudo setcap "
                     "cap_setpcap,cap_sys_rawio+ep "},
        TRefusalCase{"RefusedDespiteTheCapability", EPERM, false,
                     "the kernel refuses it even with CAP_SYS_RAWIO, as a kernel in Secure Boot lockdown does"},
        TRefusalCase{"AnyOtherError", EINVAL, false, "ioperm failed: Invalid argument"}),
    CaseName);

struct TLockdownCase {
    const char* Name;
    std::string State;
    std::string Reason;
};

class RefusalMessageLockdown : public ::testing::TestWithParam<TLockdownCase> {};

TEST_P(RefusalMessageLockdown, NamesTheModeWhereTheKernelShowsOne)
{
    const TGrantRefusal refusal{EPERM, true, GetParam().State, "/usr/bin/lptremote-launch"};
    EXPECT_EQ(RefusalMessage(refusal), RefusalStart + GetParam().Reason);
}

const std::string Generic = "the kernel refuses it even with CAP_SYS_RAWIO, as a kernel in Secure Boot lockdown does";

INSTANTIATE_TEST_SUITE_P(
    States, RefusalMessageLockdown,
    ::testing::Values(
        TLockdownCase{"Integrity", "none [integrity] confidentiality",
                      "the kernel is in lockdown (integrity), which forbids port access even with CAP_SYS_RAWIO"},
        TLockdownCase{"Confidentiality", "none integrity [confidentiality]",
                      "the kernel is in lockdown (confidentiality), which forbids port access even with CAP_SYS_RAWIO"},
        TLockdownCase{"None", "[none] integrity confidentiality", Generic},
        TLockdownCase{"Unknown", "", Generic}),
    CaseName);

// ---- The privileged start that the launcher and the command line share -------------------------

// Runs TakePort as `caller` in a child process. The child then tells, one "key: value" line each,
// the outcome's base and refusal and its own capability lines and no-new-privileges as
// /proc/self/status shows them; the injected grant has told what it was asked for before.
TChildRun TakePortAs(const TCaller& caller, const TPortRequest& request)
{
    return RunAs(caller, [&request] {
        const TPortGrantOutcome outcome = TakePort(request);
        std::ostringstream report;
        report << "Base: " << outcome.Base << "\nRefusal: " << outcome.Refusal << '\n';
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Cap", 0) == 0 || line.rfind("NoNewPrivs:", 0) == 0)
                report << line << '\n';
        const std::string text = report.str();
        _exit(write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 125);
    });
}

using TRoot = TPortRequest::TRoot;

// The request of a program for the test group, on the tests' proc tree, with its grant answered
// with `grantError`.
class TakePortTest : public LaunchTest {
protected:
    TPortRequest Request(std::uint16_t base, TRoot root, int grantError = 0,
                         const std::string& program = LauncherName) const
    {
        return TPortRequest{.Base = base,
                            .PortGroup = TestGroupName,
                            .Root = root,
                            .GrantPorts = Answering(grantError),
                            .FindGroup = FindingTestGroup,
                            .ProcRoot = ProcRoot,
                            .Program = program};
    }
};

// Whether TakePort can empty the bounding set of `caller`'s process: only with CAP_SETPCAP effective.
bool MayEmptyTheBoundingSet(const TCaller& caller)
{
    return std::ranges::find(caller.Capabilities, CAP_SETPCAP) != caller.Capabilities.end();
}

const TCaller RootWithTheCapabilities{
    .RealUser = 0, .EffectiveUser = 0, .Group = 0, .Groups = {0}, .Capabilities = InstalledCapabilities};
const TCaller OutsiderWithTheCapabilities{.Groups = {NoGroup}, .Capabilities = InstalledCapabilities};
const TCaller OutsiderWithoutACapability{.Groups = {NoGroup}};

struct TTakePortCase {
    const char* Name;
    TCaller Caller;
    TRoot Root;
    std::uint16_t Base;
    // The refusal's line, or empty where the port is taken.
    std::string Refusal;
};

class TakePortCaller : public TakePortTest, public ::testing::WithParamInterface<TTakePortCase> {};

TEST_P(TakePortCaller, ChecksTheBaseThenWhoAsksThenTakesExactlyThePortsAndDropsEveryCapability)
{
    const TTakePortCase& item = GetParam();
    const TChildRun run = TakePortAs(item.Caller, Request(item.Base, item.Root));
    if (!item.Refusal.empty()) {
        // Refused before the grant: the injected grant told nothing.
        ExpectRefusedBeforeTheGrant(run, item.Refusal);
        return;
    }
    ExpectNoCapabilityLeft(run, MayEmptyTheBoundingSet(item.Caller));
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.All("Asked"), std::vector<std::string>{std::to_string(item.Base) + " 3 1"});
    EXPECT_EQ(report.Field("Base"), std::to_string(item.Base));
    EXPECT_EQ(report.Field("Refusal"), "");
    EXPECT_EQ(run.Errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TakePortCaller,
    ::testing::Values(
        TTakePortCase{"AMemberAtTheLegacyBase", PortGroupMember(), TRoot::Refuse, DefaultPortBase, ""},
        TTakePortCase{"AMemberAtACardsBase", PortGroupMember(), TRoot::Refuse, CardBase, ""},
        TTakePortCase{"AMemberAtACardsBaseForTheCommandLine", PortGroupMember(), TRoot::Allow, CardBase, ""},
        // No parallel port: refused before anything else, whoever asks.
        TTakePortCase{"ASerialPortForRoot", RootWithTheCapabilities, TRoot::Refuse, 0x3F8, NoParallelPort("0x3F8")},
        TTakePortCase{"ASerialPortForAnOutsider", OutsiderWithTheCapabilities, TRoot::Allow, 0x3F8,
                      NoParallelPort("0x3F8")},
        TTakePortCase{"BesideACardForAMember", PortGroupMember(), TRoot::Refuse, CardBase + 1,
                      NoParallelPort("0xD001")},
        // The kernel lists the USB adapter at 0, where the DMA controller's ports are.
        TTakePortCase{"TheUsbAdaptersListedBaseForAMember", PortGroupMember(), TRoot::Refuse, 0,
                      SystemBoardsPorts("0x0")},
        TTakePortCase{"TheUsbAdaptersListedBaseForRootOnTheCommandLine", RootWithTheCapabilities, TRoot::Allow, 0,
                      SystemBoardsPorts("0x0")},
        TTakePortCase{"RootForTheWindow", RootWithTheCapabilities, TRoot::Refuse, DefaultPortBase, RootRefusal},
        // Root, outside the port group, passes where it is allowed.
        TTakePortCase{"RootForTheCommandLine", RootWithTheCapabilities, TRoot::Allow, CardBase, ""},
        TTakePortCase{"AnOutsiderForTheWindow", OutsiderWithTheCapabilities, TRoot::Refuse, DefaultPortBase,
                      GroupRefusal(TestGroupName)},
        TTakePortCase{"AnOutsiderWithoutACapabilityForTheWindow", OutsiderWithoutACapability, TRoot::Refuse,
                      DefaultPortBase, GroupRefusal(TestGroupName)},
        TTakePortCase{"AnOutsiderWithTheCapabilityForTheCommandLine", OutsiderWithTheCapabilities, TRoot::Allow,
                      DefaultPortBase, GroupRefusal(TestGroupName)},
        TTakePortCase{"AnOutsiderWithTheCapabilityOnlyPermittedForTheCommandLine",
                      TCaller{.Groups = {NoGroup}, .PermittedOnly = {CAP_SYS_RAWIO}}, TRoot::Allow, DefaultPortBase,
                      GroupRefusal(TestGroupName)},
        // Without CAP_SYS_RAWIO nothing can be granted: the kernel guards the port itself.
        TTakePortCase{"AnOutsiderWithoutACapabilityForTheCommandLine", OutsiderWithoutACapability, TRoot::Allow,
                      CardBase, ""}),
    CaseName);

struct TTakePortRefusalCase {
    const char* Name;
    TCaller Caller;
    TRoot Root;
    std::uint16_t Base;
    int Error;
    std::string Program;
    // The line, but for the program's own path where it ends with the setcap command.
    std::string Line;
    bool EndsWithOwnPath = false;
};

class TakePortRefusal : public TakePortTest, public ::testing::WithParamInterface<TTakePortRefusalCase> {};

TEST_P(TakePortRefusal, NamesTheBaseAskedForAndTheProgramAndTheStartGoesOn)
{
    const TTakePortRefusalCase& item = GetParam();
    const TChildRun run = TakePortAs(item.Caller, Request(item.Base, item.Root, item.Error, item.Program));
    ExpectNoCapabilityLeft(run, MayEmptyTheBoundingSet(item.Caller));
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.Field("Asked"), std::to_string(item.Base) + " 3 1");
    EXPECT_EQ(report.Field("Base"), std::to_string(item.Base));
    EXPECT_EQ(report.Field("Refusal"),
              item.Line + (item.EndsWithOwnPath ? fs::canonical("/proc/self/exe").string() : std::string()));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TakePortRefusal,
    ::testing::Values(
        TTakePortRefusalCase{"TheLaunchersAtACard", PortGroupMember(), TRoot::Refuse, CardBase, ENOSYS, LauncherName,
                             "lptremote-launch: no access to the parallel port at 0xD000: this kernel has no I/O port "
                             "permissions (it was built without CONFIG_X86_IOPL_IOPERM)"},
        TTakePortRefusalCase{"TheLaunchersWithoutTheCapability", PortGroupMember(TestGroup, {CAP_SETPCAP}),
                             TRoot::Refuse, 0x278, EPERM, LauncherName,
                             "lptremote-launch: no access to the parallel port at 0x278: the launcher lacks the "
                             "capability CAP_SYS_RAWIO; give it with: sudo setcap cap_setpcap,cap_sys_rawio+ep ",
                             true},
        TTakePortRefusalCase{"TheCommandLinesWithoutTheCapability", OutsiderWithoutACapability, TRoot::Allow, 0x3BC,
                             EPERM, "lptremote-cli",
                             "lptremote-cli: no access to the parallel port at 0x3BC: lptremote-cli lacks the "
                             "capability CAP_SYS_RAWIO; give it with: sudo setcap cap_setpcap,cap_sys_rawio+ep ",
                             true}),
    CaseName);

// ---- The launcher's --port -----------------------------------------------------------------------

struct TPortOptionCase {
    const char* Name;
    std::vector<std::string> Arguments;
    // The base asked for, and the variable's value (empty where the window gets none).
    std::uint16_t Asked;
    std::string Variable;
};

class LaunchPortOption : public LaunchTest, public ::testing::WithParamInterface<TPortOptionCase> {};

TEST_P(LaunchPortOption, GrantsTheBaseItNamesAndTellsTheWindowThroughOneVariable)
{
    const TPortOptionCase& item = GetParam();
    // The caller's own variable of that name never reaches the window.
    const TChildRun run = LaunchAs(PortGroupMember(), Launch(), item.Arguments, {"LPTREMOTE_PORT_BASE=0x3F8"});
    ExpectNoCapabilityLeft(run, true);
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.All("Asked"), std::vector<std::string>{std::to_string(item.Asked) + " 3 1"});
    EXPECT_EQ(report.All("Argument"), std::vector<std::string>{});
    std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
    if (!item.Variable.empty())
        environment.push_back("LPTREMOTE_PORT_BASE=" + item.Variable);
    EXPECT_EQ(report.All("Environment"), environment);
    EXPECT_EQ(run.Errors, ProbeErrorLine);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchPortOption,
    ::testing::Values(
        TPortOptionCase{"ACardInHexadecimal", {LauncherName, "--port", "0xD000"}, CardBase, "0xD000"},
        TPortOptionCase{"JoinedWithTheDollarForm", {LauncherName, "--port=$d000"}, CardBase, "0xD000"},
        TPortOptionCase{"InDecimal", {LauncherName, "--port", "53248"}, CardBase, "0xD000"},
        TPortOptionCase{"TheLegacyBaseNamed", {LauncherName, "--port=888"}, DefaultPortBase, "0x378"},
        TPortOptionCase{"None", {LauncherName}, DefaultPortBase, ""}),
    CaseName);

struct TPortOptionRefusalCase {
    const char* Name;
    TCaller Caller;
    std::vector<std::string> Arguments;
    std::string Line;
};

class LaunchPortOptionRefusal : public LaunchTest, public ::testing::WithParamInterface<TPortOptionRefusalCase> {};

TEST_P(LaunchPortOptionRefusal, IsOneLineBeforeAnythingIsGranted)
{
    const TChildRun run = LaunchAs(GetParam().Caller, Launch(), GetParam().Arguments);
    ExpectRefusedBeforeTheGrant(run, GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchPortOptionRefusal,
    ::testing::Values(
        TPortOptionRefusalCase{"ASerialPort", PortGroupMember(), {LauncherName, "--port", "0x3F8"},
                               NoParallelPort("0x3F8")},
        TPortOptionRefusalCase{"ASerialPortForRoot", RootWithTheCapabilities, {LauncherName, "--port=0x3F8"},
                               NoParallelPort("0x3F8")},
        TPortOptionRefusalCase{"BesideACardForAnOutsider", OutsiderWithTheCapabilities,
                               {LauncherName, "--port", "$D001"}, NoParallelPort("0xD001")},
        TPortOptionRefusalCase{"NoNumber", PortGroupMember(), {LauncherName, "--port", "0xZZ"}, NoPortBase("0xZZ")},
        TPortOptionRefusalCase{"PastThePortSpace", PortGroupMember(), {LauncherName, "--port=65534"},
                               NoPortBase("65534")},
        TPortOptionRefusalCase{"AnEmptyBase", PortGroupMember(), {LauncherName, "--port="}, NoPortBase("")},
        TPortOptionRefusalCase{"NoBase", PortGroupMember(), {LauncherName, "--port"},
                               "--port needs the port's base, as in --port 0x378"},
        TPortOptionRefusalCase{"ASpaceBeforeTheBase", PortGroupMember(), {LauncherName, "--port", " 888"},
                               NoPortBase(" 888")},
        // Bases below 0x100 are the system board's, whatever the kernel lists.
        TPortOptionRefusalCase{"TheDmaControllersBase", PortGroupMember(), {LauncherName, "--port=0"},
                               SystemBoardsPorts("0x0")},
        TPortOptionRefusalCase{"TheKeyboardControllersBase", PortGroupMember(), {LauncherName, "--port", "$60"},
                               SystemBoardsPorts("0x60")},
        // The launcher takes no other argument, and the window none: Qt would read them.
        TPortOptionRefusalCase{"AnArgumentForTheWindow", PortGroupMember(), {LauncherName, "-style", "fusion"},
                               NoLauncherOption("-style")},
        TPortOptionRefusalCase{"APluginFolderAndPlatform", PortGroupMember(),
                               {LauncherName, "-platformpluginpath", "/home/someone/evil", "-platform", "evil"},
                               NoLauncherOption("-platformpluginpath")},
        TPortOptionRefusalCase{"APlatformAfterTheOption", PortGroupMember(),
                               {LauncherName, "--port", "0xD000", "-platform", "vnc:port=5999"},
                               NoLauncherOption("-platform")},
        TPortOptionRefusalCase{"TheOptionBehindAnotherArgument", PortGroupMember(),
                               {LauncherName, "-style", "--port", "0xD000"}, NoLauncherOption("-style")},
        TPortOptionRefusalCase{"TheOptionTwice", PortGroupMember(), {LauncherName, "--port=888", "--port", "0x278"},
                               NoLauncherOption("--port")},
        TPortOptionRefusalCase{"AnEmptyArgument", PortGroupMember(), {LauncherName, ""}, NoLauncherOption("")},
        TPortOptionRefusalCase{"ForRootToo", RootWithTheCapabilities, {LauncherName, "-reverse"},
                               NoLauncherOption("-reverse")}),
    CaseName);

// ---- The window's environment ------------------------------------------------------------------------

enum class TReach { Window, Nowhere };

struct TVariable {
    std::string Text;
    TReach Reach;
};

// What a caller's session may hold: what a desktop window needs, and what would make the loader,
// Qt or GTK run code from the caller's folders. The first of each variable counts, and a locale
// reaches the window only without a path.
const std::vector<TVariable> SessionVariables{
    {"LD_PRELOAD=/home/someone/evil.so", TReach::Nowhere},
    {"QT_PLUGIN_PATH=/home/someone/plugins", TReach::Nowhere},
    {"QT_QPA_PLATFORM_PLUGIN_PATH=/home/someone/plugins/platforms", TReach::Nowhere},
    {"QT_QPA_PLATFORMTHEME=evil", TReach::Nowhere},
    {"QT_STYLE_OVERRIDE=evil", TReach::Nowhere},
    {"XDG_CONFIG_DIRS=/home/someone/config", TReach::Nowhere},
    {"XDG_DATA_DIRS=/home/someone/data", TReach::Nowhere},
    {"GTK_MODULES=evil", TReach::Nowhere},
    {"PATH=/home/someone/bin:/usr/bin", TReach::Nowhere},
    {"DISPLAY=:7", TReach::Window},
    {"WAYLAND_DISPLAY=wayland-7", TReach::Window},
    {"XAUTHORITY=/home/someone/.Xauthority", TReach::Window},
    {"DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", TReach::Window},
    {"XDG_RUNTIME_DIR=/run/user/1000", TReach::Window},
    {"HOME=/home/someone", TReach::Window},
    {"LANG=de_DE.UTF-8", TReach::Window},
    {"LANGUAGE=de:en", TReach::Window},
    {"LC_TIME=en_DK.UTF-8", TReach::Window},
    {"LC_MESSAGES=/home/someone/locale", TReach::Nowhere},
    {"QT_QPA_PLATFORM=offscreen", TReach::Window},
    {"LPTREMOTE_PORT_BASE=0xD000", TReach::Nowhere},
    {"DISPLAY=:8", TReach::Nowhere},
    {"A line without an equals sign", TReach::Nowhere},
};

// Every variable of the session, as the caller passes them on.
std::vector<std::string> CallersVariables()
{
    std::vector<std::string> texts;
    for (const TVariable& variable : SessionVariables)
        texts.push_back(variable.Text);
    return texts;
}

// Those that reach the window, followed by the window's fixed PATH.
std::vector<std::string> WindowsVariables()
{
    std::vector<std::string> texts;
    for (const TVariable& variable : SessionVariables)
        if (variable.Reach == TReach::Window)
            texts.push_back(variable.Text);
    texts.push_back("PATH=/usr/bin:/bin");
    return texts;
}

const std::vector<std::string> CallersEnvironment = CallersVariables();
const std::vector<std::string> WindowsEnvironment = WindowsVariables();

TEST_F(LaunchTest, TheWindowGetsOnlyWhatADesktopWindowNeedsAndAFixedPath)
{
    const TChildRun run = LaunchAs(PortGroupMember(), Launch(), {LauncherName}, CallersEnvironment);
    ASSERT_TRUE(RanToItsEnd(run)) << run.Errors;
    EXPECT_EQ(ParseProbe(run.Output).All("Environment"), WindowsEnvironment);
}

// One value of a variable that the window gets only where the value is safe.
struct TValueCase {
    const char* Name;
    std::string Value;
    bool Passes;
};

// Launches with one variable of the caller's, NAME=value of the case: the window gets it before
// its fixed PATH where the value passes, and the PATH alone where it does not.
class WindowVariable : public LaunchTest, public ::testing::WithParamInterface<TValueCase> {
protected:
    void ExpectTheWindowGetsItOnlyWhereItPasses(const std::string& name) const
    {
        const std::string variable = name + "=" + GetParam().Value;
        const TChildRun run = LaunchAs(PortGroupMember(), Launch(), {LauncherName}, {variable});
        ASSERT_TRUE(RanToItsEnd(run)) << run.Errors;
        std::vector<std::string> expected{"PATH=/usr/bin:/bin"};
        if (GetParam().Passes)
            expected.insert(expected.begin(), variable);
        EXPECT_EQ(ParseProbe(run.Output).All("Environment"), expected);
    }
};

class QtPlatform : public WindowVariable {};

TEST_P(QtPlatform, ReachesTheWindowOnlyWhenItNamesADesktopPlatform)
{
    ExpectTheWindowGetsItOnlyWhereItPasses("QT_QPA_PLATFORM");
}

INSTANTIATE_TEST_SUITE_P(
    Values, QtPlatform,
    ::testing::Values(TValueCase{"Xcb", "xcb", true}, TValueCase{"Wayland", "wayland", true},
                      TValueCase{"Offscreen", "offscreen", true},
                      TValueCase{"FallbacksOfTheDesktopPlatforms", "wayland;xcb", true},
                      // Qt's own, but none of them a desktop's: vnc serves the window to the network
                      // without a password, the others drive the machine's screen and input devices.
                      TValueCase{"Vnc", "vnc", false}, TValueCase{"Eglfs", "eglfs", false},
                      TValueCase{"Linuxfb", "linuxfb", false}, TValueCase{"Minimal", "minimal", false},
                      TValueCase{"WaylandEgl", "wayland-egl", false},
                      TValueCase{"VncAsAFallback", "xcb;vnc", false},
                      TValueCase{"APluginOfAnotherName", "evil", false},
                      TValueCase{"AFallbackOfAnotherName", "wayland;evil", false},
                      TValueCase{"AnEmptyFallback", "xcb;", false},
                      TValueCase{"WithArguments", "offscreen:configfile=/home/someone/screens.json", false},
                      TValueCase{"Empty", "", false}),
    CaseName);

class SessionBus : public WindowVariable {};

TEST_P(SessionBus, ReachesTheWindowOnlyAsOneLocalSocketsAddress)
{
    ExpectTheWindowGetsItOnlyWhereItPasses("DBUS_SESSION_BUS_ADDRESS");
}

const std::string Guid = "0123456789abcdef0123456789ABCDEF";

INSTANTIATE_TEST_SUITE_P(
    Addresses, SessionBus,
    ::testing::Values(
        TValueCase{"APath", "unix:path=/run/user/1000/bus", true},
        TValueCase{"AnAbstractSocket", "unix:abstract=/tmp/dbus-Ab1_2.x", true},
        TValueCase{"WithTheServersGuid", "unix:path=/tmp/dbus-session/bus,guid=" + Guid, true},
        TValueCase{"WithAnEscapedCharacter", "unix:path=/home/some%20one/bus", true},
        // Transports that start a program or reach the network.
        TValueCase{"AProgramToStart", "unixexec:path=/bin/sh,argv1=-c,argv2=touch%20/tmp/marker", false},
        TValueCase{"Autolaunch", "autolaunch:", false},
        TValueCase{"Tcp", "tcp:host=localhost,port=4711", false},
        TValueCase{"NonceTcp", "nonce-tcp:host=localhost,port=4711,noncefile=/tmp/nonce", false},
        // A list tries each address in turn, and a second key can be anything.
        TValueCase{"ASocketThenAProgram", "unix:path=/run/user/1000/bus;unixexec:path=/bin/sh", false},
        TValueCase{"AnEmptySecondAddress", "unix:path=/run/user/1000/bus;", false},
        TValueCase{"AnotherKey", "unix:path=/run/user/1000/bus,abstract=/tmp/other", false},
        TValueCase{"AKeyAfterTheGuid", "unix:path=/tmp/bus,guid=" + Guid + ",path=/tmp/other", false},
        TValueCase{"AShortGuid", "unix:path=/tmp/bus,guid=0123", false},
        TValueCase{"ATrailingComma", "unix:path=/run/user/1000/bus,", false},
        TValueCase{"ABrokenEscape", "unix:path=/tmp/bus%2", false},
        TValueCase{"AnUnescapedSpace", "unix:path=/home/some one/bus", false},
        TValueCase{"AnEmptyPath", "unix:path=", false},
        TValueCase{"ARuntimeFolder", "unix:runtime=yes", false},
        TValueCase{"ATemporaryFolder", "unix:tmpdir=/tmp", false},
        TValueCase{"AnotherCase", "UNIX:path=/run/user/1000/bus", false},
        TValueCase{"Empty", "", false}),
    CaseName);

// ---- The window's file -----------------------------------------------------------------------------

// The folder of a test and its copy of the probe.
struct TWindowFiles {
    fs::path Folder;
    fs::path Window;
};

struct TWindowFileCase {
    const char* Name;
    // What follows "cannot start PATH: ", or empty where the window starts.
    std::string Reason;
    // The owners and the mode of the window's copy of the probe, and the launcher file's owner.
    uid_t Owner = 0;
    int Mode = 0711;
    uid_t LauncherOwner = 0;
    // Where the launch is to start another file than that copy: makes it and returns its path.
    fs::path (*MakeOther)(const TWindowFiles& files) = nullptr;
    std::vector<cap_value_t> CallerCapabilities = InstalledCapabilities;
};

class WindowFile : public LaunchTest, public ::testing::WithParamInterface<TWindowFileCase> {};

std::string ReadableWindow(const std::string& mode)
{
    return "its group or others may read it (mode " + mode + "), and a window that its user may read can be traced "
           "as it starts; install it execute-only (mode 0711)";
}

TEST_P(WindowFile, StartsOnlyARegularFileOfRootsOrTheLaunchersOwnersThatNobodyElseMayWriteOrRead)
{
    const TWindowFileCase& file = GetParam();
    ChangeOwner(Window, file.Owner, file.Owner);
    fs::permissions(Window, fs::perms(file.Mode));
    ChangeOwner(LauncherFile, file.LauncherOwner, file.LauncherOwner);
    const fs::path program = file.MakeOther ? file.MakeOther(TWindowFiles{Folder, Window}) : Window;
    const TChildRun run = LaunchAs(PortGroupMember(TestGroup, file.CallerCapabilities), Launch(0, program));
    if (file.Reason.empty()) {
        ExpectNoCapabilityLeft(run, true);
        EXPECT_EQ(ParseProbe(run.Output).Field("Executable"), program.string());
    } else {
        // The ports were asked for and the capabilities dropped before the file was looked at.
        EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) != 0) << "status " << run.Status;
        EXPECT_EQ(run.Output, AskedLine);
        EXPECT_EQ(run.Errors, "cannot start " + program.string() + ": " + file.Reason + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowFile,
    ::testing::Values(
        TWindowFileCase{.Name = "RootsFile", .Reason = ""},
        TWindowFileCase{.Name = "TheLauncherOwnersFile", .Reason = "", .Owner = SomeoneElse,
                        .LauncherOwner = SomeoneElse},
        TWindowFileCase{.Name = "ExecuteOnlyForOthersToo", .Reason = "", .Mode = 0701},
        // A program that its user may read starts dumpable, and can be traced before it guards
        // itself.
        TWindowFileCase{.Name = "ReadableByAll", .Reason = ReadableWindow("0755"), .Mode = 0755},
        TWindowFileCase{.Name = "ReadableByItsGroup", .Reason = ReadableWindow("0751"), .Mode = 0751},
        TWindowFileCase{.Name = "ReadableByOthers", .Reason = ReadableWindow("0715"), .Mode = 0715},
        TWindowFileCase{.Name = "TheCallersFile",
                        .Reason = "it belongs to user 65534, not to root or to the launcher's owner (user 0)",
                        .Owner = Nobody},
        TWindowFileCase{.Name = "AnotherUsersFile",
                        .Reason = "it belongs to user 4321, not to root or to the launcher's owner (user 0)",
                        .Owner = SomeoneElse},
        TWindowFileCase{.Name = "WritableByItsGroup", .Reason = "its group or others may write it (mode 0775)",
                        .Mode = 0775},
        TWindowFileCase{.Name = "WritableByOthers", .Reason = "its group or others may write it (mode 0757)",
                        .Mode = 0757},
        TWindowFileCase{.Name = "ASymbolicLinkToIt",
                        .Reason = "it is a symbolic link, which the launcher does not follow",
                        .MakeOther =
                            [](const TWindowFiles& files) {
                                fs::create_symlink(files.Window, files.Folder / "link");
                                return files.Folder / "link";
                            }},
        TWindowFileCase{.Name = "AFolder",
                        .Reason = "it is a directory, not a regular file",
                        .MakeOther =
                            [](const TWindowFiles& files) {
                                fs::create_directory(files.Folder / "folder");
                                return files.Folder / "folder";
                            }},
        TWindowFileCase{.Name = "APipe",
                        .Reason = "it is not a regular file",
                        .MakeOther =
                            [](const TWindowFiles& files) {
                                if (mkfifo((files.Folder / "pipe").c_str(), 0755) != 0)
                                    throw std::system_error(errno, std::generic_category(), "mkfifo");
                                return files.Folder / "pipe";
                            }},
        TWindowFileCase{.Name = "Missing",
                        .Reason = "No such file or directory",
                        .MakeOther = [](const TWindowFiles& files) { return files.Folder / "missing"; }},
        // The caller's capabilities would let the launcher reach the file; it opens it only after
        // it has dropped them.
        TWindowFileCase{.Name = "BehindAFolderOnlyACapabilityOpens",
                        .Reason = "Permission denied",
                        .MakeOther =
                            [](const TWindowFiles& files) {
                                fs::create_directory(files.Folder / "private");
                                fs::permissions(files.Folder / "private", fs::perms(0700));
                                CopyProgram(files.Window, files.Folder / "private" / "window");
                                return files.Folder / "private" / "window";
                            },
                        .CallerCapabilities = {CAP_SYS_RAWIO, CAP_SETPCAP, CAP_DAC_READ_SEARCH}}),
    CaseName);

TEST_F(LaunchTest, TheFileThatRunsIsTheFileThatWasChecked)
{
    // The caller may write the folder, and renames a program of its own over the window's path
    // once the launcher has checked the window's file.
    ChangeOwner(Folder, Nobody, NoGroup);
    const fs::path impostor = Folder / "impostor";
    CopyProgram(ProbePath, impostor);
    ChangeOwner(impostor, Nobody, NoGroup);
    const ino_t checked = StatusOf(Window).st_ino;
    const ino_t renamed = StatusOf(impostor).st_ino;
    TLaunch launch = Launch();
    launch.AfterWindowChecked = [&] {
        if (rename(impostor.c_str(), Window.c_str()) != 0)
            _exit(123);
    };
    const TChildRun run = LaunchAs(PortGroupMember(), launch);
    ASSERT_TRUE(RanToItsEnd(run)) << run.Errors;
    ASSERT_EQ(StatusOf(Window).st_ino, renamed) << "the other program was not renamed over the window";
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.Field("ExecutableInode"), std::to_string(checked));
    EXPECT_EQ(report.Field("Executable"), Window.string() + " (deleted)");
}

// ---- The real programs ------------------------------------------------------------------------------

// Tests of the launcher program as built (launcher/main.cpp), with the probe in the build tree as
// its window, run by members of the group it was built for.
class LauncherProgram : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        if (IsSkipped())
            return;
        const struct group* group = getgrnam(BuiltPortGroup);
        if (group == nullptr)
            GTEST_SKIP() << "this machine has no group " << BuiltPortGroup << ", which the launcher was built for";
        PortGroup = group->gr_gid;
        const std::string problem = WhyNobodyCannotRun(ProbePath);
        if (!problem.empty())
            GTEST_SKIP() << problem;
        const struct stat probe = StatusOf(ProbePath);
        if (probe.st_uid != 0 || (probe.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
            GTEST_SKIP() << "the launcher would refuse the probe " << ProbePath
                         << ": build as root for these tests, which makes it root's and execute-only";
    }

    // Runs the launcher program as a member of its port group with `arguments` after its name,
    // watched by `watch` where one is given, with the kernel's list of parallel ports or with the
    // test's own (ProcRoot).
    enum class TList { Kernels, Tests };
    TChildRun Run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                  TPortRequestWatch* watch = nullptr, TList list = TList::Kernels) const
    {
        std::vector<std::string> argv{ProbeLauncherPath};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        TChildSteps steps;
        if (list == TList::Tests)
            steps.AsRoot = [this] { ShowKernelList(ProcRoot); };
        if (watch != nullptr)
            steps.AsCaller = [watch] { watch->InstallInChild(); };
        return ExecuteAs(PortGroupMember(PortGroup, {}), ProbeLauncherPath, argv, environment, steps);
    }

    gid_t PortGroup = 0;
};

// Why the kernel refuses the ports to the launcher program as built, which holds no capability.
std::string UngrantedReason(const std::string& launcher = ProbeLauncherPath)
{
    return KernelIopermError() == ENOSYS ? "this kernel has no I/O port permissions (it was built without "
                                           "CONFIG_X86_IOPL_IOPERM)"
                                         : "the launcher lacks the capability CAP_SYS_RAWIO; give it with: sudo setcap "
                                           "cap_setpcap,cap_sys_rawio+ep "
                                               + fs::canonical(launcher).string();
}

// The reason's code that the launcher program as built tells the window: the same reason, as the
// window builds its words from it.
std::string UngrantedCode()
{
    return KernelIopermError() == ENOSYS ? "no-kernel-ports" : "no-capability";
}

std::string UngrantedVariable()
{
    return "LPTREMOTE_PORT_REFUSAL=" + UngrantedCode();
}

// The window's environment where the launcher holds the capability: the kernel's refusal, if any.
std::vector<std::string> GrantedWindowsEnvironment(std::vector<std::string> environment)
{
    if (KernelIopermError() == ENOSYS)
        environment.push_back("LPTREMOTE_PORT_REFUSAL=no-kernel-ports");
    return environment;
}

TEST_F(LauncherProgram, StartsItsWindowWithNoCapabilityLeftAndOnlyTheAllowedEnvironment)
{
    // This launcher has no file capabilities, so the loader acts on LD_PRELOAD in it.
    std::vector<std::string> environment;
    std::ranges::copy_if(CallersEnvironment, std::back_inserter(environment),
                         [](const std::string& variable) { return !variable.starts_with("LD_"); });
    const TChildRun run = Run({}, environment);
    // This launcher has no file capabilities, so it cannot empty the bounding set.
    ExpectNoCapabilityLeft(run, false);
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.Field("Program"), ProbePath);
    EXPECT_EQ(report.All("Argument"), std::vector<std::string>{});
    std::vector<std::string> expected = WindowsEnvironment;
    expected.push_back(UngrantedVariable());
    EXPECT_EQ(report.All("Environment"), expected);
    EXPECT_EQ(run.Errors, RefusalStart + UngrantedReason() + "\n" + ProbeErrorLine);
}

// The kernel starts a program that its user may not read non-dumpable, and the probe, installed
// execute-only as the window is, never changes that: its /proc entries are root's from its first
// instruction on, while it runs as the caller.
TEST_F(LauncherProgram, StartsItsWindowNonDumpableFromItsFirstInstruction)
{
    const TChildRun run = Run({});
    ASSERT_TRUE(RanToItsEnd(run)) << run.Errors;
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.Field("Dumpable"), "0");
    EXPECT_EQ(report.Field("MemoryOwner"), "0");
    const std::string user = report.Field("Uid");
    EXPECT_EQ(user.substr(0, user.find_first_of(" \t")), std::to_string(Nobody));
}

TEST_F(LauncherProgram, AsksForTheBaseOfItsOptionAndTellsItToTheWindow)
{
    const TChildRun run = Run({"--port", "$278"}, {"LANG=C.UTF-8"});
    ExpectNoCapabilityLeft(run, false);
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.All("Argument"), std::vector<std::string>{});
    EXPECT_EQ(report.All("Environment"), (std::vector<std::string>{"LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                                                   "LPTREMOTE_PORT_BASE=0x278", UngrantedVariable()}));
    EXPECT_EQ(run.Errors, "lptremote-launch: no access to the parallel port at 0x278: " + UngrantedReason() + "\n"
                              + ProbeErrorLine);
}

TEST_F(LauncherProgram, RefusesABaseThatIsNoParallelPortAndABadNumberWithOneLine)
{
    const TChildRun serial = Run({"--port", "0x3F8"});
    ExpectRefusedBeforeTheGrant(serial, std::string(LauncherName) + ": " + MachinesPortChoice(0x3F8), PortRefused);
    const TChildRun number = Run({"--port=3F8"});
    ExpectRefusedBeforeTheGrant(number, std::string(LauncherName) + ": " + NoPortBase("3F8"), BadArgument);
    const TChildRun missing = Run({"--port"});
    ExpectRefusedBeforeTheGrant(missing, std::string(LauncherName) + ": --port needs the port's base, as in --port 0x378",
                                BadArgument);
}

// The launcher program watched: the test sees each request for the ports while it waits, and so
// tells a refusal before the grant from one after it.
class WatchedLauncherProgram : public LauncherProgram {
protected:
    void SetUp() override
    {
        LauncherProgram::SetUp();
        if (IsSkipped())
            return;
        if (const std::string why = TPortRequestWatch::WhyUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
};

// Qt would take -platformpluginpath and -platform from the window's arguments and load the
// caller's library: the launcher refuses every argument but its option, before it asks for
// anything.
TEST_F(WatchedLauncherProgram, RefusesAPluginFolderAndAPlatformBeforeItAsksForThePorts)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"-platformpluginpath", Folder.string(), "-platform", "evil"}, "-platformpluginpath"},
        {{"--port", "0x378", "-platform", "vnc:port=5999"}, "-platform"}};
    for (const auto& [arguments, refused] : cases) {
        TPortRequestWatch watch;
        const TChildRun run = Run(arguments, {}, &watch);
        ExpectRefusedBeforeTheGrant(run, std::string(LauncherName) + ": " + NoLauncherOption(refused), BadArgument);
        EXPECT_TRUE(watch.Requests().empty()) << refused;
    }
}

// What would start a program in the window or serve it to the network stays behind.
TEST_F(LauncherProgram, KeepsAProgramsBusAddressAndTheNetworksPlatformFromTheWindow)
{
    const TChildRun run = Run({}, {"QT_QPA_PLATFORM=vnc", "DBUS_SESSION_BUS_ADDRESS=unixexec:path=/bin/sh,argv1=-c,"
                                                          "argv2=touch%20/tmp/lptremote-marker"});
    ASSERT_TRUE(RanToItsEnd(run)) << run.Errors;
    EXPECT_EQ(ParseProbe(run.Output).All("Environment"),
              (std::vector<std::string>{"PATH=/usr/bin:/bin", UngrantedVariable()}));
}

// A USB adapter, which the kernel lists at base 0, has no I/O registers; a grant there would reach
// the DMA controller.
TEST_F(WatchedLauncherProgram, RefusesTheBaseThatTheKernelListsForAUsbAdapterBeforeItAsks)
{
    if (const std::string why = WhyNoKernelList(ProcRoot); !why.empty())
        GTEST_SKIP() << why;
    TPortRequestWatch watch;
    const TChildRun run = Run({"--port", "0"}, {}, &watch, TList::Tests);
    ExpectRefusedBeforeTheGrant(run, std::string(LauncherName) + ": " + SystemBoardsPorts("0x0"), PortRefused);
    EXPECT_TRUE(watch.Requests().empty());
    // In the same list the card's base is taken.
    TPortRequestWatch cardsWatch;
    const TChildRun card = Run({"--port", "0xD000"}, {}, &cardsWatch, TList::Tests);
    EXPECT_TRUE(RanToItsEnd(card)) << card.Errors;
    EXPECT_EQ(cardsWatch.Requests().size(), 1u);
}

struct TUnreadableCapabilitiesCase {
    const char* Name;
    // The system call that fails with EPERM, and whether the ports were asked for before.
    int Refused;
    bool Asked;
    std::string Line;
};

class LauncherProgramFailing : public WatchedLauncherProgram,
                               public ::testing::WithParamInterface<TUnreadableCapabilitiesCase> {};

// Where the capabilities cannot be read, the launcher ends before it asks for the ports; where
// they cannot be dropped, it ends before it starts the window. One line says why.
TEST_P(LauncherProgramFailing, EndsWithOneLineAndStartsNothing)
{
    TPortRequestWatch watch({GetParam().Refused});
    const TChildRun run = Run({}, {}, &watch);
    EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == PortRefused) << "status " << run.Status;
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(run.Errors, std::string(LauncherName) + ": " + GetParam().Line + "\n");
    EXPECT_EQ(watch.Requests().size(), GetParam().Asked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    SystemCalls, LauncherProgramFailing,
    ::testing::Values(TUnreadableCapabilitiesCase{"UnreadableCapabilities", SCMP_SYS(capget), false,
                                                  "cannot read the process's capabilities: Operation not permitted"},
                      TUnreadableCapabilitiesCase{"CapabilitiesThatCannotBeDropped", SCMP_SYS(capset), true,
                                                  "cannot drop the capabilities: Operation not permitted"}),
    CaseName);

// The help and the version are answered before anything is asked for, to whoever asks.
TEST_F(WatchedLauncherProgram, AnswersItsHelpAndVersionAndAsksForNoPort)
{
    for (const char* question : {"--help", "--version"}) {
        TPortRequestWatch watch;
        const TChildRun run = Run({question}, {}, &watch);
        EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << question << ": " << run.Errors;
        EXPECT_EQ(run.Output.rfind(question == std::string("--help") ? "Usage: lptremote-launch [--port BASE]\n"
                                                                     : "lptremote-launch ",
                                   0),
                  0u)
            << run.Output;
        EXPECT_EQ(run.Errors, "") << question;
        EXPECT_TRUE(watch.Requests().empty()) << question;
    }
    // Beside another argument, it is no question but an argument that the launcher does not take.
    const TChildRun both = Run({"--port", "0x378", "--help"});
    ExpectRefusedBeforeTheGrant(both, std::string(LauncherName) + ": " + NoLauncherOption("--help"), BadArgument);
}

TEST_F(LauncherProgram, RefusesRootAndCallersOutsideItsGroupWithOneLine)
{
    const TChildRun outsider = ExecuteAs(TCaller{.Groups = {NoGroup}}, ProbeLauncherPath, {ProbeLauncherPath});
    ExpectRefusedBeforeTheGrant(outsider, std::string(LauncherName) + ": " + GroupRefusal(BuiltPortGroup), PortRefused);
    const TChildRun root = ExecuteAs(TCaller{.RealUser = 0, .EffectiveUser = 0, .Group = 0}, ProbeLauncherPath,
                                     {ProbeLauncherPath});
    ExpectRefusedBeforeTheGrant(root, std::string(LauncherName) + ": " + RootRefusal, PortRefused);
}

std::string FindSetcap()
{
    for (const char* folder : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
        const fs::path candidate = fs::path(folder) / "setcap";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

struct TFileCapabilityCase {
    const char* Name;
    const char* Capabilities;
    bool BoundingEmptied;
};

// A copy of the launcher program installed as README says: root's and the port group's, mode
// 0750, then its capabilities from setcap.
class LauncherProgramWithSetcap : public LauncherProgram,
                                  public ::testing::WithParamInterface<TFileCapabilityCase> {
protected:
    void SetUp() override
    {
        LauncherProgram::SetUp();
        if (IsSkipped())
            return;
        Setcap = FindSetcap();
        if (Setcap.empty())
            GTEST_SKIP() << "setcap is not installed";
        if (!HoldsEffective(CAP_SETFCAP))
            GTEST_SKIP() << "setting file capabilities needs CAP_SETFCAP";
        Launcher = Folder / "lptremote-launch";
        fs::copy_file(ProbeLauncherPath, Launcher);
        ChangeOwner(Launcher, 0, PortGroup);
        fs::permissions(Launcher, fs::perms(0750));
    }

    std::string Setcap;
    fs::path Launcher;
};

TEST_P(LauncherProgramWithSetcap, GivesAMemberOfThePortGroupTheWindowWithNoCapability)
{
    const std::string command = Setcap + " " + GetParam().Capabilities + " " + Launcher.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const TCapabilities fileCapabilities(cap_get_file(Launcher.c_str()));
    ASSERT_TRUE(fileCapabilities) << "this file system keeps no file capabilities";

    // An ordinary member of the group, with no capability of its own and with the variables that
    // would make the loader, Qt or GTK run code of its choice: the loader's secure mode ignores
    // LD_PRELOAD in the launcher, and none of them reaches the window.
    const TChildRun run = ExecuteAs(PortGroupMember(PortGroup, {}), Launcher, {Launcher}, CallersEnvironment);
    ExpectNoCapabilityLeft(run, GetParam().BoundingEmptied);
    if (!GetParam().BoundingEmptied) {
        EXPECT_EQ(ParseProbe(run.Output).Field("CapBnd"), StatusField("/proc/self", "CapBnd"));
    }
    EXPECT_EQ(ParseProbe(run.Output).Field("Program"), ProbePath);
    EXPECT_EQ(ParseProbe(run.Output).All("Environment"), GrantedWindowsEnvironment(WindowsEnvironment));
}

// With CAP_SETPCAP besides CAP_SYS_RAWIO the launcher empties the bounding set too; with
// CAP_SYS_RAWIO alone it cannot, and no-new-privileges keeps the set from being used.
INSTANTIATE_TEST_SUITE_P(
    FileCapabilities, LauncherProgramWithSetcap,
    ::testing::Values(TFileCapabilityCase{"RawIoAndSetpcap", "cap_setpcap,cap_sys_rawio+ep", true},
                      TFileCapabilityCase{"RawIoAlone", "cap_sys_rawio+ep", false}),
    CaseName);

// ---- The fronts ------------------------------------------------------------------------------------

// The window's front as built, with the probe in the window's place and a copy of the probe's
// launcher at the launcher's path, of the group and mode that each case gives it: the front hands
// the window to the launcher where the caller may execute it, and else starts the window itself
// with the reason's code, after its words. The cases share the launcher's one path, so they run
// in one test, one after the other.
struct TWindowFrontCase {
    std::string Name;
    // Whether the caller is a member of the port group, and whether that group owns the launcher.
    bool CallerInGroup;
    bool LauncherInGroup;
    // The front's line, without its line end ("" where the launcher speaks), and the code that
    // the window gets.
    std::string Words;
    std::string Code;
};

class WindowFrontProgram : public LauncherProgram {
protected:
    void SetUp() override
    {
        LauncherProgram::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(fs::path(FrontsLauncher).parent_path());
        // The front's launcher stands at one path for every test: each test holds it alone, also
        // where ctest runs this program's tests at the same time.
        Lock = open((fs::path(FrontsLauncher).parent_path() / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(Lock, 0) << std::strerror(errno);
        ASSERT_EQ(flock(Lock, LOCK_EX), 0) << std::strerror(errno);
        fs::copy_file(ProbeLauncherPath, FrontsLauncher, fs::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        if (Lock < 0)
            return;
        fs::remove(FrontsLauncher);
        close(Lock);
    }

    int Lock = -1;

    static constexpr const char* FrontPath = LPT_PROBE_FRONT;
    static constexpr const char* FrontsLauncher = LPT_FRONTS_LAUNCHER;
};

TEST_F(WindowFrontProgram, HandsTheWindowToTheLauncherOrOpensItWithTheReason)
{
    const std::string group = BuiltPortGroup;
    const std::string file = FrontsLauncher;
    const std::string outsider = "only members of the group " + group + " may use the parallel port; join it with: "
                                 "sudo usermod -aG " + group + " \"$USER\", then log in anew: a membership counts "
                                 "from the next login on";
    const std::string shutOut = "the members of the group " + group + " may not execute " + file
                                + ", which takes the port; give it to them with: sudo dpkg-statoverride --update "
                                  "--add root " + group + " 0750 " + file + ", then its capabilities with: sudo "
                                  "setcap cap_setpcap,cap_sys_rawio+ep " + file;
    const std::vector<TWindowFrontCase> cases{
        {"AMemberGetsItThroughTheLauncher", true, true, "", UngrantedCode()},
        {"AnOutsiderIsToldHowToJoin", false, true, outsider, "not-in-group"},
        {"AMemberWhomTheLaunchersGroupShutsOut", true, false, shutOut, "helper-closed"},
    };
    for (const TWindowFrontCase& item : cases) {
        SCOPED_TRACE(item.Name);
        ASSERT_EQ(chown(FrontsLauncher, 0, item.LauncherInGroup ? PortGroup : 0), 0);
        ASSERT_EQ(chmod(FrontsLauncher, 0750), 0);
        const TCaller caller = item.CallerInGroup ? PortGroupMember(PortGroup, {}) : TCaller{.Groups = {NoGroup}};
        // The caller's own code never reaches the window.
        const TChildRun run =
            ExecuteAs(caller, FrontPath, {FrontPath}, {"LANG=C.UTF-8", "LPTREMOTE_PORT_REFUSAL=no-capability"});
        ASSERT_TRUE(RanToItsEnd(run)) << run.Errors;
        const TProbeReport report = ParseProbe(run.Output);
        EXPECT_EQ(report.Field("Program"), ProbePath);
        EXPECT_EQ(report.All("Argument"), std::vector<std::string>{});
        EXPECT_EQ(report.All("Environment"), (std::vector<std::string>{"LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                                                       "LPTREMOTE_PORT_REFUSAL=" + item.Code}));
        // The launcher's own line, where it started the window; else the front's.
        EXPECT_EQ(run.Errors, item.Words.empty()
                                  ? RefusalStart + UngrantedReason(FrontsLauncher) + "\n" + ProbeErrorLine
                                  : "lptremote: " + item.Words + "; the window opens without the port\n" + ProbeErrorLine);
    }
}

// A base that is no parallel port, and an argument that the launcher does not take, are refused
// by the front in the launcher's words, whoever asks, and no window starts.
TEST_F(WindowFrontProgram, RefusesABaseThatIsNoParallelPortAndABadArgumentWithOneLine)
{
    ASSERT_EQ(chown(FrontsLauncher, 0, PortGroup), 0);
    ASSERT_EQ(chmod(FrontsLauncher, 0750), 0);
    for (const bool member : {true, false}) {
        SCOPED_TRACE(member ? "a member" : "an outsider");
        const TCaller caller = member ? PortGroupMember(PortGroup, {}) : TCaller{.Groups = {NoGroup}};
        const TChildRun serial = ExecuteAs(caller, FrontPath, {FrontPath, "--port", "0x3F8"});
        EXPECT_TRUE(WIFEXITED(serial.Status) && WEXITSTATUS(serial.Status) == PortRefused) << serial.Status;
        EXPECT_EQ(serial.Output, "");
        EXPECT_EQ(serial.Errors, "lptremote: " + MachinesPortChoice(0x3F8) + "\n");
        const TChildRun unknown = ExecuteAs(caller, FrontPath, {FrontPath, "-platform", "vnc"});
        EXPECT_TRUE(WIFEXITED(unknown.Status) && WEXITSTATUS(unknown.Status) == BadArgument) << unknown.Status;
        EXPECT_EQ(unknown.Output, "");
    }
}

// What a front does with a command: it runs one that needs no port itself, hands one on the port
// to the privileged program where the caller may execute it, and else says why; the window's front
// then opens the window with the port refused, the command line's ends.
struct TFrontCase {
    std::string Name;
    TFrontProgram Program;
    bool NeedsPort;
    bool InGroup;
    bool HelperExecutable;
    TFrontDecision Decision;
};

class FrontDecision : public ::testing::TestWithParam<TFrontCase> {};

TEST_P(FrontDecision, RunsHereHandsOnOrSaysWhy)
{
    const TFrontCase& item = GetParam();
    const TFrontDecision decision = DecideFront(TFrontFacts{.Program = item.Program,
                                                           .NeedsPort = item.NeedsPort,
                                                           .InGroup = item.InGroup,
                                                           .HelperExecutable = item.HelperExecutable,
                                                           .Group = "lp",
                                                           .HelperFile = "/usr/libexec/lptremote/lptremote-cli"});
    EXPECT_EQ(decision.Action, item.Decision.Action);
    EXPECT_EQ(decision.Reason, item.Decision.Reason);
    EXPECT_EQ(decision.Words, item.Decision.Words);
}

const std::string NotInLp = "only members of the group lp may use the parallel port; join it with: sudo usermod -aG "
                            "lp \"$USER\", then log in anew: a membership counts from the next login on";
const std::string LpMayNotExecute =
    "the members of the group lp may not execute /usr/libexec/lptremote/lptremote-cli, which takes the port; give it "
    "to them with: sudo dpkg-statoverride --update --add root lp 0750 /usr/libexec/lptremote/lptremote-cli, then its "
    "capabilities with: sudo setcap cap_setpcap,cap_sys_rawio+ep /usr/libexec/lptremote/lptremote-cli";
constexpr const char* WithoutThePort = "; the window opens without the port";

constexpr TFrontProgram CliFront = TFrontProgram::CommandLine;
constexpr TFrontProgram WindowFront = TFrontProgram::Window;
const TFrontDecision Here{};
const TFrontDecision Privileged{.Action = TFrontAction::RunPrivileged};

INSTANTIATE_TEST_SUITE_P(
    Commands, FrontDecision,
    ::testing::Values(
        // The help, the version, --demo and ports need no port: for everyone, whatever the files.
        TFrontCase{"NoPortForAnOutsider", CliFront, false, false, false, Here},
        TFrontCase{"NoPortForAMember", CliFront, false, true, true, Here},
        // A command on the port, where the caller may execute the privileged program, is its,
        // which checks the caller itself.
        TFrontCase{"APortCommandForAMember", CliFront, true, true, true, Privileged},
        TFrontCase{"APortCommandWhereAnOutsiderMayExecuteIt", CliFront, true, false, true, Privileged},
        TFrontCase{"TheWindowForAMember", WindowFront, true, true, true, Privileged},
        // Outside the group: how to join it, and that a new login is needed.
        TFrontCase{"APortCommandForAnOutsider", CliFront, true, false, false,
                   {TFrontAction::Refuse, TPortRefusal::NotInGroup, NotInLp}},
        TFrontCase{"TheWindowForAnOutsider", WindowFront, true, false, false,
                   {TFrontAction::RunWindowRefused, TPortRefusal::NotInGroup, NotInLp + WithoutThePort}},
        // A member whom the file does not let in: the commands that give it back.
        TFrontCase{"APortCommandWhereTheGroupMayNotExecuteIt", CliFront, true, true, false,
                   {TFrontAction::Refuse, TPortRefusal::HelperClosed, LpMayNotExecute}},
        TFrontCase{"TheWindowWhereTheGroupMayNotExecuteIt", WindowFront, true, true, false,
                   {TFrontAction::RunWindowRefused, TPortRefusal::HelperClosed, LpMayNotExecute + WithoutThePort}}),
    CaseName);

} // namespace
