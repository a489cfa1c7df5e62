#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/capability.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <memory>
#include <pty.h>
#include <signal.h>
#include <type_traits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "emulator/TargetServer.h"
#include "memblock/HexDump.h"
#include "memblock/IntelHex.h"
#include "support/TempFolder.h"

// lptremote-cli as a whole program, on the emulated target without its pauses.

namespace {

namespace fs = std::filesystem;

constexpr const char* CliPath = LPT_CLI_PROGRAM;

enum class TStream { Pipe, Terminal };

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;

    int Exit() const { return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1; }
};

// Reads both ends until the child has closed them.
void Drain(int out, int err, TRun& run)
{
    std::vector<pollfd> ends{{out, POLLIN, 0}, {err, POLLIN, 0}};
    char chunk[4096];
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (poll(ends.data(), ends.size(), 20000) <= 0)
            break;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            const ssize_t length = read(ends[i].fd, chunk, sizeof chunk);
            if (length > 0) {
                (i == 0 ? run.Out : run.Err).append(chunk, static_cast<std::size_t>(length));
            } else if (length == 0 || errno != EINTR) {
                // A terminal's far end answers EIO once the child is gone.
                close(ends[i].fd);
                ends[i].fd = -1;
            }
        }
    }
}

// Opens one end for the child (its fd to dup) and one for the test (to read).
void OpenEnd(TStream kind, int& child, int& test)
{
    int ends[2];
    if (kind == TStream::Terminal) {
        if (openpty(&test, &child, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        return;
    }
    if (pipe(ends) != 0)
        throw std::runtime_error("pipe failed");
    test = ends[0];
    child = ends[1];
}

TRun Cli(const std::vector<std::string>& arguments, TStream out = TStream::Pipe, TStream err = TStream::Pipe)
{
    int outChild, outTest, errChild, errTest;
    OpenEnd(out, outChild, outTest);
    OpenEnd(err, errChild, errTest);
    const pid_t child = fork();
    if (child == 0) {
        dup2(outChild, STDOUT_FILENO);
        dup2(errChild, STDERR_FILENO);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        std::vector<char*> argv{const_cast<char*>(CliPath)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(CliPath, argv.data());
        _exit(126);
    }
    close(outChild);
    close(errChild);
    TRun run;
    Drain(outTest, errTest, run);
    waitpid(child, &run.Status, 0);
    return run;
}

std::vector<std::string> Demo(std::vector<std::string> arguments)
{
    arguments.insert(arguments.end(), {"--demo", "--no-pauses"});
    return arguments;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The emulated target's memory as it starts.
std::vector<std::uint8_t> StartMemory(std::uint16_t address, std::size_t length)
{
    TLines lines;
    const TTargetServer target(lines);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(target.Memory[static_cast<std::uint16_t>(address + i)]);
    return bytes;
}

class CliTest : public ::testing::Test {
protected:
    std::string File(const std::string& name) const { return (Folder / name).string(); }

    TTempFolder Temporary{"lpt-cli"};
    const fs::path& Folder = Temporary.Path;
};

// ---- Reading --------------------------------------------------------------------------------------

TEST_F(CliTest, ReadsToAFileInEachFormatWithTheTargetsBytes)
{
    // From 0xFFF0 the block wraps: the files hold the target's own addresses on from 0x0000.
    const TBlockImage expected{0xFFF0, StartMemory(0xFFF0, 300)};
    for (const std::string format : {"raw", "hex", "ihex"}) {
        const TRun run = Cli(Demo({"read", "0xFFF0", "300", "-o", File(format), "--format", format}));
        ASSERT_EQ(run.Exit(), 0) << format << ": " << run.Err;
        EXPECT_EQ(run.Out, "") << format;
        EXPECT_EQ(run.Err, "") << format;
        const std::string text = ReadFile(File(format));
        if (format == "raw")
            EXPECT_EQ(std::vector<std::uint8_t>(text.begin(), text.end()), expected.Bytes);
        else if (format == "hex")
            EXPECT_EQ(ReadHexDump(text), expected);
        else
            EXPECT_EQ(ReadIntelHex(text), expected);
    }
}

TEST_F(CliTest, StandardOutputGetsTheChosenFormatOnAPipeAndTheHexDumpOnATerminal)
{
    const TBlockImage expected{0x1000, StartMemory(0x1000, 40)};
    EXPECT_EQ(Cli(Demo({"read", "$1000", "40"})).Out, std::string(expected.Bytes.begin(), expected.Bytes.end()));
    EXPECT_EQ(Cli(Demo({"read", "4096", "40", "--format", "ihex"})).Out, WriteIntelHex(expected));
    const TRun terminal = Cli(Demo({"read", "0x1000", "40"}), TStream::Terminal);
    ASSERT_EQ(terminal.Exit(), 0) << terminal.Err;
    // A terminal turns line ends into CR LF.
    std::string dump = WriteHexDump(expected);
    std::string shown;
    for (const char c : dump)
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(terminal.Out, shown);
}

TEST_F(CliTest, AReadShowsItsProgressOnATerminalOnly)
{
    const TRun terminal = Cli(Demo({"read", "0", "34001", "-o", File("block")}), TStream::Pipe, TStream::Terminal);
    ASSERT_EQ(terminal.Exit(), 0) << terminal.Err;
    EXPECT_NE(terminal.Err.find("/34001 bytes"), std::string::npos) << terminal.Err;
    EXPECT_NE(terminal.Err.find("34001/34001 bytes"), std::string::npos) << terminal.Err;
    EXPECT_NE(terminal.Err.find("KiB/s"), std::string::npos) << terminal.Err;
    // Wiped at the end: the last thing on the line is a carriage return.
    EXPECT_EQ(terminal.Err.back(), '\r');

    const TRun pipe = Cli(Demo({"read", "0", "34001", "-o", File("block")}));
    ASSERT_EQ(pipe.Exit(), 0);
    EXPECT_EQ(pipe.Err, "");
}

// ---- Printing and filling, kept between runs -----------------------------------------------------

TEST_F(CliTest, APrintIsReadBackFromTheScreenInALaterRunWithTheSameState)
{
    const std::string state = File("target");
    ASSERT_EQ(Cli(Demo({"print", "3", "2", "HELLO", "--demo-state", state})).Exit(), 0);
    EXPECT_EQ(fs::file_size(state), 65536u);
    const TRun read = Cli(Demo({"read", "0", "264", "--demo-state", state}));
    ASSERT_EQ(read.Exit(), 0) << read.Err;
    ASSERT_EQ(read.Out.size(), 264u);
    EXPECT_EQ(read.Out.substr(2 * 22 + 3, 5), "HELLO");
    EXPECT_EQ(read.Out.substr(0, 21), "EMULATED TARGET READY");

    // Positions keep their low 8 bits, as in the window: 259 is column 3 and 0x102 row 2, address 0x2F.
    ASSERT_EQ(Cli(Demo({"print", "259", "0x102", "AB", "--demo-state", state})).Exit(), 0);
    EXPECT_EQ(Cli(Demo({"read", "$2F", "2", "--demo-state", state})).Out, "AB");
}

TEST_F(CliTest, AFillCoversTheWholeScreenWithTheCodesLowByte)
{
    const std::string state = File("target");
    ASSERT_EQ(Cli(Demo({"fill", "321", "--demo-state", state})).Exit(), 0);
    const TRun read = Cli(Demo({"read", "0", "265", "--demo-state", state}));
    EXPECT_EQ(read.Out.substr(0, 264), std::string(264, 'A'));
    EXPECT_EQ(static_cast<unsigned char>(read.Out[264]), 0x08) << "the byte after the screen is untouched";
}

// ---- Failures ---------------------------------------------------------------------------------------

struct TFailureCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int Exit;
    std::string Err;
};

void PrintTo(const TFailureCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliFailure : public CliTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(CliFailure, EndsWithItsStatusAndOneLine)
{
    const TRun run = Cli(GetParam().Arguments);
    EXPECT_EQ(run.Exit(), GetParam().Exit) << run.Err;
    EXPECT_EQ(run.Err, GetParam().Err + "\n");
    EXPECT_EQ(run.Out, "");
}

const std::string Timeout = "Error waiting for port response.";

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    ::testing::Values(
        TFailureCase{"SilentTarget", Demo({"print", "0", "0", "X", "--demo-silent-at-step", "3"}), 1, Timeout},
        TFailureCase{"SilentTargetOnARead", Demo({"read", "0", "8", "--demo-silent-at-step", "11"}), 1, Timeout},
        TFailureCase{"RefusedRead", Demo({"read", "0", "8", "--demo-refuse-reads", "163"}), 1,
                     "(163) Error waiting for port response."},
        TFailureCase{"AnotherPrintAnswer", Demo({"fill", "32", "--demo-print-answer", "0xA0"}), 1, Timeout},
        TFailureCase{"BadAddress", Demo({"read", "zz", "8"}), 2,
                     "lptremote-cli: ADDRESS: 'zz' is not a valid integer value"},
        TFailureCase{"AddressOutOfRange", Demo({"read", "65536", "8"}), 2,
                     "lptremote-cli: ADDRESS: 65536 is outside 0 to 65535"},
        TFailureCase{"LengthOverTheBlock", Demo({"read", "0", "34002"}), 2,
                     "lptremote-cli: LENGTH: 34002 is outside 0 to 34001"},
        TFailureCase{"BadPosition", Demo({"print", "1", "y", "X"}), 2,
                     "lptremote-cli: Y: 'y' is not a valid integer value"},
        TFailureCase{"BadFillCode", Demo({"fill", "0x"}), 2, "lptremote-cli: CODE: '0x' is not a valid integer value"},
        TFailureCase{"TextOverThePrintLimit", Demo({"print", "0", "0", std::string(32768, 'x')}), 2,
                     "lptremote-cli: A text of 32768 characters is too long to print: the limit is 32767 "
                     "characters"},
        TFailureCase{"AcknowledgementAsAFault", Demo({"read", "0", "8", "--demo-refuse-reads", "160"}), 2,
                     "lptremote-cli: --demo-refuse-reads: 160 is the acknowledgement itself, no fault"},
        TFailureCase{"NoSuchStep", Demo({"read", "0", "8", "--demo-silent-at-step", "4"}), 2,
                     "lptremote-cli: --demo-silent-at-step: 4 is no waiting step of the handshake: 3, 6, 8, 11 or 13"},
        TFailureCase{"BadTries", Demo({"read", "0", "8", "--tries", "-1"}), 2,
                     "lptremote-cli: --tries: -1 is outside 0 to 2147483647"},
        TFailureCase{"ASerialPortsBase", Demo({"read", "0", "8", "--port", "0x3F8"}), 3,
                     "lptremote-cli: The I/O ports at 0x3F8 are no parallel port: the parallel ports here are "
                     "0x378, 0x278 and 0x3BC"},
        TFailureCase{"BadBase", Demo({"read", "0", "8", "--port", "LPT1"}), 2,
                     "lptremote-cli: --port: 'LPT1' is no port base: give a number from 0 to 0xFFFD, decimal, or "
                     "hexadecimal after $ or 0x"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CliTest, AFailedReadLeavesAnExistingFileAsItWas)
{
    const std::string file = File("block.hex");
    std::ofstream(file) << "an older dump";
    const TRun run = Cli(Demo({"read", "0", "64", "-o", file, "--format", "ihex", "--demo-refuse-reads", "7"}));
    EXPECT_EQ(run.Exit(), 1);
    EXPECT_EQ(ReadFile(file), "an older dump");
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1) << "no file left beside it";
}

// Each wait succeeds just before its bound, so the read would take minutes; the deadline ends it.
TEST_F(CliTest, TheTimeoutEndsACommandWhoseTargetAnswersEachWaitJustInTime)
{
    const auto start = std::chrono::steady_clock::now();
    const TRun run = Cli(Demo({"read", "0", "2000", "--demo-answer-after", "700000", "--timeout", "0.3"}));
    EXPECT_EQ(run.Exit(), 1);
    EXPECT_EQ(run.Err, "The command did not end before its deadline.\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // Without the deadline, the same target gets a short read through.
    const TRun slow = Cli(Demo({"read", "0x200", "2", "--demo-answer-after", "700000"}));
    EXPECT_EQ(slow.Exit(), 0) << slow.Err;
    EXPECT_EQ(slow.Out, std::string("\x00\x01", 2));
}

TEST_F(CliTest, TheTriesBoundEveryWait)
{
    const TRun run = Cli(Demo({"read", "0x200", "2", "--demo-answer-after", "5000", "--tries", "4000"}));
    EXPECT_EQ(run.Exit(), 1);
    EXPECT_EQ(run.Err, Timeout + "\n");
    EXPECT_EQ(Cli(Demo({"read", "0x200", "2", "--demo-answer-after", "5000", "--tries", "6000"})).Exit(), 0);
}

// ---- The privileged start -------------------------------------------------------------------------

// The program as a packager installs it: a copy with its file capabilities, run by an ordinary
// member of the port group. While its command runs, /proc shows it with no capability left and
// no way to gain one.
TEST_F(CliTest, WithItsCapabilitiesItRunsItsCommandHoldingNone)
{
    const group* portGroup = getgrnam("lp");
    if (geteuid() != 0 || portGroup == nullptr || access("/usr/sbin/setcap", X_OK) != 0)
        GTEST_SKIP() << "needs root, the group lp and setcap";
    const gid_t lp = portGroup->gr_gid;
    const fs::path program = Folder / "lptremote-cli";
    fs::copy_file(CliPath, program);
    fs::permissions(Folder, fs::perms(0755));
    const std::string command = "/usr/sbin/setcap cap_setpcap,cap_sys_rawio+ep " + program.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::unique_ptr<std::remove_pointer_t<cap_t>, int (*)(void*)> capabilities(cap_get_file(program.c_str()),
                                                                                     cap_free);
    if (!capabilities)
        GTEST_SKIP() << "this file system keeps no file capabilities";

    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (setgroups(1, &lp) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(125);
        // A read that its target answers slowly, so that it is still running when /proc is read.
        execl(program.c_str(), program.c_str(), "read", "0", "2000", "--demo", "--no-pauses", "--demo-answer-after",
              "700000", "--timeout", "5", nullptr);
        _exit(126);
    }
    std::string capEff, capPrm, noNewPrivs;
    for (int attempt = 0; attempt < 200 && noNewPrivs != "1"; ++attempt) {
        usleep(10000);
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);) {
            const auto value = line.substr(line.find(':') + 1);
            const auto trimmed = value.substr(value.find_first_not_of(" \t"));
            if (line.rfind("CapEff:", 0) == 0)
                capEff = trimmed;
            else if (line.rfind("CapPrm:", 0) == 0)
                capPrm = trimmed;
            else if (line.rfind("NoNewPrivs:", 0) == 0)
                noNewPrivs = trimmed;
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(noNewPrivs, "1");
    EXPECT_EQ(capEff, "0000000000000000");
    EXPECT_EQ(capPrm, "0000000000000000");
}

// ---- The program's own --------------------------------------------------------------------------------

TEST_F(CliTest, HelpAndVersionSayWhatItIs)
{
    const TRun help = Cli({"--help"});
    EXPECT_EQ(help.Exit(), 0);
    for (const char* word : {"read", "print", "fill", "ports", "--port", "--demo", "--timeout", "--tries"})
        EXPECT_NE(help.Out.find(word), std::string::npos) << word;
    const TRun readHelp = Cli({"read", "--help"});
    EXPECT_EQ(readHelp.Exit(), 0);
    EXPECT_NE(readHelp.Out.find("--format"), std::string::npos);
    const TRun version = Cli({"--version"});
    EXPECT_EQ(version.Exit(), 0);
    EXPECT_EQ(version.Out.rfind("lptremote-cli ", 0), 0u) << version.Out;
    const TRun none = Cli({});
    EXPECT_EQ(none.Exit(), 2);
}

TEST_F(CliTest, PortsListsTheLegacyBasesAndWhatTheKernelHas)
{
    const TRun run = Cli({"ports"});
    ASSERT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_EQ(run.Out.find("0x378\t"), 0u) << run.Out;
    EXPECT_NE(run.Out.find("\n0x278\t"), std::string::npos);
    EXPECT_NE(run.Out.find("\n0x3BC\t"), std::string::npos);
    if (!fs::exists("/proc/sys/dev/parport")) {
        EXPECT_EQ(run.Out, "0x378\t-\tnot present\tlegacy base\n0x278\t-\tnot present\tlegacy base\n"
                           "0x3BC\t-\tnot present\tlegacy base\n");
    }
}

} // namespace
