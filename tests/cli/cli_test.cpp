#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
// The 16-bit pointer words that windows.h still defines away, which would take a test's names.
#undef far
#undef near
#else
#include <fcntl.h>
#include <poll.h>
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
#include "link/Talk64.h"
#include "memblock/HexDump.h"
#include "memblock/IntelHex.h"
#include "support/CaseTables.h"
#include "support/CurrentFolder.h"
#include "support/FileIdentity.h"
#include "support/ProgramRun.h"
#include "support/SystemWords.h"
#include "support/TempFolder.h"
#if !defined(_WIN32)
#include "support/Fifo.h"
#include "support/Waveforms.h"
#endif

// lptremote-cli as a whole program, on the emulated target without its pauses: on Linux, and
// under Wine on Windows. What needs a terminal, a FIFO, /dev/full or file capabilities is Linux's.

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

constexpr const char* CliPath = LPT_CLI_PROGRAM;
#if defined(_WIN32)
constexpr const char* InpOutFile = sizeof(void*) == 8 ? "inpoutx64.dll" : "inpout32.dll";
#endif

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

// ---- Finding and changes --------------------------------------------------------------------------

TEST_F(CliTest, FindPrintsEachMatchsAddressInAFileOfEachFormatWithoutAnyPort)
{
    // "MEL" at 0x2003 and "mel" at 0x200A, in a block from 0x2000 that wraps nowhere.
    const TBlockImage block{0x2000, {'x', 'x', 'x', 'M', 'E', 'L', 'x', 'x', 'x', 'x', 'm', 'e', 'l', 0x00}};
    std::ofstream(File("raw"), std::ios::binary) << std::string(block.Bytes.begin(), block.Bytes.end());
    std::ofstream(File("ihex"), std::ios::binary) << WriteIntelHex(block);
    std::ofstream(File("dump"), std::ios::binary) << WriteHexDump(block);
    for (const std::string format : {"ihex", "dump"}) {
        const TRun run = Cli({"find", "4d ?? 4C", "--in", File(format), "--format", format});
        EXPECT_EQ(run.Exit(), 0) << format << ": " << run.Err;
        EXPECT_EQ(run.Out, "0x2003\n") << format;
    }
    // Raw bytes from the start address given, or from 0.
    EXPECT_EQ(Cli({"find", "MEL", "--text", "--ignore-case", "--in", File("raw"), "--start", "0x2000"}).Out,
              "0x2003\n0x200A\n");
    EXPECT_EQ(Cli({"find", "mel", "--text", "--in", File("raw")}).Out, "0x000A\n");
    EXPECT_EQ(Cli({"find", "??", "--in", File("raw"), "--start", "0xFFFE"}).Out.substr(0, 21),
              "0xFFFE\n0xFFFF\n0x0000\n")
        << "addresses wrap at 16 bits";
    // Nothing found is a failure of its own, which says what was looked for.
    const TRun none = Cli({"find", "4D ?? 4D", "--in", File("raw")});
    EXPECT_EQ(none.Exit(), 6);
    EXPECT_EQ(none.Out, "");
    EXPECT_EQ(none.Err, "lptremote-cli: The block holds no 4D ?? 4D\n");
    const TRun bad = Cli({"find", "4D 4", "--in", File("raw")});
    EXPECT_EQ(bad.Exit(), 2);
    EXPECT_EQ(bad.Err, "lptremote-cli: PATTERN: '4' is no pair of hexadecimal digits, nor ?? for any byte: give "
                       "bytes such as 4D 45 4C\n");
    const TRun start = Cli({"find", "41", "--in", File("ihex"), "--format", "ihex", "--start", "1"});
    EXPECT_EQ(start.Exit(), 2);
    EXPECT_EQ(start.Err,
              "lptremote-cli: --start: only raw bytes need a start address; the other formats hold theirs\n");
}

TEST_F(CliTest, AReadWithChangesFromAnEarlierReadPrintsTheBytesThatTheTargetChanged)
{
    const std::string state = File("state");
    const auto read = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--demo-state", state, "--demo-count-after-read", "0x1005",
                                           "--demo-count-after-read", "0x1030", "--format", "ihex"});
        return Cli(Demo(std::move(arguments)));
    };
    ASSERT_EQ(read({"read", "0x1000", "64", "-o", File("first")}).Exit(), 0);
    // The earlier file is written anew too, for the next comparison.
    const TRun changes = read({"read", "0x1000", "64", "--changes-from", File("first"), "-o", File("second")});
    ASSERT_EQ(changes.Exit(), 0) << changes.Err;
    EXPECT_EQ(changes.Out, "0x1005 05 06\n0x1030 30 31\n");
    EXPECT_EQ(ReadIntelHex(ReadFile(File("second"))).Bytes[5], 0x06);
    // Only the addresses that both hold count.
    const TRun part = read({"read", "0x1010", "64", "--changes-from", File("second")});
    ASSERT_EQ(part.Exit(), 0) << part.Err;
    EXPECT_EQ(part.Out, "0x1030 31 32\n");
    const TRun missing = read({"read", "0x1000", "8", "--changes-from", File("none")});
    EXPECT_EQ(missing.Exit(), 2);
    EXPECT_EQ(missing.Out, "");
}

// ---- Failures ---------------------------------------------------------------------------------------

struct TFailureCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int Exit;
    std::string Err;
    TStream Out = TStream::Pipe;
};

// Runs the case's command: it ends with the case's status and standard error, and writes nothing
// to standard output.
class CliFailure : public CliTest, public ::testing::WithParamInterface<TFailureCase> {
protected:
    static void ExpectTheCasesEnd()
    {
        const TRun run = Cli(GetParam().Arguments, GetParam().Out);
        EXPECT_EQ(run.Exit(), GetParam().Exit) << run.Err;
        EXPECT_EQ(run.Err, GetParam().Err + "\n");
        EXPECT_EQ(run.Out, "");
    }
};

TEST_P(CliFailure, EndsWithItsStatusAndOneLine)
{
    ExpectTheCasesEnd();
}

const std::string Timeout = "Error waiting for port response.";
const std::string NoOutput = "lptremote-cli: cannot write standard output: ";
const std::string NoSeconds = " is not a number of seconds above 0 (finite, such as 0.5 or 30)";

// What a handshake step's wait for SelectIn (control bit 3) says, when it failed after `reads`.
std::string SelectInWait(int step, bool high, int reads = PortTries)
{
    const std::string level = high
                                  ? "high [control bit 3 to read 0]; it stayed low [the control register last read 0x0C])"
                                  : "low [control bit 3 to read 1]; it stayed high [the control register last read 0x00])";
    return "(handshake step " + std::to_string(step) + ": waited " + std::to_string(reads)
           + " reads for SelectIn (pin 17) to go " + level;
}

// A failure of the target: the window's message, then in plain words where the conversation
// stopped, naming the step, the connector's line with its pin and level, and the bit behind it.
class CliTargetFailure : public CliFailure {};

TEST_P(CliTargetFailure, TellsTheWindowsMessageAndThenWhereItStopped)
{
    ASSERT_EQ(GetParam().Exit, 1) << "a failure of the target ends with status 1";
    ExpectTheCasesEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliTargetFailure,
    ::testing::Values(
        TFailureCase{"SilentAtStep3", Demo({"print", "0", "0", "X", "--demo-silent-at-step", "3"}), 1,
                     Timeout + "\nthe target keeps its answer line low before the handshake " + SelectInWait(3, true)},
        TFailureCase{"SilentAtStep6", Demo({"ping", "--demo-silent-at-step", "6"}), 1,
                     Timeout + "\nthe target never answers the first pattern, 0xAA " + SelectInWait(6, false)},
        TFailureCase{"SilentAtStep8", Demo({"read", "0", "8", "--demo-silent-at-step", "8"}), 1,
                     Timeout + "\nthe target takes 0xAA but never raises its answer line again " + SelectInWait(8, true)},
        TFailureCase{"SilentAtStep11", Demo({"read", "0", "8", "--demo-silent-at-step", "11"}), 1,
                     Timeout + "\nthe target never answers the second pattern, 0x55 " + SelectInWait(11, false)},
        TFailureCase{"SilentAtStep13", Demo({"fill", "65", "--demo-silent-at-step", "13"}), 1,
                     Timeout + "\nthe target takes 0x55 but never raises its answer line again " + SelectInWait(13, true)},
        // The header's 3rd byte goes out with the strobe high (control bit 0 set, 0x05): the wait
        // for the 4th wants AutoFeed to follow it. The 6th byte, a read's first parameter, is
        // the second send's first; its strobe is low, and so is the awaited level's bit.
        TFailureCase{"SilentAtTheHeadersThirdByte", Demo({"read", "0", "8", "--demo-silent-at-byte-sent", "3"}), 1,
                     Timeout + "\nthe target never acknowledged the 3rd byte sent to it (after sending byte 3 of 5: "
                               "waited 800000 reads for AutoFeed (pin 14) to go low [control bit 1 to read 1]; it stayed "
                               "high [the control register last read 0x05])"},
        TFailureCase{"SilentAtAReadsFirstParameter", Demo({"read", "0", "8", "--demo-silent-at-byte-sent", "6"}), 1,
                     Timeout + "\nthe target never acknowledged the 6th byte sent to it (after sending byte 6, the 1st of "
                               "a transfer of 8: waited 800000 reads for AutoFeed (pin 14) to go high [control bit 1 to "
                               "read 0]; it stayed low [the control register last read 0x06])"},
        // The acknowledgement is the 1st byte received; memory byte 3 ('U', 0x55) the 4th.
        TFailureCase{"SilentBeforeALowHalf", Demo({"read", "0", "8", "--demo-silent-at-byte-received", "5"}), 1,
                     Timeout + "\nthe target never presented the low half of its 5th byte (receiving byte 5, the 4th "
                               "of a transfer of 8, its low half: waited 800000 reads for Busy (pin 11) to go low [status "
                               "bit 7 to read 1]; it stayed high [the status register last read 0x2F])"},
        TFailureCase{"SilentBeforeAHighHalf",
                     Demo({"print", "0", "0", "X", "--demo-silent-at-byte-received", "1", "--demo-silent-half", "high"}),
                     1,
                     Timeout + "\nthe target presented the low half of its 1st byte but never the high half (receiving "
                               "byte 1 of 1, its high half: waited 800000 reads for Busy (pin 11) to go high [status bit "
                               "7 to read 0]; it stayed low [the status register last read 0x9F])"},
        TFailureCase{"RefusedRead", Demo({"read", "0", "8", "--demo-refuse-reads", "163"}), 1,
                     "(163) Error waiting for port response.\nthe target refused the read: it answered 163 (0xA3) where "
                     "its acknowledgement 160 (0xA0) was due"},
        // The window's message is a timeout's: the line tells the refusal apart.
        TFailureCase{"AnotherPrintAnswer", Demo({"fill", "32", "--demo-print-answer", "0xA0"}), 1,
                     Timeout + "\nthe target refused the print: it answered 160 (0xA0) where its acknowledgement 163 "
                               "(0xA3) was due"},
        // The pause after the read's parameters lasts half a second, past the deadline.
        TFailureCase{"ADeadlineInsideThePause", {"read", "0", "10", "--demo", "--timeout", "0.1"}, 1,
                     "The command did not end before its deadline.\nthe deadline passed while the command paused for "
                     "the target, before the link waited again"}),
    CaseName);

std::vector<TFailureCase> FailureCases()
{
    std::vector<TFailureCase> cases{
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
        TFailureCase{"NoSuchHalf",
                     Demo({"read", "0", "8", "--demo-silent-at-byte-received", "2", "--demo-silent-half", "top"}), 2, "lptremote-cli: --demo-silent-half top: say low or high"},
        TFailureCase{"ByteZero", Demo({"read", "0", "8", "--demo-silent-at-byte-sent", "0"}), 2,
                     "lptremote-cli: --demo-silent-at-byte-sent: 0 is outside 1 to 2147483647"},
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
        // The words say what to give in place of a wrong one.
        TFailureCase{"AnUnknownCommand", Demo({"reda", "0", "1"}), 2,
                     "lptremote-cli: 'reda' is no command: say read, print, fill, ports, ping, lines or find "
                     "(lptremote-cli --help tells what each does)"},
        TFailureCase{"NoCommand", {}, 2,
                     "lptremote-cli: no command given: say read, print, fill, ports, ping, lines or find "
                     "(lptremote-cli --help tells what each does)"},
        TFailureCase{"ATextThatStartsWithADash", Demo({"print", "5", "5", "-x"}), 2,
                     "lptremote-cli: TEXT is required (a text that starts with '-' goes after --, as in: print 5 5 "
                     "-- -x)"},
    };
#if defined(_WIN32)
    // Under Wine neither the port driver's device opens nor stands an InpOut library beside the
    // program: the first access of the port faults.
    cases.push_back({"NoPortDriver", {"read", "0", "8"}, 3,
                     std::string("Privileged instruction. lptremote-cli: no access to the parallel port at 0x378: the "
                                 "port driver \\\\.\\giveio does not open, and no ")
                         + (sizeof(void*) == 8 ? "inpoutx64.dll" : "inpout32.dll")
                         + " stands beside the program (README-WINDOWS.txt says how to get one)"});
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
                         CaseName);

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
    // The wait that the deadline ended tells how far it got, wherever that was.
    EXPECT_EQ(run.Err.rfind("The command did not end before its deadline.\nthe target ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(" reads, up to the command's deadline, for "), std::string::npos) << run.Err;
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
    EXPECT_EQ(run.Err,
              Timeout + "\nthe target never answers the first pattern, 0xAA " + SelectInWait(6, false, 4000) + "\n");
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
// The program reads its command line as UTF-16: a file's name keeps each character, and a message
// names it in UTF-8 on a pipe. The test's arguments pass through code page 1252, in which the euro
// sign is 0x80, so that the child's command line holds U+20AC.
TEST_F(CliTest, AFileNameIsTakenAsTheWideCommandLineHoldsIt)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the test's arguments pass through code page 1252, not " << GetACP();
    // The folder's name is ASCII; a path would take the byte for a character of its own.
    const TRun run = Cli(Demo({"read", "0", "8", "-o", Folder.string() + "\\5\x80.bin"}));
    EXPECT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_TRUE(fs::exists(Folder / L"5\u20ac.bin"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
    const TRun missing = Cli(Demo({"read", "0", "8", "-o", Folder.string() + "\\\x80\\block.bin"}));
    EXPECT_EQ(missing.Exit(), 2);
    EXPECT_NE(missing.Err.find("\\\xE2\x82\xAC\\block.bin: "), std::string::npos) << missing.Err;
}

// A console's Ctrl+C interrupts a command as SIGINT does on Linux: a read or a ping whose target
// never answers, and a watch of the lines, end with 130 and keep their trace, which tells what the
// program said on its console. The program gets a console of its own, to which the test attaches
// to send the event, and which ignores the event itself meanwhile.
TEST_F(CliTest, CtrlCOnItsConsoleEndsACommandWith130AndKeepsItsTrace)
{
    const std::string trace = File("trace.vcd");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"read", "0", "8", "--demo-silent-at-step", "3", "--tries", "0"},
          std::vector<std::string>{"ping", "--demo-silent-at-step", "6", "--tries", "0"},
          std::vector<std::string>{"lines", "--watch"}}) {
        fs::remove(trace);
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {"--trace", trace});
        // No argument holds a quote or ends in a backslash.
        std::wstring commandLine = L"\"" + std::wstring(CliPath, CliPath + std::strlen(CliPath)) + L"\"";
        for (const std::string& argument : Demo(arguments))
            commandLine += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
        // Its output goes to the null device: a new console of Wine's on no display takes none.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherited, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = null;
        startup.hStdOutput = null;
        startup.hStdError = null;
        PROCESS_INFORMATION process{};
        const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE,
                                            nullptr, nullptr, &startup, &process);
        CloseHandle(null);
        ASSERT_TRUE(started) << GetLastError();
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 1000), static_cast<DWORD>(WAIT_TIMEOUT))
            << command[0] << " ended by itself: " << ReadFile(trace).substr(0, 400);
        FreeConsole();
        if (!AttachConsole(process.dwProcessId)) {
            TerminateProcess(process.hProcess, 1);
            GTEST_SKIP() << "cannot attach to the program's console: error " << GetLastError();
        }
        SetConsoleCtrlHandler(nullptr, TRUE);
        EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
        const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
        FreeConsole();
        SetConsoleCtrlHandler(nullptr, FALSE);
        if (!ended)
            TerminateProcess(process.hProcess, 1);
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_TRUE(ended) << command[0] << ": Ctrl+C did not end it";
        EXPECT_EQ(status, 130u) << command[0];
        EXPECT_NE(ReadFile(trace).find("\n  exit status 130\n  lptremote-cli: interrupted\n"), std::string::npos)
            << command[0];
    }
}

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
    // With no reader, the output is refused at once.
    const auto start = std::chrono::steady_clock::now();
    run = Cli(Demo({"read", "0x1000", "40", "-o", fifo.Path.string()}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "it waited";
    EXPECT_EQ(run.Exit(), 2);
    EXPECT_EQ(run.Err, "lptremote-cli: cannot write " + fifo.Path.string() + ": no program reads the FIFO\n");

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
    EXPECT_EQ(failed.Err, Timeout + "\nthe target keeps its answer line low before the handshake " + SelectInWait(3, true)
                              + "\n" + keepFailure);
    const TRun done = Cli(Demo({"print", "0", "0", "X", "--demo-state", unkept}));
    EXPECT_EQ(done.Exit(), 2);
    EXPECT_EQ(done.Err, keepFailure);
}

// ---- Debugging a link ---------------------------------------------------------------------------

TEST_F(CliTest, PingTellsTheHandshakesTime)
{
    const TRun run = Cli(Demo({"ping"}));
    EXPECT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::string start = "the target answered the handshake in ";
    ASSERT_EQ(run.Out.rfind(start, 0), 0u) << run.Out;
    std::size_t digits = 0;
    const double milliseconds = std::stod(run.Out.substr(start.size()), &digits);
    EXPECT_GE(milliseconds, 0.0);
    EXPECT_EQ(run.Out.substr(start.size() + digits), " ms\n");
}

// The levels of the emulated target's lines at rest, as a meter on the connector would show
// them: status 0x07 and control 0x00, with Busy, Strobe, AutoFeed and SelectIn inverted.
TEST_F(CliTest, LinesShowsEveryLineByPinWithTheLevelsThatTheEmulatedTargetDrives)
{
    const TRun run = Cli(Demo({"lines"}));
    ASSERT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::map<int, std::string> expected{
        {1, "Strobe high"},       {2, "D0 -"},          {3, "D1 -"},      {4, "D2 -"},      {5, "D3 -"},
        {6, "D4 -"},              {7, "D5 -"},          {8, "D6 -"},      {9, "D7 -"},      {10, "Acknowledge low"},
        {11, "Busy high"},        {12, "PaperEnd low"}, {13, "Select low"}, {14, "AutoFeed high"}, {15, "Error low"},
        {16, "Init low"},         {17, "SelectIn high"}};
    std::map<int, std::string> shown;
    std::istringstream rows(run.Out);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row.rfind("pin  line", 0), 0u) << row;
    for (std::size_t pin = 1; pin <= expected.size(); ++pin) {
        std::getline(rows, row);
        std::istringstream fields(row);
        int number = 0;
        std::string name, level;
        fields >> number >> name >> level;
        shown[number] = name + " " + level;
    }
    EXPECT_EQ(shown, expected);
    std::getline(rows, row);
    EXPECT_EQ(row, "18-25  ground");
    std::getline(rows, row);
    EXPECT_EQ(row.rfind("status register 0x07, control register 0x00", 0), 0u) << row;
}

#if !defined(_WIN32)
// Reads the child's output until it holds `text`, for at most 20 seconds.
std::string ReadUntil(int descriptor, const std::string& text)
{
    std::string read;
    char chunk[4096];
    pollfd ready{descriptor, POLLIN, 0};
    while (read.find(text) == std::string::npos && poll(&ready, 1, 20000) == 1) {
        const ssize_t length = ::read(descriptor, chunk, sizeof chunk);
        if (length <= 0)
            break;
        read.append(chunk, static_cast<std::size_t>(length));
    }
    return read;
}

// A watch runs until Ctrl+C, which interrupts it as every command: on a pipe it has told the
// lines once, since nothing changes on a target at rest; on a terminal it has drawn the table.
TEST_F(CliTest, LinesWatchRunsUntilCtrlC)
{
    for (const TStream out : {TStream::Pipe, TStream::Terminal}) {
        const TChild child = Start(CliPath, Demo({"lines", "--watch"}), OpenEnd(out), OpenEnd(TStream::Pipe));
        std::string shown = ReadUntil(child.Out, out == TStream::Pipe ? "\n" : "not read");
        EXPECT_FALSE(EndsWithin(child.Pid, std::chrono::seconds(1))) << "the watch ended by itself";
        kill(child.Pid, SIGINT);
        const TRun run = Finish(child);
        shown += run.Out;
        EXPECT_EQ(run.Exit(), 130) << run.Err;
        EXPECT_EQ(run.Err, "lptremote-cli: interrupted\n");
        if (out == TStream::Pipe) {
            EXPECT_EQ(shown.rfind("0.", 0), 0u) << shown;
            EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
            EXPECT_NE(shown.find("status 0x07  control 0x00  Strobe high  Acknowledge low  Busy high"),
                      std::string::npos) << shown;
        } else {
            EXPECT_NE(shown.find(" 11  Busy         high"), std::string::npos) << shown;
        }
    }
}

// A command whose target never answers and whose waits have no bound ends at Ctrl+C as a failure
// does: its trace and the emulated target's memory are kept, one line says so, status 130.
TEST_F(CliTest, CtrlCEndsACommandWithItsTraceAndItsStateAndStatus130)
{
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"read", "0", "8", "--demo-silent-at-step", "3"},
          std::vector<std::string>{"ping", "--demo-silent-at-step", "8"}}) {
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {"--tries", "0", "--trace", File("trace.vcd"), "--demo-state", File("state")});
        fs::remove(File("trace.vcd"));
        fs::remove(File("state"));
        const TChild child = Start(CliPath, Demo(arguments), OpenEnd(TStream::Pipe), OpenEnd(TStream::Pipe));
        EXPECT_FALSE(EndsWithin(child.Pid, std::chrono::seconds(1))) << command[0] << " ended by itself";
        kill(child.Pid, SIGINT);
        const TRun run = Finish(child);
        EXPECT_EQ(run.Exit(), 130) << command[0] << ": " << run.Err;
        EXPECT_EQ(run.Err, "lptremote-cli: interrupted\n") << command[0];
        EXPECT_EQ(run.Out, "") << command[0];
        EXPECT_NE(ReadFile(File("trace.vcd")).find("\n  exit status 130\n  lptremote-cli: interrupted\n"),
                  std::string::npos) << command[0];
        EXPECT_EQ(fs::exists(File("state")) ? fs::file_size(File("state")) : 0u, 65536u) << command[0];
    }
}

// The last levels of a command's trace as sigrok reads them, by channel.
std::map<std::string, char> LastLevels(const fs::path& trace)
{
    const TSigrokSamples samples = ReadWithSigrok(trace);
    std::map<std::string, char> levels;
    for (std::size_t channel = 0; channel < samples.Channels.size(); ++channel)
        levels[samples.Channels[channel]] = samples.Rows.back().at(channel);
    return levels;
}

// The trace is written when it is needed most: the accesses up to the failure, the command, and
// what it told.
TEST_F(CliTest, AFailedCommandsTraceHoldsItsAccessesUpToTheFailure)
{
    const std::string trace = File("failed.vcd");
    const TRun run = Cli(Demo({"read", "0", "8", "--demo-silent-at-step", "8", "--tries", "1000", "--trace", trace}));
    ASSERT_EQ(run.Exit(), 1) << run.Err;
    const std::string text = ReadFile(trace);
    const std::string comment = text.substr(0, text.find("$end"));
    EXPECT_NE(comment.find("read 0 8 --demo-silent-at-step 8 --tries 1000 --trace " + trace), std::string::npos)
        << comment;
    std::string told;
    for (std::size_t start = 0; start < run.Err.size(); start = run.Err.find('\n', start) + 1)
        told += "  " + run.Err.substr(start, run.Err.find('\n', start) - start) + "\n";
    EXPECT_NE(comment.find("\n  exit status 1\n" + told), std::string::npos) << comment;
    // Seven accesses up to step 8, whose wait read the control register 1000 times.
    EXPECT_NE(comment.find("1007 port accesses"), std::string::npos) << comment;

    // The last levels: 0xAA on the data lines, the PC's handshake high, the target's answer stuck
    // low; the status lines were never read.
    const std::map<std::string, char> expected{
        {"Strobe", '1'},   {"D0", '0'},     {"D1", '1'},       {"D2", '0'},   {"D3", '1'},       {"D4", '0'},
        {"D5", '1'},       {"D6", '0'},     {"D7", '1'},       {"AutoFeed", '1'}, {"Init", '1'}, {"SelectIn", '0'},
        {"Acknowledge", '0'}, {"Busy", '0'}, {"PaperEnd", '0'}, {"Select", '0'}, {"Error", '0'}};
    EXPECT_EQ(LastLevels(trace), expected);
    for (const auto& [time, name, value] : ValueChanges(text)) {
        if (name == "Busy") {
            EXPECT_EQ(value, 'x') << "at " << time;
        }
    }
    const TToolRun converted = RunTool("vcd2fst '" + trace + "' '" + File("failed.fst") + "'");
    EXPECT_EQ(converted.Exit, 0) << converted.Out;
    EXPECT_EQ(RunTool("fst2vcd '" + File("failed.fst") + "'").Exit, 0);
}

TEST_F(CliTest, ASuccessfulCommandsTraceSaysSo)
{
    const std::string trace = File("ping.vcd");
    const TRun run = Cli(Demo({"ping", "--trace", trace}));
    ASSERT_EQ(run.Exit(), 0) << run.Err;
    const std::string text = ReadFile(trace);
    EXPECT_NE(text.find("\n  exit status 0\n  13 port accesses"), std::string::npos) << text.substr(0, 400);
    // The handshake's last pattern stays on the data lines.
    EXPECT_EQ(LastLevels(trace).at("D0"), '1');
    EXPECT_EQ(RunTool("vcd2fst '" + trace + "' '" + File("ping.fst") + "'").Exit, 0);
}

#endif

// The trace's file is no other file of the command, and a trace that cannot be written is told.
TEST_F(CliTest, ATraceThatCannotBeWrittenIsToldAndNeverOverwritesTheOutput)
{
    const std::string output = File("block.bin");
    std::ofstream(output) << "older";
    const TRun same = Cli(Demo({"read", "0", "8", "-o", output, "--trace", output}));
    EXPECT_EQ(same.Exit(), 2);
    EXPECT_EQ(same.Err, "lptremote-cli: --trace " + output + " is the --output file too\n");
    EXPECT_EQ(ReadFile(output), "older");

    const std::string missing = File("missing/trace.vcd");
    const TRun done = Cli(Demo({"ping", "--trace", missing}));
    EXPECT_EQ(done.Exit(), 2);
    EXPECT_EQ(done.Err, "lptremote-cli: cannot write " + missing + ": " + MissingWords(TMissing::Folder) + "\n");
    // Refused before the command's first access of the port: the emulated target never ran, and
    // kept no state.
    const std::string state = File("state");
    const TRun print = Cli(Demo({"print", "0", "0", "X", "--demo-state", state, "--trace", missing}));
    EXPECT_EQ(print.Exit(), 2);
    EXPECT_EQ(print.Err, "lptremote-cli: cannot write " + missing + ": " + MissingWords(TMissing::Folder) + "\n");
    EXPECT_FALSE(fs::exists(state)) << "the command ran";
    const TRun failed = Cli(Demo({"ping", "--demo-silent-at-step", "3", "--tries", "10", "--trace", missing}));
    EXPECT_EQ(failed.Exit(), 2);
    EXPECT_EQ(failed.Err, done.Err);
    // A file where the folder should be.
    std::ofstream(File("plain")) << "a file";
    const std::string underAFile = File("plain") + "/trace.vcd";
    const TRun under = Cli(Demo({"print", "0", "0", "X", "--demo-state", state, "--trace", underAFile}));
    EXPECT_EQ(under.Exit(), 2);
    EXPECT_EQ(under.Err.rfind("lptremote-cli: cannot write " + underAFile + ": ", 0), 0u) << under.Err;
    EXPECT_FALSE(fs::exists(state)) << "the command ran";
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
    for (const char* word : {"read", "print", "fill", "ports", "ping", "lines", "--port", "--demo", "--timeout",
                             "--tries", "--trace"})
        EXPECT_NE(help.Out.find(word), std::string::npos) << word;
    // A file option takes one FILE.
    EXPECT_NE(help.Out.find("--demo-state FILE "), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find("--trace FILE "), std::string::npos) << help.Out;
    EXPECT_EQ(help.Out.find("FILE:"), std::string::npos) << help.Out;
    const TRun readHelp = Cli({"read", "--help"});
    EXPECT_EQ(readHelp.Exit(), 0);
    EXPECT_NE(readHelp.Out.find("--format"), std::string::npos);
    // The help of every command at once, which the manual page is made from.
    const TRun all = Cli({"--help-all"});
    EXPECT_EQ(all.Exit(), 0);
    EXPECT_NE(all.Out.find("-o,--output FILE"), std::string::npos) << all.Out;
    EXPECT_NE(all.Out.find("--format raw|dump|ihex"), std::string::npos) << all.Out;
    EXPECT_NE(all.Out.find("--watch"), std::string::npos) << all.Out;
    const TRun version = Cli({"--version"});
    EXPECT_EQ(version.Exit(), 0);
    EXPECT_EQ(version.Out.rfind("lptremote-cli ", 0), 0u) << version.Out;
    const TRun none = Cli({});
    EXPECT_EQ(none.Exit(), 2);
}

#if !defined(_WIN32)
// The manual page tells read's options among the options, not only in an example.
TEST_F(CliTest, TheManualPageTellsEachCommandsOptions)
{
    const std::string page = ReadFile(LPT_CLI_MANUAL);
    const std::size_t examples = page.find(".SH EXAMPLES");
    ASSERT_NE(examples, std::string::npos);
    for (const char* option : {"\\fB\\-o\\fR,\\-\\-output FILE", "\\fB\\-\\-format\\fR raw|dump|ihex",
                               "\\fB\\-\\-trace\\fR FILE\n", "\\fB\\-\\-watch\\fR"})
        EXPECT_LT(page.find(option), examples) << option;
    EXPECT_EQ(page.find("FILE:FILE"), std::string::npos);
}
#endif

TEST_F(CliTest, PortsListsTheLegacyBasesAndWhatTheKernelHas)
{
    const TRun run = Cli({"ports"});
    ASSERT_EQ(run.Exit(), 0) << run.Err;
    EXPECT_EQ(run.Out.find("0x378\t"), 0u) << run.Out;
    EXPECT_NE(run.Out.find("\n0x278\t"), std::string::npos);
    EXPECT_NE(run.Out.find("\n0x3BC\t"), std::string::npos);
#if defined(_WIN32)
    // Windows lists no parallel ports: nothing tells whether one is there. Under Wine neither way
    // to the port is there.
    EXPECT_EQ(run.Out, "0x378\t-\tpresence unknown\tlegacy base\n0x278\t-\tpresence unknown\tlegacy base\n"
                       "0x3BC\t-\tpresence unknown\tlegacy base\ngiveio\t\\\\.\\giveio\tdoes not open\n"
                       "InpOut\t" + std::string(InpOutFile) + "\tnot beside the program\n");
#else
    if (!fs::exists("/proc/sys/dev/parport")) {
        EXPECT_EQ(run.Out, "0x378\t-\tnot present\tlegacy base\n0x278\t-\tnot present\tlegacy base\n"
                           "0x3BC\t-\tnot present\tlegacy base\n");
    }
#endif
}

#if defined(_WIN32)
// The program beside the tests' InpOut library, whose driver answers as EMULATED_INPOUT_DRIVER
// says, and beside a file of the library's name that is no library: "ports" says what each way
// to the port finds, and a command on the port that faults says why in the same words.
struct TInpOutRouteCase {
    std::string Name;
    const char* Program;
    bool DriverClosed;
    std::string Found;
    std::string Why;
};

class CliInpOutRoute : public ::testing::TestWithParam<TInpOutRouteCase> {};

TEST_P(CliInpOutRoute, PortsSaysWhatItFoundAndACommandOnThePortWhyItFails)
{
    const TInpOutRouteCase& item = GetParam();
    SetEnvironmentVariableA("EMULATED_INPOUT_DRIVER", item.DriverClosed ? "closed" : nullptr);
    const TRun ports = RunProgram(item.Program, {"ports"});
    const TRun read = RunProgram(item.Program, {"read", "0", "8"});
    SetEnvironmentVariableA("EMULATED_INPOUT_DRIVER", nullptr);
    ASSERT_EQ(ports.Exit(), 0) << ports.Err;
    const std::string routes = ports.Out.substr(ports.Out.find("giveio\t"));
    EXPECT_EQ(routes, "giveio\t\\\\.\\giveio\tdoes not open\nInpOut\t" + std::string(InpOutFile) + "\t" + item.Found + "\n");
    if (item.Why.empty()) {
        EXPECT_EQ(read.Exit(), 0) << read.Err;
        EXPECT_EQ(read.Out.size(), 8u);
        return;
    }
    EXPECT_EQ(read.Exit(), 3);
    EXPECT_EQ(read.Err, "Privileged instruction. lptremote-cli: no access to the parallel port at 0x378: the port "
                        "driver \\\\.\\giveio does not open, and " + item.Why + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, CliInpOutRoute,
    ::testing::Values(
        TInpOutRouteCase{"ALibraryWhoseDriverIsOpen", LPT_CLI_BESIDE_INPOUT, false,
                         "beside the program, and its driver is open", ""},
        TInpOutRouteCase{"ALibraryWhoseDriverIsNotOpen", LPT_CLI_BESIDE_INPOUT, true,
                         "beside the program, and its driver is not open",
                         std::string("the InpOut driver of the ") + InpOutFile
                             + " beside the program is not open: run the program once as administrator, which "
                               "installs it (README-WINDOWS.txt says more)"},
        TInpOutRouteCase{"AFileThatIsNoLibrary", LPT_CLI_BESIDE_NO_LIBRARY, false,
                         "beside the program, and it does not load or lacks IsInpOutDriverOpen, Inp32 or Out32",
                         std::string("the ") + InpOutFile
                             + " beside the program does not load or lacks IsInpOutDriverOpen, Inp32 or Out32 "
                               "(README-WINDOWS.txt says which library to use)"}),
    CaseName);
#endif

} // namespace
