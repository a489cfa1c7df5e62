#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/capability.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "emulator/TargetServer.h"
#include "memblock/HexDump.h"
#include "memblock/IntelHex.h"
#include "support/CurrentFolder.h"
#include "support/FileIdentity.h"
#include "support/ProgramRun.h"
#include "support/SystemWords.h"
#include "support/TempFolder.h"
#if !defined(_WIN32)
#include "support/Fifo.h"
#endif

// lptremote-cli as a whole program, on the emulated target without its pauses: on Linux, and
// under Wine on Windows. What needs a terminal, a FIFO, /dev/full or file capabilities is Linux's.

namespace {

namespace fs = std::filesystem;

constexpr const char* CliPath = LPT_CLI_PROGRAM;

TRun Cli(const std::vector<std::string>& arguments, TStream out = TStream::Pipe, TStream err = TStream::Pipe)
{
    return RunProgram(CliPath, arguments, out, err);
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
    for (const std::string format : {"raw", "dump", "ihex"}) {
        const TRun run = Cli(Demo({"read", "0xFFF0", "300", "-o", File(format), "--format", format}));
        ASSERT_EQ(run.Exit(), 0) << format << ": " << run.Err;
        EXPECT_EQ(run.Out, "") << format;
        EXPECT_EQ(run.Err, "") << format;
        const std::string text = ReadFile(File(format));
        if (format == "raw")
            EXPECT_EQ(std::vector<std::uint8_t>(text.begin(), text.end()), expected.Bytes);
        else if (format == "dump")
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
#if !defined(_WIN32)
    const TRun terminal = Cli(Demo({"read", "0x1000", "40"}), TStream::Terminal);
    ASSERT_EQ(terminal.Exit(), 0) << terminal.Err;
    // A terminal turns line ends into CR LF.
    std::string dump = WriteHexDump(expected);
    std::string shown;
    for (const char c : dump)
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(terminal.Out, shown);
#endif
}

TEST_F(CliTest, AReadShowsItsProgressOnATerminalOnly)
{
#if !defined(_WIN32)
    const TRun terminal = Cli(Demo({"read", "0", "34001", "-o", File("block")}), TStream::Pipe, TStream::Terminal);
    ASSERT_EQ(terminal.Exit(), 0) << terminal.Err;
    EXPECT_NE(terminal.Err.find("/34001 bytes"), std::string::npos) << terminal.Err;
    EXPECT_NE(terminal.Err.find("34001/34001 bytes"), std::string::npos) << terminal.Err;
    EXPECT_NE(terminal.Err.find("KiB/s"), std::string::npos) << terminal.Err;
    // Wiped at the end: the last thing on the line is a carriage return.
    EXPECT_EQ(terminal.Err.back(), '\r');
#endif

    const TRun pipe = Cli(Demo({"read", "0", "34001", "-o", File("block")}));
    ASSERT_EQ(pipe.Exit(), 0);
    EXPECT_EQ(pipe.Err, "");
}

#if !defined(_WIN32)
// A terminal paused with Ctrl+S takes nothing: the progress misses its updates, and the read
// runs to its end all the same. Were an update to wait, the read would stay stopped.
TEST_F(CliTest, AReadRunsToItsEndWhileItsTerminalIsPaused)
{
    const TEnd err = OpenEnd(TStream::Terminal);
    ASSERT_EQ(write(err.Test, "\x13", 1), 1);
    pollfd writable{err.Child, POLLOUT, 0};
    for (int attempt = 0; attempt < 500 && poll(&writable, 1, 0) == 1; ++attempt)
        usleep(10000);
    ASSERT_EQ(poll(&writable, 1, 0), 0) << "the terminal did not pause";

    const TChild child = Start(CliPath, Demo({"read", "0", "34001", "-o", File("block")}), OpenEnd(TStream::Pipe), err);
    const bool ended = EndsWithin(child.Pid, std::chrono::seconds(60));
    ASSERT_EQ(write(err.Test, "\x11", 1), 1);
    const TRun run = Finish(child);
    EXPECT_TRUE(ended) << "the read waited for the paused terminal";
    EXPECT_EQ(run.Exit(), 0) << run.Err;
    const std::string bytes = ReadFile(File("block"));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), StartMemory(0, 34001));
}
#endif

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
    TStream Out = TStream::Pipe;
};

void PrintTo(const TFailureCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CliFailure : public CliTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(CliFailure, EndsWithItsStatusAndOneLine)
{
    const TRun run = Cli(GetParam().Arguments, GetParam().Out);
    EXPECT_EQ(run.Exit(), GetParam().Exit) << run.Err;
    EXPECT_EQ(run.Err, GetParam().Err + "\n");
    EXPECT_EQ(run.Out, "");
}

const std::string Timeout = "Error waiting for port response.";
const std::string NoOutput = "lptremote-cli: cannot write standard output: ";
const std::string NoSeconds = " is not a number of seconds above 0 (finite, such as 0.5 or 30)";

std::vector<TFailureCase> FailureCases()
{
    std::vector<TFailureCase> cases{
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
        TFailureCase{"ATextHoldingTheEndByte", Demo({"print", "0", "0", "AB\xFF"}), 2,
                     "lptremote-cli: Character $FF cannot be printed: it ends a text on the link, so the target "
                     "would print only what stands before it"},
        TFailureCase{"AFillWithTheEndByte", Demo({"fill", "0x1FF"}), 2,
                     "lptremote-cli: Character $FF cannot be printed: it ends a text on the link, so the target "
                     "would print only what stands before it"},
        TFailureCase{"AcknowledgementAsAFault", Demo({"read", "0", "8", "--demo-refuse-reads", "160"}), 2,
                     "lptremote-cli: --demo-refuse-reads: 160 is the acknowledgement itself, no fault"},
        TFailureCase{"NoSuchStep", Demo({"read", "0", "8", "--demo-silent-at-step", "4"}), 2,
                     "lptremote-cli: --demo-silent-at-step: 4 is no waiting step of the handshake: 3, 6, 8, 11 or 13"},
        TFailureCase{"BadTries", Demo({"read", "0", "8", "--tries", "-1"}), 2,
                     "lptremote-cli: --tries: -1 is outside 0 to 2147483647"},
        TFailureCase{"TimeoutNotANumber", Demo({"read", "0", "8", "--timeout", "nan"}), 2,
                     "lptremote-cli: --timeout: 'nan'" + NoSeconds},
        TFailureCase{"NegativeTimeout", Demo({"read", "0", "8", "--timeout", "-1"}), 2,
                     "lptremote-cli: --timeout: '-1'" + NoSeconds},
        // The pause after the read's parameters lasts half a second, past the deadline.
        TFailureCase{"ADeadlineInsideThePause", {"read", "0", "10", "--demo", "--timeout", "0.1"}, 1,
                     "The command did not end before its deadline."},
        TFailureCase{"HexNamesNoOneFormat", Demo({"read", "0", "8", "--format", "hex"}), 2,
                     "lptremote-cli: --format hex: say 'dump' for a hex dump or 'ihex' for Intel HEX"},
        TFailureCase{"NoSuchFormat", Demo({"read", "0", "8", "--format", "bin"}), 2,
                     "lptremote-cli: --format bin: say raw, dump or ihex"},
        TFailureCase{"ASerialPortsBase", Demo({"read", "0", "8", "--port", "0x3F8"}), 3,
                     "lptremote-cli: The I/O ports at 0x3F8 are no parallel port: the parallel ports here are "
                     "0x378, 0x278 and 0x3BC"},
        TFailureCase{"BadBase", Demo({"read", "0", "8", "--port", "LPT1"}), 2,
                     "lptremote-cli: --port: 'LPT1' is no port base: give a number from 0 to 0xFFFD, decimal, or "
                     "hexadecimal after $ or 0x"},
        TFailureCase{"EmptyOutputName", Demo({"read", "0", "8", "-o", ""}), 2,
                     "lptremote-cli: --output: the file name is empty"},
        TFailureCase{"EmptyStateName", Demo({"read", "0", "8", "--demo-state", ""}), 2,
                     "lptremote-cli: --demo-state: the file name is empty"},
    };
#if defined(_WIN32)
    // Under Wine neither the port driver's device opens nor stands an InpOut library beside the
    // program: the first access of the port faults.
    cases.push_back({"NoPortDriver", {"read", "0", "8"}, 3,
                     std::string("Privileged instruction. lptremote-cli: no access to the parallel port at 0x378: the "
                                 "port driver \\\\.\\giveio does not open, and no ")
                         + (sizeof(void*) == 8 ? "inpoutx64.dll" : "inpout32.dll")
                         + " whose driver is open stands beside the program (README-WINDOWS.txt says how to get one)"});
#else
    // A command line on Windows holds at most 32767 characters.
    cases.push_back({"TextOverThePrintLimit", Demo({"print", "0", "0", std::string(32768, 'x')}), 2,
                     "lptremote-cli: A text of 32768 characters is too long to print: the limit is 32767 "
                     "characters"});
    // Standard output takes nothing: the target did the read, and the output is lost.
    cases.push_back({"DumpOnAFullDisk", Demo({"read", "0", "10", "--format", "dump"}), 4,
                     NoOutput + "No space left on device", TStream::Full});
    cases.push_back({"WholeBlockOnAFullDisk", Demo({"read", "0", "34001"}), 4, NoOutput + "No space left on device",
                     TStream::Full});
    cases.push_back({"PortsOnAFullDisk", {"ports"}, 4, NoOutput + "No space left on device", TStream::Full});
    cases.push_back({"HelpOnAFullDisk", {"--help"}, 4, NoOutput + "No space left on device", TStream::Full});
    cases.push_back({"ClosedOutput", Demo({"read", "0", "10", "--format", "dump"}), 4, NoOutput + "Bad file descriptor",
                     TStream::Closed});
    cases.push_back({"ReaderGone", Demo({"read", "0", "10"}), 4, NoOutput + "Broken pipe", TStream::ReaderGone});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFailure, ::testing::ValuesIn(FailureCases()),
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

// The deadline holds the pauses too; one that leaves them room, or lies too far away for the
// clock, lets the command through.
TEST_F(CliTest, ACommandWithinItsDeadlineEndsWell)
{
    const TRun paused = Cli({"read", "0x200", "2", "--demo", "--timeout", "60"});
    EXPECT_EQ(paused.Exit(), 0) << paused.Err;
    EXPECT_EQ(paused.Out, std::string("\x00\x01", 2));
    const TRun far = Cli(Demo({"read", "0x200", "2", "--timeout", "1e300"}));
    EXPECT_EQ(far.Exit(), 0) << far.Err;
    EXPECT_EQ(far.Out, std::string("\x00\x01", 2));
}

TEST_F(CliTest, TheTriesBoundEveryWait)
{
    const TRun run = Cli(Demo({"read", "0x200", "2", "--demo-answer-after", "5000", "--tries", "4000"}));
    EXPECT_EQ(run.Exit(), 1);
    EXPECT_EQ(run.Err, Timeout + "\n");
    EXPECT_EQ(Cli(Demo({"read", "0x200", "2", "--demo-answer-after", "5000", "--tries", "6000"})).Exit(), 0);
}

// ---- Files named on the command line --------------------------------------------------------------

#if !defined(_WIN32)
struct stat StatusOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}
#endif

TEST_F(CliTest, ADemoStateThatIsNoTargetMemoryIsABadArgumentNamingTheFileAndWhatIsWrong)
{
    struct TCase {
        std::string Path;
        std::string Reason;
    };
    std::ofstream(File("short"), std::ios::binary) << std::string(100, 'x');
    std::ofstream(File("long"), std::ios::binary) << std::string(65537, 'x');
    std::vector<TCase> cases{TCase{File("short"), "the file holds 100 bytes, not the target's 65536"},
                             TCase{File("long"), "the file holds more than 65536 bytes"},
                             TCase{Folder.string(), "a folder, not a regular file"}};
#if !defined(_WIN32)
    const TFifo fifo(Folder / "fifo");
    cases.push_back({fifo.Path.string(), "a FIFO, not a regular file"});
    cases.push_back({"/dev/zero", "a character device, not a regular file"});
#endif
    for (const TCase& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const TRun run = Cli(Demo({"print", "0", "0", "X", "--demo-state", c.Path}));
        EXPECT_EQ(run.Exit(), 2) << c.Path;
        EXPECT_EQ(run.Err, "lptremote-cli: --demo-state: " + c.Path + ": " + c.Reason + "\n");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.Path << ": it waited";
    }
    EXPECT_EQ(ReadFile(File("short")), std::string(100, 'x'));
    EXPECT_EQ(fs::file_size(File("long")), 65537u);
#if !defined(_WIN32)
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo.Path).st_mode));
#endif
}

TEST_F(CliTest, AnOutputFileThatIsTheDemoStateIsRefusedBeforeAnythingRuns)
{
    const std::string state = File("state");
    ASSERT_EQ(Cli(Demo({"print", "0", "0", "KEPT", "--demo-state", state})).Exit(), 0);
    const std::string kept = ReadFile(state);
    const std::uint64_t identity = FileIdentity(state);
    fs::create_hard_link(state, File("hard"));
#if defined(_WIN32)
    const TInFolder inFolder(Folder);
#endif
    struct TCase {
        std::string Output, State;
    };
    std::vector<TCase> cases{TCase{state, state}, TCase{fs::relative(state).string(), state},
                             TCase{File("hard"), state}, TCase{File("new"), (Folder / "." / "new").string()}};
#if defined(_WIN32)
    // Windows finds a name whatever its case.
    cases.push_back({File("STATE"), state});
#else
    fs::create_symlink("state", File("soft"));
    cases.push_back({File("soft"), state});
    cases.push_back({state, File("soft")});
#endif
    for (const TCase& c : cases) {
        const TRun run = Cli(Demo({"read", "0", "264", "-o", c.Output, "--demo-state", c.State}));
        EXPECT_EQ(run.Exit(), 2) << c.Output << " and " << c.State;
        EXPECT_EQ(run.Err, "lptremote-cli: -o " + c.Output + " names the --demo-state file " + c.State
                               + ", which keeps the target's memory\n");
    }
    EXPECT_EQ(ReadFile(state), kept);
    EXPECT_EQ(FileIdentity(state), identity) << "rewritten";
#if !defined(_WIN32)
    EXPECT_TRUE(fs::is_symlink(File("soft")));
#endif
    EXPECT_FALSE(fs::exists(File("new")));
}

#if defined(_WIN32)
TEST_F(CliTest, AnOutputIsWrittenIntoTheNullDeviceAndAFolderIsRefused)
{
    TRun run = Cli(Demo({"read", "0x1000", "40", "-o", "NUL"}));
    EXPECT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_FALSE(fs::exists(File("NUL")));

    fs::create_directory(File("folder"));
    run = Cli(Demo({"read", "0x1000", "40", "-o", File("folder")}));
    EXPECT_EQ(run.Exit(), 2);
    EXPECT_EQ(run.Err, "lptremote-cli: cannot write " + File("folder") + ": " + RefusedForWriting("a folder") + "\n");
    EXPECT_TRUE(fs::is_directory(File("folder")));
}
#else
TEST_F(CliTest, AnOutputIsWrittenThroughALinkIntoAFifoOrADeviceAndUnderTheLongestName)
{
    const TBlockImage expected{0x1000, StartMemory(0x1000, 40)};
    const std::string bytes(expected.Bytes.begin(), expected.Bytes.end());

    fs::create_symlink("dump.hex", File("link"));
    TRun run = Cli(Demo({"read", "0x1000", "40", "-o", File("link"), "--format", "ihex"}));
    EXPECT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_TRUE(fs::is_symlink(File("link")));
    EXPECT_EQ(ReadFile(File("dump.hex")), WriteIntelHex(expected));

    const TFifo fifo(Folder / "fifo");
    const int reader = open(fifo.Path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    run = Cli(Demo({"read", "0x1000", "40", "-o", fifo.Path.string()}));
    EXPECT_EQ(run.Exit(), 0) << run.Err;
    std::string got(100, '\0');
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(read(reader, got.data(), got.size()), 0)));
    close(reader);
    EXPECT_EQ(got, bytes);
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo.Path).st_mode));

    const std::string longest = File(std::string(NAME_MAX, 'n'));
    run = Cli(Demo({"read", "0x1000", "40", "-o", longest}));
    EXPECT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_EQ(ReadFile(longest), bytes);

    fs::create_directory(File("folder"));
    run = Cli(Demo({"read", "0x1000", "40", "-o", File("folder")}));
    EXPECT_EQ(run.Exit(), 2);
    EXPECT_EQ(run.Err, "lptremote-cli: cannot write " + File("folder")
                           + ": a folder, not a regular file, a FIFO or a character device\n");
    EXPECT_TRUE(fs::is_directory(File("folder")));

    // A node of the null device's numbers, as root may make one: written into, it stays the device.
    if (mknod(File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    run = Cli(Demo({"read", "0x1000", "40", "-o", File("null")}));
    EXPECT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_TRUE(S_ISCHR(StatusOf(File("null")).st_mode));
}
#endif

TEST_F(CliTest, ARefusedCommandLeavesTheDemoStateAloneAndAFailureToKeepItHidesNoStatus)
{
    // Refused for a bad argument: no state file is made, and none rewritten.
    EXPECT_EQ(Cli(Demo({"print", "0", "y", "X", "--demo-state", File("new")})).Exit(), 2);
    EXPECT_FALSE(fs::exists(File("new")));
    const std::string state = File("state");
    ASSERT_EQ(Cli(Demo({"print", "0", "0", "KEPT", "--demo-state", state})).Exit(), 0);
    const std::uint64_t identity = FileIdentity(state);
    std::vector<std::vector<std::string>> refusals{
        Demo({"print", "0", "y", "X", "--demo-state", state}), Demo({"fill", "0x", "--demo-state", state}),
        Demo({"read", "0", "34002", "--demo-state", state}),
        Demo({"print", "0", "0", "AB\xFF", "--demo-state", state})};
#if !defined(_WIN32)
    // A command line on Windows holds at most 32767 characters.
    refusals.push_back(Demo({"print", "0", "0", std::string(32768, 'x'), "--demo-state", state}));
#endif
    for (const std::vector<std::string>& refused : refusals) {
        EXPECT_EQ(Cli(refused).Exit(), 2) << refused[0];
        EXPECT_EQ(FileIdentity(state), identity) << refused[0] << " rewrote the state";
    }

    // The state cannot be kept in a folder that is not there: the command's own failure stands,
    // and both are told.
    const std::string unkept = File("missing/state");
    const std::string keepFailure =
        "lptremote-cli: cannot write " + unkept + ": " + MissingWords(TMissing::Folder) + "\n";
    const TRun failed = Cli(Demo({"print", "0", "0", "X", "--demo-silent-at-step", "3", "--demo-state", unkept}));
    EXPECT_EQ(failed.Exit(), 1);
    EXPECT_EQ(failed.Err, Timeout + "\n" + keepFailure);
    const TRun done = Cli(Demo({"print", "0", "0", "X", "--demo-state", unkept}));
    EXPECT_EQ(done.Exit(), 2);
    EXPECT_EQ(done.Err, keepFailure);
}

// ---- The privileged start -------------------------------------------------------------------------

#if !defined(_WIN32)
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

#endif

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
#if defined(_WIN32)
    // Windows lists no parallel ports: nothing tells whether one is there.
    EXPECT_EQ(run.Out, "0x378\t-\tpresence unknown\tlegacy base\n0x278\t-\tpresence unknown\tlegacy base\n"
                       "0x3BC\t-\tpresence unknown\tlegacy base\n");
#else
    if (!fs::exists("/proc/sys/dev/parport")) {
        EXPECT_EQ(run.Out, "0x378\t-\tnot present\tlegacy base\n0x278\t-\tnot present\tlegacy base\n"
                           "0x3BC\t-\tnot present\tlegacy base\n");
    }
#endif
}

} // namespace
