#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/securebits.h>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <system_error>
#include <string>
#include <sys/capability.h>
#include <sys/io.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "launcher/PortLaunch.h"
#include "link/Talk64.h"

namespace {

// Built beside this test: the probe that stands in for the window, and the real launcher
// program with the probe as its window.
constexpr const char* ProbePath = LPT_LAUNCH_PROBE;
constexpr const char* ProbeLauncherPath = LPT_PROBE_LAUNCHER;

constexpr const char* RefusalStart = "lptremote-launch: no access to the parallel port at 0x378: ";
constexpr const char* ProbeErrorLine = "the probe's standard error\n";

// ---- Running a child -----------------------------------------------------------------------------

struct TChildRun {
    pid_t Process = -1;
    std::string Output;
    std::string Errors;
    int Status = -1;
};

std::string ReadAll(int descriptor)
{
    std::string text;
    char chunk[4096];
    for (ssize_t length; (length = read(descriptor, chunk, sizeof chunk)) != 0;) {
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            break;
        text.append(chunk, static_cast<std::size_t>(length));
    }
    close(descriptor);
    return text;
}

// Runs `body` in a child process whose standard streams are pipes, with `input` on standard
// input. The body is to replace the child with another program; if it returns or throws, the
// child ends with 126 or 127.
TChildRun RunChild(const std::function<void()>& body, const std::string& input = "")
{
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    TChildRun run;
    run.Process = fork();
    if (run.Process == 0) {
        // dup2 leaves the standard streams open across execve; every other end closes there.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        try {
            body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            _exit(127);
        }
        _exit(126);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!input.empty() && write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        ADD_FAILURE() << "the child's input was not written";
    close(in[1]);
    run.Output = ReadAll(out[0]);
    run.Errors = ReadAll(err[0]);
    waitpid(run.Process, &run.Status, 0);
    return run;
}

// What the probe printed, one "key: value" line each; arguments can repeat.
struct TProbeReport {
    std::map<std::string, std::string> Fields;
    std::vector<std::string> Arguments;

    // The value of a line, empty where the probe printed none.
    std::string Field(const std::string& key) const
    {
        const auto found = Fields.find(key);
        return found == Fields.end() ? std::string() : found->second;
    }
};

TProbeReport ParseProbe(const std::string& output)
{
    TProbeReport report;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        const auto start = line.find_first_not_of(" \t", colon + 1);
        const std::string value = start == std::string::npos ? "" : line.substr(start);
        if (key == "Argument")
            report.Arguments.push_back(value);
        else
            report.Fields.emplace(key, value);
    }
    return report;
}

bool AllZero(const std::string& mask)
{
    return !mask.empty() && mask.find_first_not_of('0') == std::string::npos;
}

// The probe ran and holds no capability: effective, permitted, inheritable, ambient, and the
// bounding set where the launcher could empty it; and it can gain none.
void ExpectNoCapabilityLeft(const TChildRun& run, bool boundingEmptied)
{
    ASSERT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0)
        << "the probe did not run to its end; its errors:\n" << run.Errors;
    const TProbeReport report = ParseProbe(run.Output);
    for (const char* set : {"CapEff", "CapPrm", "CapInh", "CapAmb"})
        EXPECT_TRUE(AllZero(report.Field(set))) << set << " in:\n" << run.Output;
    if (boundingEmptied) {
        EXPECT_TRUE(AllZero(report.Field("CapBnd"))) << run.Output;
    }
    EXPECT_EQ(report.Field("NoNewPrivs"), "1");
}

// ---- This process ---------------------------------------------------------------------------------

struct TCapabilitiesFree {
    void operator()(void* capabilities) const { cap_free(capabilities); }
};
using TCapabilities = std::unique_ptr<std::remove_pointer_t<cap_t>, TCapabilitiesFree>;

bool HoldsEffective(cap_value_t capability)
{
    const TCapabilities current(cap_get_proc());
    cap_flag_value_t value = CAP_CLEAR;
    return current && cap_get_flag(current.get(), capability, CAP_EFFECTIVE, &value) == 0 && value == CAP_SET;
}

std::string OwnStatusField(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", key.size() + 1));
    return {};
}

// ioperm's errno on this kernel for a request that needs no capability (0 where it works).
int KernelIopermError()
{
    return ioperm(DefaultPortBase, 3, 0) == 0 ? 0 : errno;
}

// ---- The launch, with its grant answered by the test ------------------------------------------------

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

void LaunchProbe(const TGrantPorts& grant, const std::vector<std::string>& arguments = {"lptremote-launch"})
{
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    LaunchWindow(TLaunch{ProbePath, grant}, argv.data(), environ);
}

TEST(LaunchWindow, TheWindowReplacesTheLauncherWithTheGrantAndNoCapability)
{
    const bool canEmptyBounding = HoldsEffective(CAP_SETPCAP);
    const TChildRun run = RunChild(
        [] { LaunchProbe(Answering(0), {"lptremote-launch", "-style", "fusion"}); }, "typed text");
    ExpectNoCapabilityLeft(run, canEmptyBounding);
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.Field("Asked"), "888 3 1");
    // Executed in the same process, not in a forked child, by its fixed path.
    EXPECT_EQ(report.Field("Process"), std::to_string(run.Process));
    EXPECT_EQ(report.Field("Program"), ProbePath);
    // The launcher's arguments go on to the window; its streams are the launcher's.
    EXPECT_EQ(report.Arguments, (std::vector<std::string>{"-style", "fusion"}));
    EXPECT_EQ(report.Field("Input"), "typed text");
    EXPECT_EQ(run.Errors, ProbeErrorLine);
}

struct TRefusalCase {
    const char* Name;
    int Error;
    bool WithoutRawIo;
    std::string Reason;
};

void PrintTo(const TRefusalCase& refusal, std::ostream* out)
{
    *out << refusal.Name;
}

class LaunchRefusal : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(LaunchRefusal, IsOneLineOnStandardErrorAndTheWindowStillStarts)
{
    const TRefusalCase& refusal = GetParam();
    if (!refusal.WithoutRawIo && refusal.Error == EPERM && !HoldsEffective(CAP_SYS_RAWIO))
        GTEST_SKIP() << "this test process does not hold CAP_SYS_RAWIO";
    const bool canEmptyBounding = HoldsEffective(CAP_SETPCAP);
    const TChildRun run = RunChild([&refusal] {
        if (refusal.WithoutRawIo) {
            const TCapabilities capabilities(cap_get_proc());
            const cap_value_t rawIo[] = {CAP_SYS_RAWIO};
            cap_set_flag(capabilities.get(), CAP_EFFECTIVE, 1, rawIo, CAP_CLEAR);
            cap_set_flag(capabilities.get(), CAP_PERMITTED, 1, rawIo, CAP_CLEAR);
            if (cap_set_proc(capabilities.get()) != 0)
                _exit(124);
        }
        LaunchProbe(Answering(refusal.Error));
    });
    ExpectNoCapabilityLeft(run, canEmptyBounding);
    std::string reason = refusal.Reason;
    if (refusal.WithoutRawIo)
        reason += std::filesystem::canonical("/proc/self/exe").string();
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
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LaunchWindow, AWindowThatCannotBeStartedIsReported)
{
    const TChildRun run = RunChild([] {
        LaunchWindow(TLaunch{"/nonexistent/lptremote", Answering(0)}, nullptr, environ);
    });
    EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 127);
    EXPECT_EQ(run.Errors, "cannot start /nonexistent/lptremote: No such file or directory\n");
}

struct TLockdownCase {
    const char* Name;
    std::string State;
    std::string Reason;
};

void PrintTo(const TLockdownCase& lockdown, std::ostream* out)
{
    *out << lockdown.Name;
}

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
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The real program ---------------------------------------------------------------------------

// The launcher program as built (launcher/main.cpp), with the probe as its window, run by this
// test process as it is.
TEST(LauncherProgram, StartsItsWindowWithNoCapabilityLeft)
{
    const bool canEmptyBounding = HoldsEffective(CAP_SETPCAP);
    const TChildRun run = RunChild([] {
        const char* const arguments[] = {ProbeLauncherPath, "first", nullptr};
        execv(ProbeLauncherPath, const_cast<char* const*>(arguments));
    });
    ExpectNoCapabilityLeft(run, canEmptyBounding);
    const TProbeReport report = ParseProbe(run.Output);
    EXPECT_EQ(report.Field("Program"), ProbePath);
    EXPECT_EQ(report.Arguments, std::vector<std::string>{"first"});
    if (KernelIopermError() == ENOSYS) {
        EXPECT_EQ(run.Errors, std::string(RefusalStart)
                                  + "this kernel has no I/O port permissions (it was built without "
                                    "CONFIG_X86_IOPL_IOPERM)\n"
                                  + ProbeErrorLine);
    }
}

std::string FindSetcap()
{
    for (const char* folder : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / "setcap";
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

void PrintTo(const TFileCapabilityCase& file, std::ostream* out)
{
    *out << file.Name;
}

class LauncherProgramWithSetcap : public ::testing::TestWithParam<TFileCapabilityCase> {
protected:
    void SetUp() override
    {
        Setcap = FindSetcap();
        if (Setcap.empty())
            GTEST_SKIP() << "setcap is not installed";
        if (geteuid() != 0 || !HoldsEffective(CAP_SETFCAP) || !HoldsEffective(CAP_SETPCAP))
            GTEST_SKIP() << "setting file capabilities and playing an ordinary caller need root";
        char folder[] = "/tmp/lptremote-launch-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        Launcher = Folder / "lptremote-launch";
        std::filesystem::copy_file(ProbeLauncherPath, Launcher);
        std::filesystem::permissions(Launcher, std::filesystem::perms(0755));
    }

    void TearDown() override
    {
        if (!Folder.empty())
            std::filesystem::remove_all(Folder);
    }

    std::string Setcap;
    std::filesystem::path Folder;
    std::filesystem::path Launcher;
};

// The copy of the launcher gets its capability from setcap, as an installed one does, and is run
// by an ordinary caller: one with no capability, whose user id gives it none either (root with
// its privileges switched off by the securebits, which its programs inherit).
TEST_P(LauncherProgramWithSetcap, GivesAnOrdinaryCallerTheWindowWithNoCapability)
{
    const std::string command = Setcap + " " + GetParam().Capabilities + " " + Launcher.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const TCapabilities fileCapabilities(cap_get_file(Launcher.c_str()));
    ASSERT_TRUE(fileCapabilities) << "this file system keeps no file capabilities";

    const std::string launcher = Launcher.string();
    const TChildRun run = RunChild([&launcher] {
        if (cap_set_secbits(SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) != 0)
            _exit(124);
        const TCapabilities none(cap_init());
        if (cap_reset_ambient() != 0 || cap_set_proc(none.get()) != 0)
            _exit(124);
        const char* const arguments[] = {launcher.c_str(), nullptr};
        execv(launcher.c_str(), const_cast<char* const*>(arguments));
    });
    ExpectNoCapabilityLeft(run, GetParam().BoundingEmptied);
    if (!GetParam().BoundingEmptied) {
        EXPECT_EQ(ParseProbe(run.Output).Field("CapBnd"), OwnStatusField("CapBnd"));
    }
    EXPECT_EQ(ParseProbe(run.Output).Field("Program"), ProbePath);
}

// With CAP_SETPCAP besides CAP_SYS_RAWIO the launcher empties the bounding set too; with
// CAP_SYS_RAWIO alone it cannot, and no-new-privileges keeps the set from being used.
INSTANTIATE_TEST_SUITE_P(
    FileCapabilities, LauncherProgramWithSetcap,
    ::testing::Values(TFileCapabilityCase{"RawIoAndSetpcap", "cap_setpcap,cap_sys_rawio+ep", true},
                      TFileCapabilityCase{"RawIoAlone", "cap_sys_rawio+ep", false}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
