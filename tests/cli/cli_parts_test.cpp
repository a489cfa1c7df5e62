#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/CliErrors.h"
#include "cli/CliFiles.h"
#include "cli/CliNumbers.h"
#include "cli/CliRun.h"
#include "cli/Deadline.h"
#include "cli/Interrupt.h"
#include "cli/LinesCommand.h"
#include "cli/ProgressBar.h"
#if defined(_WIN32)
#include "cli/WindowsText.h"
#endif
#include "support/SystemWords.h"
#include "support/ScriptedPort.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(CliNumber, TakesTheWindowsFormsAndHexAfter0x)
{
    struct TCase {
        const char* Text;
        std::int32_t Value;
    };
    for (const TCase& c : {TCase{"888", 888}, TCase{"$378", 0x378}, TCase{"0x378", 0x378}, TCase{"0XdC00", 0xDC00},
                           TCase{"  0x10", 16}, TCase{"-1", -1}, TCase{"0xFFFFFFFF", -1}, TCase{"0", 0}})
        EXPECT_EQ(CliNumber(c.Text, "N"), c.Value) << c.Text;
    for (const char* bad : {"", "0x", "x10", "0x1g", "10 ", "$", "1e3", "0x100000000"}) {
        try {
            CliNumber(bad, "LENGTH");
            ADD_FAILURE() << "taken: '" << bad << "'";
        } catch (const EBadArgument& error) {
            EXPECT_EQ(std::string(error.what()), "LENGTH: '" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

TEST(CliSeconds, TakesAFiniteNumberAboveZeroAndNamesTheRangeOtherwise)
{
    struct TCase {
        const char* Text;
        double Seconds;
    };
    for (const TCase& c : {TCase{"30", 30}, TCase{"0.5", 0.5}, TCase{".25", 0.25}, TCase{"1e3", 1000},
                           TCase{"1e300", 1e300}, TCase{"4.9e-324", 4.9e-324}})
        EXPECT_EQ(CliSeconds(c.Text, "--timeout"), c.Seconds) << c.Text;
    for (const char* bad : {"", "0", "-0", "-1", "nan", "NaN", "inf", "-inf", "infinity", "1e400", "5s", " 5", "0x10",
                            "1,5"}) {
        try {
            CliSeconds(bad, "--timeout");
            ADD_FAILURE() << "taken: '" << bad << "'";
        } catch (const EBadArgument& error) {
            EXPECT_EQ(std::string(error.what()), "--timeout: '" + std::string(bad)
                                                     + "' is not a number of seconds above 0 (finite, such as 0.5 or 30)");
        }
    }
}

TEST(DeadlineAfter, IsNoneWherePastTheClocksLastTime)
{
    using TClock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    const TClock::time_point now = TClock::time_point{} + 1h;
    EXPECT_EQ(DeadlineAfter(0.5, now), now + 500ms);
    EXPECT_EQ(DeadlineAfter(1e-12, now), now) << "shorter than a tick: the deadline is now";
    EXPECT_EQ(DeadlineAfter(1e9, now), now + 1'000'000'000s);
    EXPECT_EQ(DeadlineAfter(1e10, now), std::nullopt) << "some 317 years: past the clock's range";
    EXPECT_EQ(DeadlineAfter(1e300, now), std::nullopt);

    // At the end of the clock's range, and where the room to it rounds up as a double.
    const TClock::time_point late = TClock::time_point::max() - 1s;
    EXPECT_EQ(DeadlineAfter(0.5, late), late + 500ms);
    EXPECT_EQ(DeadlineAfter(1, late), std::nullopt);
    EXPECT_EQ(DeadlineAfter(2, late), std::nullopt);
    const TClock::time_point start{};
    const double lastWhole = std::ldexp(1.0, 63) / 1e9;
    EXPECT_EQ(DeadlineAfter(lastWhole, start), std::nullopt);
    EXPECT_NE(DeadlineAfter(std::nextafter(lastWhole, 0.0), start), std::nullopt);
}

// The command line read as the program reads it, with its name before `arguments`, which the
// line keeps pointers into.
struct TReadLine {
    explicit TReadLine(std::vector<const char*> arguments) : Arguments(std::move(arguments))
    {
        Arguments.insert(Arguments.begin(), "lptremote-cli");
        Line.emplace(static_cast<int>(Arguments.size()), Arguments.data());
    }
    std::vector<const char*> Arguments;
    std::optional<TCliLine> Line;
};

std::uint16_t Scan(std::vector<const char*> arguments)
{
    return TReadLine(std::move(arguments)).Line->PortBase();
}

TEST(CliLine, FindsTheBaseWhereverItStandsBeforeADoubleDash)
{
    EXPECT_EQ(Scan({"read", "0", "8"}), 0x378);
    EXPECT_EQ(Scan({"--port", "0xD000", "read", "0", "8"}), 0xD000);
    EXPECT_EQ(Scan({"read", "0", "8", "--port=$278"}), 0x278);
    EXPECT_EQ(Scan({"print", "0", "0", "--", "--port", "1"}), 0x378);
    EXPECT_THROW(Scan({"--port", "0xFFFE", "ping"}), EBadArgument) << "three registers must fit below 0x10000";
    EXPECT_THROW(Scan({"--port", " 888", "ping"}), EBadArgument) << "nothing may stand before the number";
    // Given twice, or without its value, it is no command, which asks for no port.
    EXPECT_FALSE(TReadLine({"--port", "0x378", "--port", "0x278", "ping"}).Line->IsCommand());
    EXPECT_FALSE(TReadLine({"read", "--port"}).Line->IsCommand());
}

// The privileged start and the command read the same flag: each way of writing it that the
// command takes counts for the port too.
TEST(CliLine, TakesTheDemoFlagAsTheCommandDoes)
{
    struct TCase {
        std::vector<const char*> Arguments;
        bool Demo;
    };
    const TCase cases[] = {
        {{"--demo", "read", "0", "8"}, true},
        {{"read", "0", "8", "--demo"}, true},
        {{"--demo=1", "read", "0", "8"}, true},
        {{"read", "0", "8", "--demo=true"}, true},
        {{"--demo=0", "read", "0", "8"}, false},
        {{"--demo=false", "ping"}, false},
        {{"read", "0", "8"}, false},
        {{"print", "0", "0", "--", "--demo"}, false},
        {{"--demo", "--help"}, false},
    };
    for (const TCase& c : cases) {
        const TReadLine read(c.Arguments);
        EXPECT_EQ(read.Line->Demo(), c.Demo) << c.Arguments.front() << " " << c.Arguments.back();
    }
    EXPECT_TRUE(TReadLine({"--demo=yes", "ping"}).Line->IsCommand());
    EXPECT_FALSE(TReadLine({"--help"}).Line->IsCommand());
    EXPECT_FALSE(TReadLine({"--version"}).Line->IsCommand());
}

TEST(CliLine, OnlyACommandThatDrivesThePortNeedsIt)
{
    EXPECT_TRUE(TReadLine({"read", "0", "8"}).Line->NeedsPort());
    EXPECT_FALSE(TReadLine({"read", "0", "8", "--demo"}).Line->NeedsPort());
    // Finding reads a file alone: the port, and the right to it, play no part.
    EXPECT_FALSE(TReadLine({"find", "41", "--in", "block.hex"}).Line->NeedsPort());
    EXPECT_FALSE(TReadLine({"--help"}).Line->NeedsPort());
}

TEST(ProgressBar, TellsBytesRateAndTimeLeft)
{
    EXPECT_EQ(TProgressBar::Line(0, 34001, 0), "      0/34001 bytes");
    // 10240 bytes in 2 s: 5 KiB/s, and 23761 bytes to go take about 4.6 s.
    EXPECT_EQ(TProgressBar::Line(10240, 34001, 2.0), "  10240/34001 bytes  5.0 KiB/s  0:05 left");
}

#if defined(_WIN32)
// A pipe in place of the console, read by the test.
class TTerminalPipe {
public:
    TTerminalPipe()
    {
        if (!CreatePipe(&Reader, &Writing, nullptr, 0))
            throw std::runtime_error("CreatePipe failed");
    }
    ~TTerminalPipe()
    {
        CloseHandle(Reader);
        CloseWriter();
    }

    TTerminal Writer() const { return Writing; }
    void CloseWriter()
    {
        if (Writing != nullptr)
            CloseHandle(Writing);
        Writing = nullptr;
    }

    // Everything written until the writer's end is closed.
    std::string TakeAll() const
    {
        std::string taken;
        char chunk[4096];
        DWORD length = 0;
        while (ReadFile(Reader, chunk, sizeof chunk, &length, nullptr) && length > 0)
            taken.append(chunk, length);
        return taken;
    }

    // How many bytes wait in the pipe.
    DWORD Held() const
    {
        DWORD held = 0;
        PeekNamedPipe(Reader, nullptr, 0, nullptr, &held, nullptr);
        return held;
    }

private:
    HANDLE Reader = nullptr;
    HANDLE Writing = nullptr;
};

TEST(ProgressBar, DrawsThroughAWriterOfItsOwnAndWipesItsLine)
{
    TTerminalPipe terminal;
    std::string text;
    std::thread reader([&] { text = terminal.TakeAll(); });
    {
        TProgressBar bar(terminal.Writer());
        const auto start = TProgressBar::TClock::now();
        bar.Begin(start);
        bar.Update(256, 1024, start + std::chrono::milliseconds(1));
    }
    terminal.CloseWriter();
    reader.join();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 3) << text;
    EXPECT_EQ(text.find("    256/1024 bytes"), 1u) << text;
    EXPECT_EQ(text.back(), '\r');
}

// A console holds every write while its user selects text in it. An update that comes while the
// bar's writer is held so is missed instead of holding up the transfer, and one after the console
// takes again is drawn. A pipe that the test does not read yet stands in for the console, and a
// write of more bytes than it holds for the user.
TEST(ProgressBar, AnUpdateThatTheTerminalCannotTakeIsMissedNotAwaited)
{
    TTerminalPipe terminal;
    const std::string held(1 << 20, 'x');
    std::thread filler([&] {
        DWORD written = 0;
        WriteFile(terminal.Writer(), held.data(), static_cast<DWORD>(held.size()), &written, nullptr);
    });
    // The filler's write waits in the pipe before the bar writes.
    while (terminal.Held() == 0)
        Sleep(1);
    TProgressBar bar(terminal.Writer());
    const auto start = TProgressBar::TClock::now();
    bar.Begin(start);
    auto updates = std::async(std::launch::async, [&] {
        bar.Update(256, 1024, start + std::chrono::milliseconds(1));
        bar.Update(1024, 1024, start + std::chrono::milliseconds(2));
    });
    const bool returned = updates.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "an update waited for the held console";

    std::string text;
    std::thread reader([&] { text = terminal.TakeAll(); });
    updates.wait();
    filler.join();
    bar.Finish();
    bar.Update(512, 1024, start + std::chrono::milliseconds(3));
    bar.Finish();
    terminal.CloseWriter();
    reader.join();
    ASSERT_EQ(text.rfind(held, 0), 0u) << "the held write first";
    text.erase(0, held.size());
    EXPECT_EQ(text.find("    256/1024 bytes"), 1u) << text;
    EXPECT_EQ(text.find("1024/1024"), std::string::npos) << "the update while the console was held went out";
    EXPECT_NE(text.find("    512/1024 bytes"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\r');
}
#else
// A pipe in place of the terminal, read by the test.
class TTerminalPipe {
public:
    TTerminalPipe()
    {
        if (pipe(Ends) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~TTerminalPipe()
    {
        close(Ends[0]);
        close(Ends[1]);
    }

    int Writer() const { return Ends[1]; }

    // Everything written so far.
    std::string Take() const
    {
        std::string taken;
        char chunk[4096];
        pollfd readable{Ends[0], POLLIN, 0};
        while (poll(&readable, 1, 0) == 1) {
            const ssize_t length = read(Ends[0], chunk, sizeof chunk);
            if (length <= 0)
                break;
            taken.append(chunk, static_cast<std::size_t>(length));
        }
        return taken;
    }

    // Fills the pipe to the last byte, through an open file of its own: the writer's file status
    // flags stay as they are.
    void Fill() const
    {
        const int filler = open(("/proc/self/fd/" + std::to_string(Ends[1])).c_str(), O_WRONLY | O_NONBLOCK);
        if (filler < 0)
            throw std::runtime_error("cannot open the pipe again");
        const std::string chunk(4096, 'x');
        while (write(filler, chunk.data(), chunk.size()) > 0 || errno == EINTR) {
        }
        while (write(filler, chunk.data(), 1) > 0) {
        }
        close(filler);
    }

private:
    int Ends[2] = {-1, -1};
};

TEST(ProgressBar, DrawsInPlaceAtMostTenTimesASecondAndWipesItsLine)
{
    const TTerminalPipe terminal;
    {
        TProgressBar bar(terminal.Writer());
        const auto start = TProgressBar::TClock::now();
        bar.Begin(start);
        bar.Update(256, 1024, start + std::chrono::milliseconds(1));
        bar.Update(512, 1024, start + std::chrono::milliseconds(2)); // too soon to draw again
        bar.Update(1024, 1024, start + std::chrono::milliseconds(3)); // the end is always drawn
    }
    const std::string text = terminal.Take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4) << text;
    EXPECT_EQ(text.find("512/"), std::string::npos);
    EXPECT_NE(text.find("1024/1024 bytes"), std::string::npos);
    EXPECT_EQ(text.back(), '\r');
}

// A terminal that takes nothing (paused, or a full pipe) misses an update instead of holding up
// the transfer; the next update once it takes again is drawn.
TEST(ProgressBar, AnUpdateThatTheTerminalCannotTakeIsMissedNotAwaited)
{
    const TTerminalPipe terminal;
    const int flags = fcntl(terminal.Writer(), F_GETFL);
    ASSERT_EQ(flags & O_NONBLOCK, 0);
    terminal.Fill();
    // Were the update to wait for the pipe, the alarm would end the test.
    alarm(60);
    TProgressBar bar(terminal.Writer());
    const auto start = TProgressBar::TClock::now();
    bar.Begin(start);
    bar.Update(256, 1024, start + std::chrono::milliseconds(1));
    bar.Update(1024, 1024, start + std::chrono::milliseconds(2));
    alarm(0);
    EXPECT_EQ(fcntl(terminal.Writer(), F_GETFL), flags) << "the shared file status flags changed";
    const std::string filled = terminal.Take();
    EXPECT_EQ(filled.find('\r'), std::string::npos) << "an update went into the full pipe";

    bar.Update(512, 1024, start + std::chrono::milliseconds(3));
    bar.Finish();
    const std::string text = terminal.Take();
    EXPECT_EQ(text.find("    512/1024 bytes"), 1u) << text;
    EXPECT_EQ(text.back(), '\r');
}
#endif

// The command line's words for a file it cannot write; files_test has the writer itself.
TEST(NamedFile, AFailureToWriteNamesTheFileAndTheReason)
{
    const TTempFolder temporary("lpt-file");
    const fs::path file = temporary.Path / "missing" / "block.bin";
    try {
        WriteNamedFile(file, "bytes");
        FAIL() << "no error";
    } catch (const EBadArgument& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + file.string() + ": " + MissingWords(TMissing::Folder));
    }
    WriteNamedFile(temporary.Path / "block.bin", "bytes");
    EXPECT_EQ(fs::file_size(temporary.Path / "block.bin"), 5u);
}

// ---- lines ----------------------------------------------------------------------------------------

// Each line's level on the connector: the port inverts Busy, Strobe, AutoFeed and SelectIn.
TEST(LinesTable, ShowsEachLinesLevelOnTheConnectorAndItsBit)
{
    const std::string table = LinesTable({0xF8, 0x0E});
    std::map<std::string, std::string> levels;
    std::istringstream rows(table);
    std::string row;
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        std::string pin, name, level;
        fields >> pin >> name >> level;
        levels[name] = level;
    }
    for (const auto& [name, level] :
         {std::pair{"Error", "high"}, {"Select", "high"}, {"PaperEnd", "high"}, {"Acknowledge", "high"},
          {"Busy", "low"}, {"Strobe", "high"}, {"AutoFeed", "low"}, {"Init", "high"}, {"SelectIn", "low"}, {"D3", "-"}})
        EXPECT_EQ(levels[name], level) << name;
    EXPECT_NE(table.find("\n 11  Busy         low    status 7 (inverted)   the target's handshake while it sends"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\n 16  Init         high   control 2             the PC's side of the opening handshake"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\nstatus register 0xF8, control register 0x0E; "), std::string::npos) << table;
}

TEST(LinesChange, TellsTheLinesThatChangedOrAllOfThemAtFirst)
{
    EXPECT_EQ(LinesChange(0, {0x07, 0x00}, std::nullopt),
              "0.000 s  status 0x07  control 0x00  Strobe high  Acknowledge low  Busy high  PaperEnd low  Select low  "
              "AutoFeed high  Error low  Init low  SelectIn high\n");
    EXPECT_EQ(LinesChange(1.25, {0x8F, 0x0C}, TLineRegisters{0x07, 0x04}),
              "1.250 s  status 0x8F  control 0x0C  Busy low  Error high  SelectIn low\n");
}

// A watch that looks five times at a scripted port: the lines change at the third and fifth
// looks; at the fourth only status bits 0 to 2, which are no lines.
struct TWatched {
    std::string Out;
    std::vector<TPortAccess> Accesses;
};

TWatched Watch(bool terminal)
{
    TScriptedPort port;
    port.Answer(TRegister::Status, {0x07, 0x07, 0x87, 0x80, 0x80});
    port.Answer(TRegister::Control, {0x00, 0x00, 0x00, 0x00, 0x08});
    port.Idle[TRegister::Status] = 0x80;
    port.Idle[TRegister::Control] = 0x08;
    TRemote64 remote(port, [](int) {});
    std::ostringstream out;
    int looks = 1;
    const TLinesWatch watch{[&looks] { return looks < 5; }, [&looks] { ++looks; },
                            [&looks] { return static_cast<double>(looks - 1); }};
    RunLines(remote, TLinesMode::Watch, out, terminal, watch);
    return {out.str(), port.Trace};
}

TEST(RunLines, OnAPipeAWatchTellsEachChangeInOneLineAndOnlyReads)
{
    const TWatched watched = Watch(false);
    EXPECT_EQ(watched.Out, LinesChange(0, {0x07, 0x00}, std::nullopt) + "2.000 s  status 0x87  control 0x00  Busy low\n"
                               + "4.000 s  status 0x80  control 0x08  SelectIn low\n");
    EXPECT_EQ(watched.Accesses.size(), 10u);
    for (const TPortAccess& access : watched.Accesses)
        EXPECT_EQ(access.Direction, TDirection::Read) << access;
}

TEST(RunLines, OnATerminalAWatchDrawsTheTableAgainOverItselfAtEachChange)
{
    const std::string out = Watch(true).Out;
    const std::string first = LinesTable({0x07, 0x00});
    ASSERT_EQ(out.rfind(first, 0), 0u);
    const auto height = std::count(first.begin(), first.end(), '\n');
    const std::string up = "\x1b[" + std::to_string(height) + "F";
    // Two changes, two drawings over the first; each line wiped to its end.
    std::vector<std::string> drawings;
    for (std::size_t at = out.find(up); at != std::string::npos; at = out.find(up, at + 1))
        drawings.push_back(out.substr(at + up.size(), out.find(up, at + 1) - at - up.size()));
    ASSERT_EQ(drawings.size(), 2u) << out;
    std::string last = LinesTable({0x80, 0x08});
    std::string wiped;
    for (const char c : last)
        wiped += c == '\n' ? std::string("\x1b[K\n") : std::string(1, c);
    EXPECT_EQ(drawings[1], wiped);
}

TEST(RunLines, OnceShowsTheTable)
{
    TScriptedPort port;
    port.Idle[TRegister::Status] = 0x47;
    TRemote64 remote(port, [](int) {});
    std::ostringstream out;
    RunLines(remote, TLinesMode::Once, out, false, {});
    EXPECT_EQ(out.str(), LinesTable({0x47, 0x00}));
}

} // namespace

// Ctrl+C (the interrupt's flag, as the signal handler sets it) ends a command that would never
// end by itself as a failure: one line, status 130, and what a failure keeps, the trace and the
// emulated target's memory. On Windows, where a console's Ctrl+C comes to the same handler.
TEST(RunCli, AnInterruptedCommandKeepsWhatAFailureKeepsAndEndsWith130)
{
    const TTempFolder folder("lpt-interrupt");
    const std::string trace = (folder.Path / "trace.vcd").string();
    const std::string state = (folder.Path / "state").string();
    // Each waits for a target that never answers, or watches its lines, until the interrupt.
    const std::vector<std::vector<const char*>> commands{
        {"read", "0", "8", "--demo-silent-at-step", "3", "--tries", "0"},
        {"ping", "--demo-silent-at-step", "6", "--tries", "0"},
        {"lines", "--watch"},
    };
    for (const std::vector<const char*>& command : commands) {
        std::vector<const char*> argv{"lptremote-cli", "--demo", "--no-pauses", "--trace", trace.c_str(),
                                      "--demo-state", state.c_str()};
        argv.insert(argv.end(), command.begin(), command.end());
        fs::remove(trace);
        fs::remove(state);
        const TCliLine line(static_cast<int>(argv.size()), argv.data());
        std::ostringstream out, err;
        std::atomic<bool> done{false};
        // Again and again, since the command's catch clears the flag as it starts.
        std::thread user([&done] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                RaiseInterrupt();
            }
        });
        const int status = RunCli(line, TPortGrant{}, TCliStreams{out, err});
        done = true;
        user.join();
        EXPECT_EQ(status, static_cast<int>(TExitStatus::Interrupted)) << command[0];
        EXPECT_EQ(err.str(), "lptremote-cli: interrupted\n") << command[0];
        std::ifstream written(trace, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
        EXPECT_NE(text.find("exit status 130\n  lptremote-cli: interrupted\n"), std::string::npos) << command[0];
        EXPECT_EQ(fs::exists(state) ? fs::file_size(state) : 0u, 65536u) << command[0] << ": the state was not kept";
    }
}

#if defined(_WIN32)
// The text of a path as the command line's arguments and messages hold it on Windows: UTF-8.
std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// On Windows the program takes its arguments as UTF-16 and gives them on as UTF-8: a file's name
// that the code page lacks is opened by its wide name, and told back in UTF-8.
TEST(WindowsText, AFileNameOutsideTheCodePageIsOpenedAndToldWhole)
{
    const std::vector<std::string> split =
        Utf8Arguments(L"lptremote-cli.exe read 0 8 -o \"\u041f\u0440\u0438\u0432\u0435\u0442 1.bin\" 5\u20ac.bin");
    EXPECT_EQ(split, (std::vector<std::string>{"lptremote-cli.exe", "read", "0", "8", "-o",
                                               "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 1.bin",
                                               "5\xE2\x82\xAC.bin"}));
    EXPECT_EQ(WideFromUtf8(split[5]), L"\u041f\u0440\u0438\u0432\u0435\u0442 1.bin");
    // A text to print is Latin-1, as the window's: U+00FF stays the byte that ends a text.
    EXPECT_EQ(Latin1FromUtf8("AB\xC3\xBF \xE2\x82\xAC \xF0\x9F\x98\x80."), "AB\xFF ? ?.");

    const TTempFolder folder("lpt-wide");
    for (const wchar_t* name : {L"\u041f\u0440\u0438\u0432\u0435\u0442.bin", L"5\u20ac.bin"}) {
        const fs::path file = folder.Path / name;
        const std::string text = Utf8(file);
        const char* const argv[] = {"lptremote-cli", "--demo", "--no-pauses", "read", "0", "8", "-o", text.c_str()};
        const TCliLine line(static_cast<int>(std::size(argv)), argv);
        std::ostringstream out, err;
        EXPECT_EQ(RunCli(line, TPortGrant{}, TCliStreams{out, err}), 0) << err.str();
        EXPECT_TRUE(fs::exists(file)) << text;
        EXPECT_EQ(fs::exists(file) ? fs::file_size(file) : 0u, 8u) << text;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path), fs::directory_iterator()), 2);

    // A state that is no target's memory is named in the message, whole.
    const fs::path state = folder.Path / L"\u0446\u0435\u043b\u044c.bin";
    std::ofstream(state, std::ios::binary) << std::string(100, 'x');
    const std::string stateText = Utf8(state);
    const char* const argv[] = {"lptremote-cli", "--demo", "--no-pauses", "--demo-state", stateText.c_str(), "ping"};
    const TCliLine line(static_cast<int>(std::size(argv)), argv);
    std::ostringstream out, err;
    EXPECT_EQ(RunCli(line, TPortGrant{}, TCliStreams{out, err}), 2);
    EXPECT_EQ(err.str(), "lptremote-cli: --demo-state: " + stateText + ": the file holds 100 bytes, not the target's "
                         "65536\n");
}
#endif

// A failure of the program's own, outside the link, is no failure of the target: a script that
// sees status 1 looks at the cable.
TEST(RunCli, AFailureThatIsNotTheLinksIsNotTheTargetsStatus)
{
    struct TFailingBuffer : std::streambuf {
        int overflow(int) override { throw std::runtime_error("the buffer broke"); }
    } buffer;
    std::ostream out(&buffer);
    out.exceptions(std::ios::badbit);
    std::ostringstream err;
    const char* const argv[] = {"lptremote-cli", "--demo", "--no-pauses", "read", "0", "16", "--format", "dump"};
    const TCliLine line(static_cast<int>(std::size(argv)), argv);
    const int status = RunCli(line, TPortGrant{}, TCliStreams{out, err});
    EXPECT_EQ(status, static_cast<int>(TExitStatus::InternalFailure));
    EXPECT_EQ(err.str(), "lptremote-cli: the buffer broke\n");
}
