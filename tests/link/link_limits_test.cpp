#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "link/LinkErrors.h"
#include "link/Talk64.h"
#include "remote/Remote64.h"
#include "support/ScriptedPort.h"

// The limits a caller can set on a connection: the bound of every wait, a deadline for the whole
// command, and reports of a receive's progress; and a port at another base.

namespace {

using namespace std::chrono_literals;

TEST(LinkTries, EveryWaitOfTheLinkTakesTheConnectionsBound)
{
    TScriptedPort port;
    port.Idle[TRegister::Control] = ControlSyncAnswer; // step 3 waits for bit 3 to clear: never
    TTalk64 talk(port);
    talk.Tries = 10;
    EXPECT_THROW(talk.Sync(), EPortTimeout);
    EXPECT_EQ(port.Reads(TRegister::Control), 10u);

    TScriptedPort silent; // status bit 7 never rises
    TTalk64 receiver(silent);
    receiver.Tries = 7;
    std::array<std::uint8_t, 1> byte{};
    EXPECT_THROW(receiver.ReceiveBytes(byte, 1), EPortTimeout);
    EXPECT_EQ(silent.Reads(TRegister::Status), 7u);
}

TEST(LinkDeadline, APassedDeadlineEndsAWaitAtItsNextLookAtTheClock)
{
    TScriptedPort port;
    port.Idle[TRegister::Control] = ControlSyncAnswer;
    TTalk64 talk(port);
    talk.Deadline = std::chrono::steady_clock::now();
    try {
        talk.Sync();
        FAIL() << "no error";
    } catch (const EPortDeadline& error) {
        EXPECT_STREQ(error.what(), "The command did not end before its deadline");
    }
    EXPECT_EQ(port.Reads(TRegister::Control), TTalk64::ClockCheckPolls - 1);
}

// A target that answers each poll just in time: every wait succeeds, and the command would take
// ages. The deadline ends it all the same; without one it runs to its end.
TEST(LinkDeadline, EndsACommandWhoseEveryWaitSucceeds)
{
    TEmulatedPort port;
    port.Tracing = false;
    port.Target().LogBytes = false;
    port.Target().Faults.AnswerAfterPolls = 5000;
    std::vector<std::uint8_t> bytes(2000);
    {
        TRemote64 remote(port, [](int) {});
        remote.Talk.Deadline = std::chrono::steady_clock::now() + 20ms;
        remote.Connect();
        EXPECT_THROW(remote.ReadMemory(bytes, 0, 2000), EPortDeadline);
    }
    TRemote64 remote(port, [](int) {});
    remote.Connect();
    remote.ReadMemory(bytes, 0x200, 8);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[7], 0x07);
}

// The pauses keep the deadline too: a pause sleeps at most the time left, in whole milliseconds,
// and one cut short then fails as a wait past the deadline does.
TEST(LinkDeadline, APauseSleepsAtMostTheTimeLeftAndThenEndsTheCommand)
{
    using TClock = std::chrono::steady_clock;
    const TClock::time_point now = TClock::time_point{} + 1h;
    struct TCase {
        TClock::duration Left;
        std::vector<int> Sleeps;
        bool Ends;
    };
    for (const TCase& c : {TCase{1h, {500}, false}, TCase{500ms, {500}, false}, TCase{499999us, {499}, true},
                           TCase{100ms, {100}, true}, TCase{999us, {}, true}, TCase{0ms, {}, true},
                           TCase{-1s, {}, true}}) {
        std::vector<int> sleeps;
        const TPause pause = PauseWithinDeadline(
            now + c.Left, [&sleeps](int milliseconds) { sleeps.push_back(milliseconds); }, [now] { return now; });
        bool ended = false;
        try {
            pause(ReadPauseMilliseconds);
        } catch (const EPortDeadline& error) {
            ended = true;
            EXPECT_STREQ(error.what(), "The command did not end before its deadline");
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(c.Left).count();
        EXPECT_EQ(sleeps, c.Sleeps) << left << " us left";
        EXPECT_EQ(ended, c.Ends) << left << " us left";
    }
}

// A read whose pause outlasts the deadline receives nothing after it.
TEST(LinkDeadline, AReadEndsInItsPauseWhenTheDeadlineComesFirst)
{
    TEmulatedPort port;
    port.Tracing = false;
    const auto now = std::chrono::steady_clock::now();
    int slept = 0;
    TRemote64 remote(port, PauseWithinDeadline(
                               now + 200ms, [&slept](int milliseconds) { slept += milliseconds; }, [now] { return now; }));
    remote.Connect();
    std::vector<std::uint8_t> bytes(8);
    EXPECT_THROW(remote.ReadMemory(bytes, 0x200, 8), EPortDeadline);
    EXPECT_EQ(slept, 200);
    EXPECT_EQ(port.Target().BytesToPc, std::vector<std::uint8_t>{});
    EXPECT_EQ(port.Target().ReadsDone, 0);
}

TEST(LinkProgress, AReceiveReportsEveryFewHundredBytesAndItsEnd)
{
    TEmulatedPort port;
    port.Tracing = false;
    TRemote64 remote(port, [](int) {});
    std::vector<std::pair<int, int>> reports;
    remote.Talk.OnReceiveProgress = [&reports](std::int32_t received, std::int32_t count) {
        reports.emplace_back(received, count);
    };
    remote.Connect();
    std::vector<std::uint8_t> bytes(600);
    remote.ReadMemory(bytes, 0x200, 600);
    // The acknowledgement is a receive of one byte of its own.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 1}, {256, 600}, {512, 600}, {600, 600}}));
}

TEST(LinkBase, AConnectionAtAnotherBaseUsesItsThreeRegisters)
{
    constexpr std::uint16_t CardBase = 0xD000;
    TEmulatedPort port(CardBase);
    TRemote64 remote(port, [](int) {}, CardBase);
    remote.Connect();
    remote.PrintAt("PCIE", 0, 2);
    EXPECT_EQ(port.Target().ScreenCell(0, 2), 'P');
    EXPECT_EQ(remote.Talk.PortBase, CardBase);
}

} // namespace
