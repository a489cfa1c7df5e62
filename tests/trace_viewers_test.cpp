#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "link/LinkErrors.h"
#include "link/PortTrace.h"
#include "link/ValueChangeDump.h"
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

INSTANTIATE_TEST_SUITE_P(Commands, TraceViewers,
                         ::testing::Values(TCommandCase{"ARead", [](TTargetFaults&) {}},
                                           TCommandCase{"AReadThatStopsInAByte",
                                                        [](TTargetFaults& faults) {
                                                            faults.SilentAtByteToPc = 3;
                                                            faults.SilentHalf = THalf::High;
                                                        }}),
                         CaseName);

} // namespace
