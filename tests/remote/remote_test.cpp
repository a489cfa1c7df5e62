#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "link/LinkErrors.h"
#include "remote/Remote64.h"
#include "support/Connection.h"
#include "support/ScriptedPort.h"

namespace {

using TByteList = std::vector<std::uint8_t>;

const TByteList PrintHeader{0x47, 0x44, 0x36, 0x45, 0x50};
const TByteList ReadHeader{0x47, 0x44, 0x36, 0x45, 0x52};

class RemoteTest : public ::testing::Test {
protected:
    std::unique_ptr<TRemote64> Open()
    {
        auto remote = std::make_unique<TRemote64>(Port, Pauses.Pause());
        remote->OpenPortDriver();
        remote->Connect();
        return remote;
    }

    void Print(std::string_view text, std::uint8_t x, std::uint8_t y) { Open()->PrintAt(text, x, y); }

    void Read(std::span<std::uint8_t> data, std::uint16_t address, std::uint16_t count)
    {
        Open()->ReadMemory(data, address, count);
    }

    std::string MessageOf(const std::function<void()>& command)
    {
        try {
            command();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no error";
    }

    // The accesses after the command's one pause, up to `count` of them.
    std::vector<TPortAccess> AfterPause(std::size_t count) const
    {
        const auto start = Port.Trace.begin() + static_cast<std::ptrdiff_t>(Pauses.Entries.at(0).AccessesBefore);
        return {start, start + static_cast<std::ptrdiff_t>(count)};
    }

    TEmulatedPort Port;
    TTargetServer& Target = Port.Target();
    TPauseLog Pauses{Port};
};

// ---- Print ------------------------------------------------------------------------------------

TEST_F(RemoteTest, PrintSendsHeaderPositionAndTextAfterTheAcknowledgement)
{
    Print("HELLO WORLD!", 5, 5);
    EXPECT_EQ(Target.BytesFromPc, Concat({PrintHeader, {0x05, 0x05}, Bytes("HELLO WORLD!"), {0xFF}}));
    EXPECT_EQ(Target.BytesToPc, TByteList{0xA3});
    EXPECT_EQ(Target.PrintsDone, 1);
    std::string shown;
    for (int x = 5; x < 17; ++x)
        shown += static_cast<char>(Target.ScreenCell(x, 5));
    EXPECT_EQ(shown, "HELLO WORLD!");
}

TEST_F(RemoteTest, PrintPausesTenMillisecondsThenClearsTheDataLinesBeforeReceiving)
{
    Print("A", 1, 2);
    ASSERT_EQ(Pauses.Entries.size(), 1u);
    EXPECT_EQ(Pauses.Entries[0].Milliseconds, 10);
    // The pause follows the strobe of the second position byte.
    EXPECT_EQ(Port.Trace[Pauses.Entries[0].AccessesBefore - 1], WriteC(0x05));
    EXPECT_EQ(AfterPause(2), (std::vector<TPortAccess>{WriteD(0x00), WriteD(0x80)}));
}

TEST_F(RemoteTest, PrintSendsTheSecondPositionByteAsX)
{
    Print("", 7, 3);
    EXPECT_EQ(Target.BytesFromPc, Concat({PrintHeader, {0x03, 0x07}, {0xFF}}));
}

TEST_F(RemoteTest, AnEmptyTextSendsOnlyTheEndByte)
{
    Print("", 0, 0);
    EXPECT_EQ(Target.BytesFromPc, Concat({PrintHeader, {0x00, 0x00, 0xFF}}));
}

// The end byte inside a text would end it early on the wire and turn the rest into command bytes.
TEST_F(RemoteTest, ATextHoldingTheEndByteIsRefusedBeforeAnyByteOfTheCommand)
{
    for (const std::string& text : {std::string{'A', '\xFF', 'B'}, std::string(1, '\xFF'), std::string(264, '\xFF')}) {
        auto remote = Open();
        const std::size_t accessesAfterSync = Port.Trace.size();
        EXPECT_THROW(remote->PrintAt(text, 0, 0), EEndMarkInText) << text.size();
        EXPECT_EQ(Port.Trace.size(), accessesAfterSync);
        EXPECT_THROW(CheckPrintText(text), EEndMarkInText);
    }
    EXPECT_EQ(Target.BytesFromPc.size(), 0u);
    EXPECT_NO_THROW(CheckPrintText(std::string("\xFE\x00\x01", 3)));
}

TEST_F(RemoteTest, EveryPrintPositionIsAccepted)
{
    Port.Tracing = false;
    Target.LogBytes = false;
    for (int position = 0; position < 256; ++position) {
        const auto p = static_cast<std::uint8_t>(position);
        ASSERT_NO_THROW(Print("", p, 0)) << "x " << position;
        ASSERT_NO_THROW(Print("", 0, p)) << "y " << position;
    }
    EXPECT_EQ(Target.PrintsDone, 512);
}

TEST_F(RemoteTest, APrintAtX200ReachesTheScreen)
{
    Print("Q", 200, 0);
    EXPECT_EQ(Target.BytesFromPc, Concat({PrintHeader, {0x00, 200, 'Q', 0xFF}}));
    EXPECT_EQ(Target.ScreenCell(200 % ScreenColumns, 200 / ScreenColumns), 'Q');
}

TEST_F(RemoteTest, ALongTextIsRefusedBeforeAnyByteOfTheCommand)
{
    auto remote = Open();
    const std::size_t accessesAfterSync = Port.Trace.size();
    const std::string text(32768, 'x');
    const std::string message = MessageOf([&] { remote->PrintAt(text, 0, 0); });
    EXPECT_NE(message.find("32768"), std::string::npos) << message;
    EXPECT_NE(message.find("32767"), std::string::npos) << message;
    EXPECT_EQ(Port.Trace.size(), accessesAfterSync);
}

TEST_F(RemoteTest, TheLongestTextFitsTheBufferWithItsEndByte)
{
    Target.LogBytes = false;
    Port.Tracing = false;
    const std::string text(MaxPrintLength, 'y');
    Print(text, 0, 0);
    EXPECT_EQ(Target.PrintsDone, 1);
    EXPECT_EQ(Target.ScreenCell(ScreenColumns - 1, ScreenRows - 1), 'y');
}

TEST_F(RemoteTest, AnotherPrintAcknowledgementFailsAndTheTextIsNotSent)
{
    Target.Faults.PrintAnswer = 0xA0;
    EXPECT_EQ(MessageOf([&] { Print("TEXT", 5, 5); }), "Error waiting for port response");
    EXPECT_EQ(Target.BytesFromPc, Concat({PrintHeader, {0x05, 0x05}}));
    EXPECT_EQ(Target.PrintsDone, 0);
}

// ---- Read -------------------------------------------------------------------------------------

TEST_F(RemoteTest, ReadSendsAddressAndCountBigEndianAndReceivesTheBytes)
{
    std::vector<std::uint8_t> data(0x0180, 0xEE);
    Read(data, 0x1234, 0x0100);
    EXPECT_EQ(Target.BytesFromPc, Concat({ReadHeader, {0x00, 0x00, 0x12, 0x34, 0x00, 0x00, 0x01, 0x00}}));
    ASSERT_EQ(Target.BytesToPc.size(), 257u);
    EXPECT_EQ(Target.BytesToPc[0], 0xA0);
    for (std::size_t i = 0; i < 0x100; ++i)
        ASSERT_EQ(data[i], Target.Memory[0x1234 + i]) << i;
    for (std::size_t i = 0x100; i < data.size(); ++i)
        ASSERT_EQ(data[i], 0xEE) << i;
}

TEST_F(RemoteTest, ReadPausesHalfASecondAndDoesNotClearTheDataLines)
{
    std::array<std::uint8_t, 4> data{};
    Read(data, 0, 4);
    ASSERT_EQ(Pauses.Entries.size(), 1u);
    EXPECT_EQ(Pauses.Entries[0].Milliseconds, 500);
    EXPECT_EQ(AfterPause(1), (std::vector<TPortAccess>{WriteD(0x80)}));
}

TEST_F(RemoteTest, AReadOfCountZeroTakesTheAcknowledgementOnly)
{
    std::array<std::uint8_t, 2> data{9, 9};
    Read(data, 0x4000, 0);
    EXPECT_EQ(Target.BytesFromPc, Concat({ReadHeader, {0, 0, 0x40, 0x00, 0, 0, 0, 0}}));
    EXPECT_EQ(Target.BytesToPc, TByteList{0xA0});
    EXPECT_EQ(data, (std::array<std::uint8_t, 2>{9, 9}));
}

TEST_F(RemoteTest, EveryLowByteOfTheCountIsAccepted)
{
    Port.Tracing = false;
    Target.LogBytes = false;
    std::vector<std::uint8_t> data(0x1FF);
    for (int low = 0; low < 256; ++low) {
        const auto count = static_cast<std::uint16_t>(low | (low & 1) << 8);
        ASSERT_NO_THROW(Read(data, static_cast<std::uint16_t>(0x2000 + low), count)) << low;
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(data[i], Target.Memory[0x2000 + low + i]) << low << " " << i;
    }
}

TEST_F(RemoteTest, TheLongestReadWrapsAroundTheTargetsMemory)
{
    Port.Tracing = false;
    Target.LogBytes = false;
    std::vector<std::uint8_t> data(65535);
    Read(data, 0x8000, 65535);
    for (std::size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(data[i], Target.Memory[(0x8000 + i) & 0xFFFF]) << i;
}

TEST_F(RemoteTest, ARefusedReadNamesTheByteAndLeavesTheDataAlone)
{
    Target.Faults.ReadAnswer = 0xA3;
    std::array<std::uint8_t, 16> data;
    data.fill(0x11);
    EXPECT_EQ(MessageOf([&] { Read(data, 0, 16); }), "(163) Error waiting for port response");
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 0x11; }));

    Target.Faults.ReadAnswer = 0x00;
    EXPECT_EQ(MessageOf([&] { Read(data, 0, 16); }), "(0) Error waiting for port response");
}

TEST_F(RemoteTest, AReadThatStopsKeepsTheBytesAlreadyReceived)
{
    Target.Faults = TTargetFaults::StopAfterMemoryBytes(10);
    std::vector<std::uint8_t> data(100, 0xEE);
    EXPECT_EQ(MessageOf([&] { Read(data, 0x3000, 100); }), "Error waiting for port response");
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(data[i], Target.Memory[0x3000 + i]) << i;
    for (std::size_t i = 10; i < data.size(); ++i)
        ASSERT_EQ(data[i], 0xEE) << i;
}

TEST_F(RemoteTest, AReadLargerThanItsAreaIsRefusedBeforeAnyByteOfTheCommand)
{
    auto remote = Open();
    const std::size_t accessesAfterSync = Port.Trace.size();
    std::array<std::uint8_t, 16> data{};
    EXPECT_THROW(remote->ReadMemory(data, 0, 17), std::length_error);
    EXPECT_EQ(Port.Trace.size(), accessesAfterSync);
}

// ---- The target's logs --------------------------------------------------------------------------

TEST_F(RemoteTest, TheByteLogsHoldExactlyWhatCrossedTheLinesAcrossCommands)
{
    // Each command ends with the strobe high (13 and 9 bytes sent), where the next Sync's first
    // control write lowers it again: that is no byte.
    std::array<std::uint8_t, 3> data{};
    Read(data, 0x1234, 3);
    Print("A", 1, 2);
    Read(data, 0x0200, 1);
    EXPECT_EQ(Target.BytesFromPc, Concat({ReadHeader, {0x00, 0x00, 0x12, 0x34, 0x00, 0x00, 0x00, 0x03},
                                          PrintHeader, {0x02, 0x01, 'A', 0xFF},
                                          ReadHeader, {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01}}));
    EXPECT_EQ(Target.BytesToPc, (TByteList{0xA0, 0x34, 0x35, 0x36, 0xA3, 0xA0, 0x00}));
    EXPECT_EQ(Target.PrintsDone, 1);
    EXPECT_EQ(Target.ReadsDone, 2);
}

// ---- One connection after another -------------------------------------------------------------

struct TFaultCase {
    const char* Name;
    TTargetFaults Faults;
};

void PrintTo(const TFaultCase& c, std::ostream* out)
{
    *out << c.Name;
}

// How the target answers the connections after the failed one: at once, or only after some polls,
// so that a line left at the wrong level by the failure cannot pass for a timely answer.
enum class TNextTarget { Prompt, Slow };
constexpr int SlowTargetPolls = 40;

void PrintTo(TNextTarget next, std::ostream* out)
{
    *out << (next == TNextTarget::Slow ? "then a slow target" : "then a prompt target");
}

using TAfterFailureCase = std::tuple<TFaultCase, TNextTarget>;

class CommandAfterFailure : public ::testing::TestWithParam<TAfterFailureCase> {};

TEST_P(CommandAfterFailure, TheNextConnectionWorks)
{
    const auto& [failure, next] = GetParam();
    TEmulatedPort port;
    port.Tracing = false;
    port.Target().Faults = failure.Faults;
    const TPause noPause = [](int) {};
    std::array<std::uint8_t, 64> data{};
    {
        TRemote64 remote(port, noPause);
        EXPECT_THROW(
            {
                remote.Connect();
                remote.PrintAt("FIRST", 0, 0);
                remote.ReadMemory(data, 0, 64);
            },
            EPortTimeout);
    }
    port.Target().Faults = {};
    if (next == TNextTarget::Slow)
        port.Target().Faults.AnswerAfterPolls = SlowTargetPolls;
    const std::array<std::function<void(TRemote64&)>, 2> commands{
        [](TRemote64& remote) { remote.PrintAt("AGAIN", 3, 1); },
        [&](TRemote64& remote) { remote.ReadMemory(data, ScreenAddress + ScreenColumns + 3, 5); }};
    for (const auto& command : commands) {
        TRemote64 remote(port, noPause);
        remote.Connect();
        command(remote);
    }
    EXPECT_EQ(std::string(data.begin(), data.begin() + 5), "AGAIN");
}

TTargetFaults Silence(int TTargetFaults::*field, int value, THalf half = THalf::Low)
{
    TTargetFaults faults;
    faults.*field = value;
    faults.SilentHalf = half;
    return faults;
}

TTargetFaults Answers(std::uint8_t print, std::uint8_t read)
{
    TTargetFaults faults;
    faults.PrintAnswer = print;
    faults.ReadAnswer = read;
    return faults;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CommandAfterFailure,
    ::testing::Combine(
        ::testing::Values(TFaultCase{"SyncStep3", Silence(&TTargetFaults::SilentAtSyncStep, 3)},
                          TFaultCase{"SyncStep6", Silence(&TTargetFaults::SilentAtSyncStep, 6)},
                          TFaultCase{"SyncStep8", Silence(&TTargetFaults::SilentAtSyncStep, 8)},
                          TFaultCase{"SyncStep11", Silence(&TTargetFaults::SilentAtSyncStep, 11)},
                          TFaultCase{"SyncStep13", Silence(&TTargetFaults::SilentAtSyncStep, 13)},
                          TFaultCase{"HeaderByte", Silence(&TTargetFaults::SilentAtByteFromPc, 2)},
                          TFaultCase{"PositionByte", Silence(&TTargetFaults::SilentAtByteFromPc, 5)},
                          TFaultCase{"TextByte", Silence(&TTargetFaults::SilentAtByteFromPc, 8)},
                          TFaultCase{"AnswerLow", Silence(&TTargetFaults::SilentAtByteToPc, 0)},
                          TFaultCase{"AnswerHigh", Silence(&TTargetFaults::SilentAtByteToPc, 0, THalf::High)},
                          TFaultCase{"MemoryHigh", Silence(&TTargetFaults::SilentAtByteToPc, 4, THalf::High)},
                          TFaultCase{"PrintRefused", Answers(0x00, 0xA0)},
                          TFaultCase{"ReadRefused", Answers(0xA3, 0x01)}),
        ::testing::Values(TNextTarget::Prompt, TNextTarget::Slow)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).Name)
               + (std::get<1>(info.param) == TNextTarget::Slow ? "ThenSlow" : "ThenPrompt");
    });

// ---- Port access ------------------------------------------------------------------------------

class TGrantCountingPort final : public TPortIo {
public:
    std::uint8_t In(std::uint16_t) override { return 0; }
    void Out(std::uint16_t, std::uint8_t) override {}
    int GrantAccess(std::uint16_t first, std::uint16_t count) override
    {
        Granted.push_back({first, count});
        return Answer;
    }
    void RevokeAccess(std::uint16_t first, std::uint16_t count) override { Revoked.push_back({first, count}); }

    int Answer = 0;
    std::vector<std::pair<int, int>> Granted, Revoked;
};

TEST(RemotePortAccess, ReleaseGivesBackWhatOpenPortDriverObtained)
{
    TGrantCountingPort port;
    {
        TRemote64 remote(port);
        EXPECT_EQ(remote.OpenPortDriver(), 0);
        EXPECT_TRUE(port.Revoked.empty());
    }
    EXPECT_EQ(port.Granted, (std::vector<std::pair<int, int>>{{0x378, 3}}));
    EXPECT_EQ(port.Revoked, (std::vector<std::pair<int, int>>{{0x378, 3}}));
}

// The answer is the system's (on Windows a handle), so the connection cannot tell a refusal: it
// passes every answer on unchanged and gives every grant back, and the port knows what each one
// obtained.
TEST(RemotePortAccess, EveryAnswerIsPassedOnAndEveryGrantGivenBack)
{
    for (int answer : {-1, 0, 0x7C}) {
        TGrantCountingPort port;
        port.Answer = answer;
        {
            TRemote64 remote(port);
            EXPECT_EQ(remote.OpenPortDriver(), answer);
            EXPECT_EQ(remote.OpenPortDriver(), answer);
            EXPECT_TRUE(port.Revoked.empty());
        }
        EXPECT_EQ(port.Revoked, (std::vector<std::pair<int, int>>{{0x378, 3}, {0x378, 3}})) << "answer " << answer;
    }
}

TEST(RemotePortAccess, AConnectionThatNeverAskedGivesNothingBack)
{
    TGrantCountingPort port;
    { TRemote64 remote(port); }
    EXPECT_TRUE(port.Revoked.empty());
}

} // namespace
