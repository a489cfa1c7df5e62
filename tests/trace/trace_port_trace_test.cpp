#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "link/LinkErrors.h"
#include "trace/PortTrace.h"
#include "trace/ValueChangeDump.h"
#include "remote/Remote64.h"
#include "support/ScriptedPort.h"
#include "support/ValueChanges.h"

// The trace of a command's port accesses and its waveform file.

namespace {

struct TNoted {
    std::uint64_t Index;
    TRegister Register;
    TDirection Direction;
    std::uint8_t Value;

    bool operator==(const TNoted&) const = default;
};

std::vector<TNoted> Noted(const TPortTrace& trace)
{
    std::vector<TNoted> noted;
    for (const TTracedAccess& access : trace)
        noted.push_back({access.Index, access.Register, access.Direction, access.Value});
    return noted;
}

// Only a change of a line counts: repeats, the status register's bits 0 to 2, and the target's
// control bits as the PC writes them show nothing new.
TEST(PortTrace, NotesEachAccessThatChangesALineAndCountsTheRest)
{
    TScriptedPort scripted;
    TPortTrace trace(2);
    TTracingPort port(scripted, trace, DefaultPortBase);
    constexpr std::uint16_t data = DefaultPortBase, status = DefaultPortBase + 1, control = DefaultPortBase + 2;
    scripted.Answer(TRegister::Status, {0x87, 0x87, 0x07, 0x00});
    scripted.Answer(TRegister::Control, {0x08, 0x08});
    port.Out(data, 0x00);    // 0: known at last
    port.Out(data, 0x00);    // 1: the same
    port.In(status);         // 2: 0x87
    port.In(status);         // 3: the same
    port.In(status);         // 4: Busy
    port.In(status);         // 5: only bits 0 to 2
    port.Out(control, 0x04); // 6: Strobe and Init known
    port.Out(control, 0x0E); // 7: bits 1 and 3 are the target's: nothing
    port.In(control);        // 8: 0x0C, AutoFeed and SelectIn known
    port.In(control);        // 9: the same
    port.Out(control, 0x05); // 10: Strobe
    port.In(DefaultPortBase + 3);

    EXPECT_EQ(trace.AccessCount(), 12u);
    const std::vector<TNoted> expected{{0, TRegister::Data, TDirection::Write, 0x00},
                                       {2, TRegister::Status, TDirection::Read, 0x87},
                                       {4, TRegister::Status, TDirection::Read, 0x07},
                                       {6, TRegister::Control, TDirection::Write, 0x04},
                                       {8, TRegister::Control, TDirection::Read, 0x0C},
                                       {10, TRegister::Control, TDirection::Write, 0x05}};
    EXPECT_EQ(Noted(trace), expected) << "the room of 2 grows as the trace needs";
    std::uint64_t before = 0;
    for (const TTracedAccess& access : trace) {
        EXPECT_GE(access.Ticks, before);
        before = access.Ticks;
    }
}

TEST(PortTrace, PassesEveryAccessAndGrantOnUnchanged)
{
    TEmulatedPort emulated;
    TPortTrace trace;
    TTracingPort port(emulated, trace, DefaultPortBase);
    TRemote64 remote(port, [](int) {});
    std::array<std::uint8_t, 4> data{};
    remote.Connect();
    remote.ReadMemory(data, 0x1000, 4);
    EXPECT_EQ(data, (std::array<std::uint8_t, 4>{0x00, 0x01, 0x02, 0x03}));
    EXPECT_EQ(trace.AccessCount(), emulated.Trace.size());
    for (const TTracedAccess& access : trace) {
        const TPortAccess& real = emulated.Trace.at(access.Index);
        EXPECT_EQ(access.Register, real.Register);
        EXPECT_EQ(access.Direction, real.Direction);
        EXPECT_EQ(access.Value, real.Value);
    }
}

// A wait that reads one value 800000 times is one entry: the failed command's trace is as small
// as its changes, and its last entries are the accesses up to the failure.
TEST(PortTrace, AFailedWaitCostsOneEntry)
{
    TEmulatedPort emulated;
    emulated.Tracing = false;
    emulated.Target().Faults.SilentAtSyncStep = 8;
    TPortTrace trace;
    TTracingPort port(emulated, trace, DefaultPortBase);
    TRemote64 remote(port, [](int) {});
    EXPECT_THROW(remote.Connect(), EPortTimeout);
    EXPECT_EQ(trace.AccessCount(), 7u + PortTries);
    ASSERT_EQ(trace.Changes(), 7u);
    const TTracedAccess& last = *(trace.end() - 1);
    EXPECT_EQ(last.Index, 6u);
    EXPECT_EQ(last.Register, TRegister::Control);
    EXPECT_EQ(last.Direction, TDirection::Write);
    EXPECT_EQ(last.Value, ControlSyncHandshake);
}

// The clock's nanoseconds are the monotonic clock's, whichever ticks it reads: its end lies
// within the monotonic time taken around it, and a reading in the middle between its ends.
TEST(TraceClock, CountsTheMonotonicClocksNanosecondsFromItsStart)
{
    const auto before = std::chrono::steady_clock::now();
    TTraceClock clock;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint64_t middle = clock.Ticks();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.Finish();
    const auto after = std::chrono::steady_clock::now();
    const auto around = static_cast<std::uint64_t>(std::chrono::nanoseconds(after - before).count());
    EXPECT_GE(clock.EndNanoseconds(), 40'000'000u);
    EXPECT_LE(clock.EndNanoseconds(), around);
    EXPECT_GE(clock.Nanoseconds(middle), 20'000'000u);
    EXPECT_LE(clock.Nanoseconds(middle) + 20'000'000u, clock.EndNanoseconds());
    clock.Finish();
    EXPECT_LE(clock.EndNanoseconds(), around) << "a second Finish changes nothing";
}

std::string Dump(const std::vector<std::pair<std::uint16_t, std::uint8_t>>& writes, const std::string& comment = "")
{
    TScriptedPort scripted;
    scripted.Answer(TRegister::Status, {0x80});
    scripted.Answer(TRegister::Control, {0x08});
    TPortTrace trace;
    TTracingPort port(scripted, trace, DefaultPortBase);
    for (const auto& [register_, value] : writes)
        port.Out(static_cast<std::uint16_t>(DefaultPortBase + register_), value);
    port.In(DefaultPortBase + StatusRegister);
    port.In(DefaultPortBase + ControlRegister);
    return ValueChangeDump(trace, comment);
}

// The wires by pin, each with its level on the connector, unknown until an access shows it.
TEST(ValueChangeDump, OneWirePerLineByPinAtTheConnectorsLevels)
{
    const std::string dump = Dump({{DataRegister, 0xA5}, {ControlRegister, 0x04}});
    std::vector<std::string> declared;
    for (std::size_t at = dump.find("$var wire 1 "); at != std::string::npos; at = dump.find("$var wire 1 ", at + 1))
        declared.push_back(dump.substr(at + 14, dump.find(" $end", at) - at - 14));
    EXPECT_EQ(declared, (std::vector<std::string>{"Strobe", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7",
                                                  "Acknowledge", "Busy", "PaperEnd", "Select", "AutoFeed", "Error",
                                                  "Init", "SelectIn"}));
    EXPECT_NE(dump.find("$timescale 1 ns $end"), std::string::npos);

    // The last level of each wire, and when it first became known.
    std::map<std::string, char> level;
    std::map<std::string, std::uint64_t> knownAt;
    std::uint64_t lastChange = 0;
    for (const auto& [time, name, value] : ValueChanges(dump)) {
        level[name] = value;
        if (value != 'x' && knownAt.count(name) == 0)
            knownAt[name] = time;
        lastChange = std::max(lastChange, time);
    }
    const std::map<std::string, char> expected{
        {"D0", '1'},       {"D1", '0'},        {"D2", '1'},    {"D3", '0'},      {"D4", '0'},       {"D5", '1'},
        {"D6", '0'},       {"D7", '1'},        {"Strobe", '1'}, {"Init", '1'},   {"AutoFeed", '1'}, {"SelectIn", '0'},
        {"Busy", '0'},     {"Acknowledge", '0'}, {"PaperEnd", '0'}, {"Select", '0'}, {"Error", '0'}};
    EXPECT_EQ(level, expected);
    // The control write shows the PC's lines; the target's wait for the read.
    EXPECT_LT(knownAt.at("Init"), knownAt.at("SelectIn"));
    EXPECT_EQ(knownAt.at("AutoFeed"), knownAt.at("SelectIn"));
    EXPECT_LT(knownAt.at("D0"), knownAt.at("Busy"));
    // The file ends after its last change, at the end of the command.
    EXPECT_GT(std::stoull(dump.substr(dump.rfind('#') + 1)), lastChange);
    EXPECT_EQ(lastChange, knownAt.at("SelectIn"));
}

TEST(ValueChangeDump, TheCommentKeepsItsLinesAndNoWordThatEndsIt)
{
    const std::string dump = Dump({}, std::string("lptremote-cli print 0 0 '$end x\xFF'\nexit status 0\n\tdone"));
    EXPECT_EQ(dump.substr(0, dump.find("$timescale")),
              "$comment\n  lptremote-cli print 0 0 '\\x24end x\\xFF'\n  exit status 0\n  \\x09done\n$end\n");
}

} // namespace
