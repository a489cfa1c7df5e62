/*
 * Checks the link's conversation access by access: the handshake, sending bytes and receiving them
 * in halves. A scripted port hands out prepared register values and records each access, so most
 * tests compare a whole trace; an emulated target and an echoing port stand in where something has
 * to answer by itself. Sync leaves the control register in the state from which SendBytes starts,
 * and SendBytes takes its phase from that register on each call. Failure tests also check which
 * values stay on the lines and which bytes of the caller's array were touched.
 */
#include <gtest/gtest.h>

#include <array>

#include "emulator/EchoPort.h"
#include "emulator/EmulatedPort.h"
#include "link/LinkErrors.h"
#include "link/Talk64.h"
#include "support/ScriptedPort.h"

namespace {

using TTrace = std::vector<TPortAccess>;

// Each wait appears as a single read because the answer is there at the first poll. Reads show the
// whole control register: 0x04 is the link's own output with bit 3 clear, 0x08 is bit 3 set over
// an output of 0x00.
const TTrace SyncTrace{WriteD(0x00), WriteC(0x04), ReadC(0x04), WriteD(0xAA), WriteC(0x00), ReadC(0x08),
                       WriteC(0x04), ReadC(0x04), WriteD(0x55), WriteC(0x00), ReadC(0x08), WriteC(0x04),
                       ReadC(0x04)};

// ---- Sync -------------------------------------------------------------------------------------

TEST(Sync, ThirteenStepsInOrderOnAScriptedPort)
{
    TScriptedPort port;
    // Only the target's bits are scripted; the port adds what was last written, so the first
    // answer 0x00 is read as 0x04.
    port.Answer(TRegister::Control, {0x00, 0x08, 0x00, 0x08, 0x00});
    TTalk64 talk(port);
    talk.Sync();
    EXPECT_EQ(port.Trace, SyncTrace);
    EXPECT_EQ(port.Written[TRegister::Data], 0x55);
    EXPECT_EQ(port.Written[TRegister::Control], 0x04);
}

TEST(Sync, TheEmulatedTargetSeesTheSameAccesses)
{
    TEmulatedPort port;
    TTalk64 talk(port);
    talk.Sync();
    // The emulator gets no script, so an equal trace shows that it answers each step at the first
    // poll, as the scripted values do.
    EXPECT_EQ(port.Trace, SyncTrace);
}

// Data and Control are the values last written before the wait of that step, which must still
// stand after the failure.
struct TSyncFailure {
    int Step;
    std::uint8_t Data;
    std::uint8_t Control;
};

void PrintTo(const TSyncFailure& c, std::ostream* out)
{
    *out << "step " << c.Step;
}

class SyncFailure : public ::testing::TestWithParam<TSyncFailure> {};

// Sync does not restore the lines when it fails. At step 6, for example, data keeps the 0xAA of
// step 4 and control the 0x00 of step 5.
TEST_P(SyncFailure, LeavesTheRegistersOfTheFailedStep)
{
    const TSyncFailure c = GetParam();
    TEmulatedPort port;
    port.Tracing = false;
    port.Target().Faults.SilentAtSyncStep = c.Step;
    TTalk64 talk(port);
    EXPECT_THROW(talk.Sync(), EPortTimeout);
    EXPECT_EQ(port.Lines().Data, c.Data);
    EXPECT_EQ(port.Lines().ControlWritten, c.Control);
}

INSTANTIATE_TEST_SUITE_P(Steps, SyncFailure,
                         ::testing::Values(TSyncFailure{3, 0x00, 0x04}, TSyncFailure{6, 0xAA, 0x00},
                                           TSyncFailure{8, 0xAA, 0x04}, TSyncFailure{11, 0x55, 0x00},
                                           TSyncFailure{13, 0x55, 0x04}));

// ---- SendBytes --------------------------------------------------------------------------------

TEST(SendBytes, CountZeroOrLessReadsTheControlRegisterOnceAndWritesNothing)
{
    // The one read is the look at the phase, which comes before the count matters.
    for (std::int32_t count : {0, -1, -1000}) {
        TScriptedPort port;
        TTalk64 talk(port);
        const std::array<std::uint8_t, 2> bytes{1, 2};
        talk.SendBytes(bytes, count);
        EXPECT_EQ(port.Trace, (TTrace{ReadC(0x00)})) << count;
    }
}

TEST(SendBytes, PhaseCarriesOnAcrossCallsFromTheControlRegister)
{
    TScriptedPort port;
    port.Written[TRegister::Control] = 0x04; // as Sync leaves it
    // Target bit 1: clear for the first byte's wait, then set for the second.
    port.Answer(TRegister::Control, {0x00, 0x00, 0x02, 0x02});
    TTalk64 talk(port);
    const std::array<std::uint8_t, 1> first{0x11};
    const std::array<std::uint8_t, 1> second{0x22};
    talk.SendBytes(first, 1);
    talk.SendBytes(second, 1);
    // The first call reads 0x04: strobe bit 0 is clear, so it waits for bit 1 clear, writes the
    // data and only then sets the strobe with 0x05. The second reads 0x07, finds the strobe set,
    // waits for bit 1 set and clears the strobe again.
    EXPECT_EQ(port.Trace, (TTrace{ReadC(0x04), ReadC(0x04), WriteD(0x11), WriteC(0x05), ReadC(0x07), ReadC(0x07),
                                  WriteD(0x22), WriteC(0x04)}));
}

TEST(SendBytes, AnOddRunInvertsTheStrobeAndAnEvenRunKeepsIt)
{
    for (std::int32_t count : {1, 2, 3, 4}) {
        TEchoPort port;
        TTalk64 talk(port);
        talk.Sync();
        const std::array<std::uint8_t, 4> bytes{9, 8, 7, 6};
        talk.SendBytes(bytes, count);
        // Sync leaves 0x04, with strobe bit 0 clear, and each byte inverts that bit; after 3 bytes
        // it reads 1, after 4 it reads 0.
        EXPECT_EQ(talk.PortIn(DefaultPortBase + 2) & 0x01, count % 2) << count;
    }
}

TEST(SendBytes, AFailedByteIsNotWrittenAndTheNextCallWaitsTheSameWay)
{
    TScriptedPort port;
    port.Written[TRegister::Control] = 0x04;
    port.Answer(TRegister::Control, {0x00, 0x00}); // the first byte goes; its acknowledgement never comes
    TTalk64 talk(port);
    const std::array<std::uint8_t, 3> bytes{0x31, 0x32, 0x33};
    EXPECT_THROW(talk.SendBytes(bytes, 3), EPortTimeout);
    // The second byte may not replace the first on the data lines until the first is acknowledged,
    // so 0x31 and its strobe stay.
    EXPECT_EQ(port.Written[TRegister::Data], 0x31);
    EXPECT_EQ(port.Written[TRegister::Control], 0x05);
    // One read for the phase, one for the first byte's wait, then PortTries for the wait that runs
    // out.
    EXPECT_EQ(port.Reads(TRegister::Control), 2u + static_cast<std::size_t>(PortTries));

    // The acknowledgement arrives late: the next call reads the same phase and waits for bit 1 set.
    port.Trace.clear();
    // The phase, one poll that still finds bit 1 clear, then the acknowledgement. The strobe left
    // at 0x05 makes the new call wait for bit 1 set, so the caller can resume at the byte that
    // failed.
    port.Answer(TRegister::Control, {0x00, 0x00, 0x02});
    const std::array<std::uint8_t, 1> again{0x32};
    talk.SendBytes(again, 1);
    EXPECT_EQ(port.Trace, (TTrace{ReadC(0x05), ReadC(0x05), ReadC(0x07), WriteD(0x32), WriteC(0x04)}));
}

TEST(SendBytes, ACountBeyondTheArrayIsRefusedBeforeAnyAccess)
{
    TScriptedPort port;
    TTalk64 talk(port);
    const std::array<std::uint8_t, 4> bytes{};
    EXPECT_THROW(talk.SendBytes(bytes, 5), ETransferRange);
    // The limit is the length of the span, not of the storage behind it: 3 is refused for a span
    // of 2 although the array has 4.
    EXPECT_THROW(talk.SendBytes(std::span<const std::uint8_t>(bytes).first(2), 3), ETransferRange);
    EXPECT_TRUE(port.Trace.empty());
}

// ---- PrepareReceive and ReceiveBytes ----------------------------------------------------------

TEST(PrepareReceive, ClearsTheDataRegisterAndNothingElse)
{
    TScriptedPort port;
    TTalk64 talk(port);
    EXPECT_NO_THROW(talk.PrepareReceive());
    EXPECT_EQ(port.Trace, (TTrace{WriteD(0x00)}));
}

// A half travels in status bits 3 to 6, so each read is shifted right by 3 and cut to 4 bits: 0xC8
// gives 9, 0x30 gives 6, and with the low half first the byte is 0x69.
struct TNibbleCase {
    std::uint8_t LowRead;
    std::uint8_t HighRead;
    std::uint8_t Byte;
};

void PrintTo(const TNibbleCase& c, std::ostream* out)
{
    *out << int(c.LowRead) << " then " << int(c.HighRead);
}

class ReceiveNibbles : public ::testing::TestWithParam<TNibbleCase> {};

TEST_P(ReceiveNibbles, AssemblesTheByteFromTheFreshReadsAfterEachWait)
{
    const TNibbleCase c = GetParam();
    TScriptedPort port;
    // The reads that end the waits carry other bits: only the fresh reads count.
    port.Answer(TRegister::Status, {0xF8, c.LowRead, 0x78, c.HighRead});
    TTalk64 talk(port);
    std::array<std::uint8_t, 1> bytes{0xEE};
    talk.ReceiveBytes(bytes, 1);
    EXPECT_EQ(bytes[0], c.Byte);
    // Writing 0x80 asks for the low half and 0x00 for the high half; the closing 0x80 is already
    // the request for the next byte.
    EXPECT_EQ(port.Trace, (TTrace{WriteD(0x80), ReadS(0xF8), ReadS(c.LowRead), WriteD(0x00), ReadS(0x78),
                                  ReadS(c.HighRead), WriteD(0x80)}));
}

// The second case sets bits 0 to 2, and bit 7 in the low read, yet yields 0x00: these bits are no
// part of the data.
INSTANTIATE_TEST_SUITE_P(Examples, ReceiveNibbles,
                         ::testing::Values(TNibbleCase{0xC8, 0x30, 0x69}, TNibbleCase{0x87, 0x07, 0x00},
                                           TNibbleCase{0xFF, 0x7F, 0xFF}, TNibbleCase{0x80, 0x78, 0xF0}));

// Without a byte to receive, the link still writes 0x80 but reads no status and leaves the array
// alone.
TEST(ReceiveBytes, CountZeroOrLessWritesTheHandshakeOnly)
{
    for (std::int32_t count : {0, -5}) {
        TScriptedPort port;
        TTalk64 talk(port);
        std::array<std::uint8_t, 2> bytes{7, 7};
        talk.ReceiveBytes(bytes, count);
        EXPECT_EQ(port.Trace, (TTrace{WriteD(0x80)}));
        EXPECT_EQ(bytes, (std::array<std::uint8_t, 2>{7, 7}));
    }
}

// Three whole bytes 0x41, 0x42, 0x43, then a target that stops before the low or the high half.
struct TPartialCase {
    const char* Name;
    // The status values served for the fourth byte before the target stops; Idle is what each
    // later read returns.
    std::vector<std::uint8_t> Tail;
    std::uint8_t Idle;
    std::uint8_t DataLeft;
};

void PrintTo(const TPartialCase& c, std::ostream* out)
{
    *out << c.Name;
}

class PartialReceive : public ::testing::TestWithParam<TPartialCase> {};

TEST_P(PartialReceive, KeepsTheBytesReceivedAndTouchesNoOther)
{
    const TPartialCase c = GetParam();
    TScriptedPort port;
    // Four reads make up a byte: a wait and a fresh read for each half. For 0x41 the fresh reads
    // are 0x80 | 1 << 3 = 0x88 and 4 << 3 = 0x20.
    for (std::uint8_t byte : {0x41, 0x42, 0x43})
        port.Answer(TRegister::Status, {0x80, static_cast<std::uint8_t>(0x80 | (byte & 0x0F) << 3), 0x00,
                                        static_cast<std::uint8_t>((byte >> 4) << 3)});
    for (std::uint8_t value : c.Tail)
        port.Answer(TRegister::Status, {value});
    port.Idle[TRegister::Status] = c.Idle;
    TTalk64 talk(port);
    std::array<std::uint8_t, 10> bytes;
    bytes.fill(0xEE);
    EXPECT_THROW(talk.ReceiveBytes(bytes, 10), EPortTimeout);
    // A byte is stored only once both halves are in, so the fourth place keeps its 0xEE even when
    // the low half had arrived.
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 10>{0x41, 0x42, 0x43, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(port.Written[TRegister::Data], c.DataLeft);
}

// An idle 0x00 never raises bit 7, so the request 0x80 stays on the data lines. In the second case
// 0x80 and 0x88 deliver the low half, and an idle 0x80 then never clears bit 7, so 0x00 stays.
INSTANTIATE_TEST_SUITE_P(Halves, PartialReceive,
                         ::testing::Values(TPartialCase{"BeforeLowHalf", {}, 0x00, 0x80},
                                           TPartialCase{"BeforeHighHalf", {0x80, 0x88}, 0x80, 0x00}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReceiveBytes, ACountBeyondTheArrayIsRefusedBeforeAnyAccess)
{
    TScriptedPort port;
    TTalk64 talk(port);
    std::array<std::uint8_t, 8> storage{};
    storage.fill(0x5A);
    EXPECT_THROW(talk.ReceiveBytes(std::span<std::uint8_t>(storage).first(4), 5), ETransferRange);
    EXPECT_TRUE(port.Trace.empty());
    // The first element past the span, still inside the storage, where a fifth byte would have
    // landed.
    EXPECT_EQ(storage[4], 0x5A);
}

} // namespace
