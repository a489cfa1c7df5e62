/*
 * Runs the real link client against an emulated target on an emulated port, and checks the outcome
 * in the target's memory, on the port's lines and in its access trace. Each `Open` connects a new
 * client to the fixture's one port, so memory, line levels and faults carry over from one
 * connection to the next. Tests steer the target through `Target.Faults`: a fault set before
 * `Open` can fail the connection itself, while one set on a later byte fails the command that
 * follows.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "emulator/EmulatedPort.h"
#include "link/LinkErrors.h"
#include "remote/Remote64.h"
#include "support/ScriptedPort.h"

namespace {

class EmulatorTest : public ::testing::Test {
protected:
    // Lets the timeout of a failed connection through to the caller. In `Open()->PrintAt(...)` the
    // client lives until the end of that statement.
    std::unique_ptr<TRemote64> Open()
    {
        auto remote = std::make_unique<TRemote64>(Port, [](int) {});
        remote->Connect();
        return remote;
    }

    // Takes the cells straight from the target, not over the link, so a fault in reading cannot
    // hide one in printing.
    std::string ScreenRow(int y) const
    {
        std::string row;
        for (int x = 0; x < ScreenColumns; ++x)
            row += static_cast<char>(Target.ScreenCell(x, y));
        return row;
    }

    TEmulatedPort Port;
    // Refers into `Port`, so it must be declared after it.
    TTargetServer& Target = Port.Target();
};

TEST_F(EmulatorTest, StartsWithAGreetingOnABlankScreenAndAddressBytesElsewhere)
{
    EXPECT_EQ(ScreenRow(0), "EMULATED TARGET READY ");
    EXPECT_EQ(ScreenRow(11), std::string(22, ' '));
    // The first byte past the screen holds the low byte of its own address, so the blanks end at
    // the last cell.
    EXPECT_EQ(Target.Memory[ScreenAddress + ScreenCells], static_cast<std::uint8_t>(ScreenAddress + ScreenCells));
    EXPECT_EQ(Target.Memory[0x1234], 0x34);
    EXPECT_EQ(Target.Memory[0xFFFF], 0xFF);
}

TEST_F(EmulatorTest, APrintWrapsAtTheRowEndAndStopsAtTheScreenEnd)
{
    Open()->PrintAt("ABCD", 20, 0);
    EXPECT_EQ(ScreenRow(0).substr(20), "AB");
    EXPECT_EQ(ScreenRow(1).substr(0, 2), "CD");

    const std::uint8_t after = Target.Memory[ScreenAddress + ScreenCells];
    // Cell (21, 11) is the last: 11 * 22 + 21 = 263. Y and Z would land on offsets 264 and 265,
    // past the screen, and are dropped without failing the print.
    Open()->PrintAt("XYZ", 21, 11);
    EXPECT_EQ(Target.ScreenCell(21, 11), 'X');
    EXPECT_EQ(Target.Memory[ScreenAddress + ScreenCells], after);
}

TEST_F(EmulatorTest, A264CharacterPrintFillsTheScreenExactly)
{
    const std::uint8_t after = Target.Memory[ScreenAddress + ScreenCells];
    Open()->PrintAt(std::string(ScreenCells, '#'), 0, 0);
    for (int y = 0; y < ScreenRows; ++y)
        EXPECT_EQ(ScreenRow(y), std::string(22, '#'));
    EXPECT_EQ(Target.Memory[ScreenAddress + ScreenCells], after);
}

TEST_F(EmulatorTest, AReadOfTheScreenShowsWhatWasPrinted)
{
    Open()->PrintAt("HELLO", 0, 2);
    std::array<std::uint8_t, 5> data{};
    // Row 2 starts at offset 2 * 22 = 44.
    Open()->ReadMemory(data, ScreenAddress + 2 * ScreenColumns, 5);
    EXPECT_EQ(std::string(data.begin(), data.end()), "HELLO");
}

TEST_F(EmulatorTest, AReadWrapsAtTheEndOfMemory)
{
    std::array<std::uint8_t, 4> data{};
    // The addresses read are 0xFFFE, 0xFFFF, 0x0000 and 0x0001.
    Open()->ReadMemory(data, 0xFFFE, 4);
    EXPECT_EQ(data, (std::array<std::uint8_t, 4>{0xFE, 0xFF, Target.Memory[0], Target.Memory[1]}));
}

TEST_F(EmulatorTest, ASlowAnswerPassesWithinTheBoundAndFailsBeyondIt)
{
    Port.Tracing = false;
    // With N polls of delay, N reads still show the old level and the next one shows the answer.
    // PortTries - 1 therefore leaves exactly the last try to succeed, and PortTries leaves none.
    Target.Faults.AnswerAfterPolls = PortTries - 1;
    EXPECT_NO_THROW(Open()->PrintAt("S", 0, 0));

    Target.Faults.AnswerAfterPolls = PortTries;
    EXPECT_THROW(Open(), EPortTimeout);
}

TEST_F(EmulatorTest, ASlowAnswerCostsExactlyItsPolls)
{
    Target.Faults.AnswerAfterPolls = 3;
    TTalk64 talk(Port);
    // These four writes, made by hand, bring the target to the point where it answers by raising
    // 0x08 in the control register.
    talk.PortOut(DefaultPortBase, 0x00);
    talk.PortOut(DefaultPortBase + 2, 0x04);
    talk.PortOut(DefaultPortBase, 0xAA);
    talk.PortOut(DefaultPortBase + 2, 0x00);
    // Drops the writes above, so that the trace holds the wait's reads alone.
    Port.Trace.clear();
    talk.WaitSet(DefaultPortBase + 2, 0x08, PortTries);
    EXPECT_EQ(Port.Trace, (std::vector<TPortAccess>{ReadC(0x00), ReadC(0x00), ReadC(0x00), ReadC(0x08)}));
}

// A slow target answers every handshake only after some polls, within the link's bound: reads
// and prints still carry the right bytes, also one after another.
class SlowTarget : public EmulatorTest, public ::testing::WithParamInterface<int> {};

TEST_P(SlowTarget, AnswersEveryHandshakeOfAReadAndAPrint)
{
    Port.Tracing = false;
    Target.Faults.AnswerAfterPolls = GetParam();
    std::array<std::uint8_t, 4> data{};
    Open()->ReadMemory(data, 0x1234, 4);
    EXPECT_EQ(data, (std::array<std::uint8_t, 4>{0x34, 0x35, 0x36, 0x37}));
    Open()->PrintAt("SLOW", 2, 3);
    EXPECT_EQ(ScreenRow(3).substr(2, 4), "SLOW");
    // Offset 3 * 22 + 2 = 68 is where the print at column 2 of row 3 began.
    Open()->ReadMemory(data, ScreenAddress + 3 * ScreenColumns + 2, 4);
    EXPECT_EQ(std::string(data.begin(), data.end()), "SLOW");
}

INSTANTIATE_TEST_SUITE_P(Polls, SlowTarget, ::testing::Values(1, 2, 3, 100, PortTries - 1));

TEST_F(EmulatorTest, ANewConnectionStartsFromCleanLines)
{
    // A read that stops in the high half of a byte leaves status bit 7 high.
    Port.Tracing = false;
    Target.Faults.SilentAtByteToPc = 2;
    Target.Faults.SilentHalf = THalf::High;
    std::array<std::uint8_t, 4> data{};
    EXPECT_THROW(Open()->ReadMemory(data, 0x2000, 4), EPortTimeout);
    // Without a line left high here, the checks after the reconnection would prove nothing.
    ASSERT_NE(Port.Lines().Status & 0x80, 0);

    // Clears the faults but not the lines; bringing those back is left to the new connection.
    Target.Faults = {};
    Open();
    EXPECT_EQ(Port.Lines().Status, TLines{}.Status);
    EXPECT_EQ(Port.Lines().ControlTarget, TLines{}.ControlTarget);
}

TEST_F(EmulatorTest, ASilentByteFromThePcFailsTheWaitForTheNextByte)
{
    Target.Faults.SilentAtByteFromPc = 4; // the command byte
    auto remote = Open();
    // Sending a byte does not wait for the target to take it; that wait comes before the next
    // byte. The silence therefore shows only in `SendBytes`.
    EXPECT_NO_THROW(remote->SendCommand(PrintCommand));
    Port.Tracing = false;
    const std::array<std::uint8_t, 2> position{0, 0};
    EXPECT_THROW(remote->Talk.SendBytes(position, 2), EPortTimeout);
    // The command is still on the data lines: the wait ran out before the first position byte was
    // put out.
    EXPECT_EQ(Port.Lines().Data, 'P');
    EXPECT_EQ(Port.Lines().ControlWritten, 0x05);
}

TEST_F(EmulatorTest, ATargetStoppingInsideAByteLeavesTheHandshakeOfThatHalf)
{
    for (THalf half : {THalf::Low, THalf::High}) {
        TEmulatedPort port;
        port.Tracing = false;
        port.Target().Faults.SilentAtByteToPc = 3;
        port.Target().Faults.SilentHalf = half;
        TRemote64 remote(port, [](int) {});
        remote.Connect();
        std::array<std::uint8_t, 8> data;
        // A fill that the target does not send here shows which bytes the failed read stored: two
        // arrived, six are untouched.
        data.fill(0xEE);
        EXPECT_THROW(remote.ReadMemory(data, 0x2000, 8), EPortTimeout);
        EXPECT_EQ(port.Lines().Data, half == THalf::Low ? 0x80 : 0x00);
        EXPECT_EQ(data, (std::array<std::uint8_t, 8>{0x00, 0x01, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    }
}

// A target made silent at a Sync step fails the next connection at that step, whatever the
// connection before it did: nothing, a print, a read, a refused read, or a timeout. After a
// command the target's answer line already reads low, so a target silent at step 3 must hold it
// high for the wait there to run out.
TEST_F(EmulatorTest, ASilentSyncStepFailsTheNextConnectionWhateverCameBefore)
{
    // `AccessCount`, used below, must go on counting while tracing is off.
    Port.Tracing = false;
    const std::vector<std::pair<const char*, std::function<void()>>> befores{
        {"nothing", [] {}},
        {"a print", [&] { Open()->PrintAt("HI", 0, 0); }},
        {"a read",
         [&] {
             std::array<std::uint8_t, 4> bytes{};
             Open()->ReadMemory(bytes, 0x100, 4);
         }},
        {"a refused read",
         [&] {
             Target.Faults.ReadAnswer = 0x11;
             std::array<std::uint8_t, 4> bytes{};
             EXPECT_THROW(Open()->ReadMemory(bytes, 0x100, 4), EPortTimeout);
             Target.Faults.ReadAnswer = ReadAcknowledge;
         }},
        {"a timeout", [&] {
             Target.Faults.SilentAtByteFromPc = 2;
             EXPECT_THROW(Open()->PrintAt("HI", 0, 0), EPortTimeout);
             Target.Faults.SilentAtByteFromPc = -1;
         }}};
    // All 25 pairs share one port, and each ends with a good print. "Nothing" thus means a fresh
    // port only in the first pair, and the state after that print in the later ones.
    for (const int step : {3, 6, 8, 11, 13}) {
        for (const auto& [name, before] : befores) {
            before();
            // Set only after `before` has run, since that makes connections of its own which must
            // get through.
            Target.Faults.SilentAtSyncStep = step;
            const std::uint64_t accesses = Port.AccessCount;
            EXPECT_THROW(Open(), EPortTimeout) << "step " << step << " after " << name;
            // The wait that runs out is the step's own: its reads come after the steps before.
            EXPECT_GE(Port.AccessCount - accesses, static_cast<std::uint64_t>(PortTries)) << step << " " << name;
            Target.Faults.SilentAtSyncStep = 0;
            // The timed-out connection must not spoil the next one once the target answers again.
            EXPECT_NO_THROW(Open()->PrintAt("OK", 0, 1)) << "step " << step << " after " << name;
        }
    }
}

TEST_F(EmulatorTest, AnAccessOutsideTheThreeRegistersIsRefused)
{
    // The registers are the base address and the two after it; these are the nearest addresses on
    // either side.
    EXPECT_THROW(Port.In(DefaultPortBase + 3), std::out_of_range);
    EXPECT_THROW(Port.Out(DefaultPortBase - 1, 0), std::out_of_range);
}

} // namespace
