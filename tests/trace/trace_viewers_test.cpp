#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "link/LinkErrors.h"
#include "trace/PortTrace.h"
#include "trace/ValueChangeDump.h"
#include "remote/Remote64.h"
#include "support/CaseTables.h"
#include "support/TempFolder.h"
#include "support/Waveforms.h"

// A command's trace as the waveform tools of others read it: sigrok-cli's samples against the
// emulated target's own trace of the same command, and GTKWave's conversion to its own format.

namespace {

using ::PrintTo;

namespace fs = std::filesystem;

// The connector's lines as a logic analyser on the cable sees them, stated here apart from the
// program's table: the register bit behind each, whether the port inverts it, and whether the PC
// drives it (a control write leaves the target's lines as they were).
struct TWire {
    const char* Name;
    TRegister Register;
    std::uint8_t Bit;
    bool Inverted;
    bool DrivenByPc;
};
constexpr TWire Wires[] = {
    {"Strobe", TRegister::Control, 0x01, true, true},    {"D0", TRegister::Data, 0x01, false, true},
    {"D1", TRegister::Data, 0x02, false, true},           {"D2", TRegister::Data, 0x04, false, true},
    {"D3", TRegister::Data, 0x08, false, true},           {"D4", TRegister::Data, 0x10, false, true},
    {"D5", TRegister::Data, 0x20, false, true},           {"D6", TRegister::Data, 0x40, false, true},
    {"D7", TRegister::Data, 0x80, false, true},           {"Acknowledge", TRegister::Status, 0x40, false, false},
    {"Busy", TRegister::Status, 0x80, true, false},       {"PaperEnd", TRegister::Status, 0x20, false, false},
    {"Select", TRegister::Status, 0x10, false, false},    {"AutoFeed", TRegister::Control, 0x02, true, false},
    {"Error", TRegister::Status, 0x08, false, false},     {"Init", TRegister::Control, 0x04, false, true},
    {"SelectIn", TRegister::Control, 0x08, true, false},
};

// The levels of the channels after each access, as sigrok shows them: a line that no access has
// shown yet reads 0.
std::vector<std::string> LevelsAfterEachAccess(const std::vector<TPortAccess>& accesses,
                                               const std::vector<std::string>& channels)
{
    std::map<std::string, char> level;
    for (const TWire& wire : Wires)
        level[wire.Name] = '0';
    std::vector<std::string> after;
    for (const TPortAccess& access : accesses) {
        for (const TWire& wire : Wires) {
            if (wire.Register == access.Register && (access.Direction == TDirection::Read || wire.DrivenByPc))
                level[wire.Name] = ((access.Value & wire.Bit) != 0) != wire.Inverted ? '1' : '0';
        }
        std::string row;
        for (const std::string& channel : channels)
            row += level.at(channel);
        after.push_back(row);
    }
    return after;
}

struct TCommandCase {
    const char* Name;
    std::function<void(TTargetFaults&)> Fault;
};

class TraceViewers : public ::testing::TestWithParam<TCommandCase> {
protected:
    // A read of 6 bytes, with its trace written as the command line writes it; the emulated
    // target keeps its own trace of the same accesses.
    void RunTracedRead()
    {
        GetParam().Fault(Emulated.Target().Faults);
        TTracingPort port(Emulated, Trace, DefaultPortBase);
        TRemote64 remote(port, [](int) {});
        remote.Talk.Tries = 300;
        std::array<std::uint8_t, 6> data{};
        try {
            remote.Connect();
            remote.ReadMemory(data, 0x1000, 6);
        } catch (const EPortTimeout&) {
        }
        Text = ValueChangeDump(Trace, "lptremote-cli read 0x1000 6");
        std::ofstream(File, std::ios::binary) << Text;
    }

    TEmulatedPort Emulated;
    TPortTrace Trace;
    TTempFolder Folder{"lpt-trace"};
    fs::path File = Folder.Path / "read.vcd";
    std::string Text;
};

// Every sample that sigrok reads shows the levels after the last access of the emulator's trace
// that the file's time has reached: each access that changed a line stands at its own sample.
TEST_P(TraceViewers, SigrokSamplesTheEmulatorsAccessesAtTheTracesTimes)
{
    RunTracedRead();
    const TSigrokSamples samples = ReadWithSigrok(File);
    ASSERT_EQ(samples.Channels.size(), std::size(Wires));
    const std::vector<std::string> levels = LevelsAfterEachAccess(Emulated.Trace, samples.Channels);

    // The sample of each noted access, in order; the accesses between them change no level. Each
    // noted access stands at its own nanosecond: at its time on the trace's clock, or a
    // nanosecond after the one before where the clock's reading does not reach past it (a clock
    // whose ticks come coarser than the accesses, as a virtual machine's counter may).
    std::vector<std::uint64_t> sampleOf;
    std::vector<std::uint64_t> indexOf;
    for (const TTracedAccess& access : Trace) {
        const std::uint64_t sample =
            std::max(Trace.Clock().Nanoseconds(access.Ticks), sampleOf.empty() ? 1 : sampleOf.back() + 1);
        sampleOf.push_back(sample);
        indexOf.push_back(access.Index);
    }
    ASSERT_FALSE(indexOf.empty());
    for (std::size_t i = 1; i < Emulated.Trace.size(); ++i) {
        const bool noted = std::find(indexOf.begin(), indexOf.end(), i) != indexOf.end();
        if (!noted) {
            EXPECT_EQ(levels[i], levels[i - 1]) << "access " << i << " changed a line unseen";
        }
    }

    ASSERT_EQ(samples.Rows.size(), std::max(Trace.Clock().EndNanoseconds(), sampleOf.back() + 1))
        << "the samples run to the command's end";
    std::size_t next = 0;
    std::string expected(std::size(Wires), '0');
    for (std::size_t sample = 0; sample < samples.Rows.size(); ++sample) {
        while (next < sampleOf.size() && sampleOf[next] <= sample)
            expected = levels[indexOf[next++]];
        ASSERT_EQ(samples.Rows[sample], expected) << "sample " << sample;
    }
    // Up to the end: the last sample shows the last access, the failed wait's where one failed.
    EXPECT_EQ(samples.Rows.back(), levels.back());
}

// GTKWave's converter takes the file, and its own format gives back the same changes.
TEST_P(TraceViewers, GtkWaveConvertsItToTheSameChanges)
{
    RunTracedRead();
    const fs::path fst = Folder.Path / "read.fst";
    const TToolRun converted = RunTool("vcd2fst '" + File.string() + "' '" + fst.string() + "'");
    ASSERT_EQ(converted.Exit, 0) << "vcd2fst (scripts/setup installs it): " << converted.Out;
    EXPECT_EQ(converted.Out, "");
    const TToolRun back = RunTool("fst2vcd '" + fst.string() + "'");
    ASSERT_EQ(back.Exit, 0) << back.Out;
    EXPECT_EQ(ValueChanges(back.Out), ValueChanges(Text));
}

// The levels of the channels, one row per sample, with each run of equal rows made one: the
// changes that a listing of the trace shows, in order.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& rows)
{
    std::vector<std::string> changes;
    for (const std::string& row : rows)
        if (changes.empty() || changes.back() != row)
            changes.push_back(row);
    return changes;
}

// sigrok-cli's csv with its channels' names over the columns: the names, and a row of '0' and
// '1' per line after them. Comments (";") and the sample rate ("META") are passed over.
TSigrokSamples ParseCsv(const std::string& text)
{
    TSigrokSamples samples;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == ';' || line.rfind("META", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string field;
        std::string row;
        while (std::getline(fields, field, ','))
            if (samples.Channels.size() < std::size(Wires))
                samples.Channels.push_back(field);
            else
                row += field;
        if (!row.empty())
            samples.Rows.push_back(row);
    }
    return samples;
}

// sigrok-cli's bits: for each block of samples a line per channel, "Name:" and its bits in groups
// of 8. The lines of a channel are joined, and the samples made rows as in the csv.
TSigrokSamples ParseBits(const std::string& text)
{
    std::map<std::string, std::string> bits;
    TSigrokSamples samples;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        const std::string name = line.substr(0, colon);
        if (colon == std::string::npos ||
            std::none_of(std::begin(Wires), std::end(Wires), [&](const TWire& wire) { return name == wire.Name; }))
            continue;
        if (!bits.contains(name))
            samples.Channels.push_back(name);
        for (const char bit : line.substr(colon + 1))
            if (bit != ' ')
                bits[name] += bit;
    }
    const std::size_t count = samples.Channels.empty() ? 0 : bits[samples.Channels[0]].size();
    for (std::size_t sample = 0; sample < count; ++sample) {
        std::string row;
        for (const std::string& channel : samples.Channels)
            row += sample < bits[channel].size() ? bits[channel][sample] : '?';
        samples.Rows.push_back(row);
    }
    return samples;
}

// The sigrok-cli commands that the README gives for a trace, as it gives them: the lines of its
// examples and its texts in backquotes that start with the program's name.
std::vector<std::string> ReadmeSigrokCommands()
{
    std::ifstream readme(LPT_README);
    std::vector<std::string> commands;
    std::string line;
    while (std::getline(readme, line)) {
        const auto start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, 11, "sigrok-cli ") == 0)
            commands.push_back(line.substr(start));
        for (auto quote = line.find("`sigrok-cli "); quote != std::string::npos;
             quote = line.find("`sigrok-cli ", quote + 1)) {
            const auto end = line.find('`', quote + 1);
            commands.push_back(line.substr(quote + 1, end - quote - 1));
        }
    }
    return commands;
}

// Each of the README's sigrok-cli commands, run as it stands in the trace's folder, writes a few
// kilobytes at most and shows every change of the trace in its order: the csv one row per
// change, the bits each sample. Its output is cut at 2 MiB (a bigger one fails at once).
TEST_P(TraceViewers, TheReadmesSigrokCommandsShowEachChangeInAFewKilobytes)
{
    constexpr std::size_t bound = 64 * 1024;
    RunTracedRead();
    const std::vector<std::string> commands = ReadmeSigrokCommands();
    ASSERT_FALSE(commands.empty()) << "the README gives no sigrok-cli command";

    // The levels at sample 0 and at each later time of the file: every change that it holds.
    // sigrok reads a level that is not known yet as 0.
    std::vector<std::string> names;
    for (const TWire& wire : Wires)
        names.emplace_back(wire.Name);
    std::map<std::string, char> level;
    for (const std::string& name : names)
        level[name] = '0';
    const auto levelsNow = [&] {
        std::string row;
        for (const std::string& name : names)
            row += level.at(name);
        return row;
    };
    std::vector<std::string> states{levelsNow()};
    const std::vector<TValueChange> fileChanges = ValueChanges(Text);
    for (std::size_t i = 0; i < fileChanges.size(); ++i) {
        const auto& [time, name, value] = fileChanges[i];
        level.at(name) = value == '1' ? '1' : '0';
        if (i + 1 < fileChanges.size() && std::get<0>(fileChanges[i + 1]) == time)
            continue;
        if (time == 0)
            states.back() = levelsNow();
        else
            states.push_back(levelsNow());
    }
    const std::vector<std::string> changes = WithoutRepeats(states);
    ASSERT_GT(changes.size(), 20U);

    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const fs::path out = Folder.Path / "out";
        const TToolRun run = RunTool("cd '" + Folder.Path.string() + "' && ulimit -f 4096 && ( { " + command +
                                     " ; } >'" + out.string() + "' )");
        EXPECT_EQ(run.Exit, 0) << run.Out;
        ASSERT_TRUE(fs::exists(out));
        EXPECT_LE(fs::file_size(out), bound);
        std::ifstream file(out, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (command.find("-O csv") != std::string::npos) {
            const TSigrokSamples samples = ParseCsv(text);
            EXPECT_EQ(samples.Channels, names);
            EXPECT_EQ(samples.Rows, changes) << "one row per change";
        } else if (command.find("-O bits") != std::string::npos) {
            const TSigrokSamples samples = ParseBits(text);
            EXPECT_EQ(samples.Channels, names);
            EXPECT_EQ(WithoutRepeats(samples.Rows), changes);
        } else {
            ADD_FAILURE() << "no check for this command's output";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, TraceViewers,
                         ::testing::Values(TCommandCase{"ARead", [](TTargetFaults&) {}},
                                           TCommandCase{"AReadThatStopsInAByte",
                                                        [](TTargetFaults& faults) {
                                                            faults.SilentAtByteToPc = 3;
                                                            faults.SilentHalf = THalf::High;
                                                        }}),
                         CaseName);

} // namespace
