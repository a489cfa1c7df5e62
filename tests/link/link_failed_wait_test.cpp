/*
 * Makes waits of the link run out at chosen places and checks the record each leaves, then checks
 * the sentence that describes such a record. The first tests run the link against an emulated or
 * scripted port and read the record from the OnWaitFailed callback, from LastFailedWait, or from
 * both. The later tests build records by hand with Wait and Sent, so DescribeFailedWait runs there
 * without a port. Faults, callbacks and limits are set before the link's first access, because the
 * handshake already contains waits that can fail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "link/FailedWait.h"
#include "link/LinkErrors.h"
#include "link/Talk64.h"
#include "remote/Remote64.h"
#include "support/CaseTables.h"
#include "support/ScriptedPort.h"

// The record of the wait that ran out: where in the conversation it was, what it waited on, and
// what it saw; and its account in plain words.

namespace {

using ::PrintTo;

// Records name a port by its full address, not by its offset from the base, so the expected values
// include the base.
constexpr std::uint16_t Status = DefaultPortBase + StatusRegister;
constexpr std::uint16_t Control = DefaultPortBase + ControlRegister;

// Fault makes the emulated target fall silent at one place; the fields from Site on are what the
// record of the wait there must hold.
struct TRecordCase {
    const char* Name;
    std::function<void(TTargetFaults&)> Fault;
    TWaitSite Site;
    // Counts the bytes of earlier transfers in the same direction only. It is 5 for the
    // parameters, which follow the 5 header bytes, but 1 for the memory bytes, since only the
    // acknowledgement was received before them.
    std::int64_t BytesBefore;
    std::uint16_t Port;
    std::uint8_t Mask;
    TWaitTest Test;
    // The whole register as last read, not reduced to the mask: a wait on control bit 3 can end
    // with 0x0C, which also shows the 0x04 that the link wrote.
    std::uint8_t LastRead;
};

TWaitSite Site(TWaitPlace place, int step, THalf half, std::int32_t byte, std::int32_t count)
{
    TWaitSite site;
    site.Place = place;
    site.Step = static_cast<std::uint8_t>(step);
    site.Half = half;
    // Counts from 0 within the transfer. For a send it is the byte about to go out, so the
    // acknowledgement missing there belongs to the byte before it.
    site.Byte = byte;
    site.Count = count;
    return site;
}

// The handshake transfers no bytes, so its records must carry the low half and zeros in the fields
// that describe a transfer.
TWaitSite SyncStep(int step)
{
    return Site(TWaitPlace::Sync, step, THalf::Low, 0, 0);
}

class FailedWaitRecord : public ::testing::TestWithParam<TRecordCase> {};

// A read of 8 bytes against a target silent at one place: the one record is told once, and the
// link keeps the same.
TEST_P(FailedWaitRecord, NamesTheWaitsPlaceBitsLevelLastReadAndReads)
{
    const TRecordCase& c = GetParam();
    TEmulatedPort port;
    // The fault has to be in place before Connect, because the silent sync steps are met there.
    c.Fault(port.Target().Faults);
    // The pause does nothing, so the test never sleeps.
    TRemote64 remote(port, [](int) {});
    std::vector<TFailedWait> told;
    remote.Talk.OnWaitFailed = [&told](const TFailedWait& wait) { told.push_back(wait); };
    std::array<std::uint8_t, 8> data{};
    // Both calls share one check because the throw comes from either: a silent sync step fails in
    // Connect, a silent byte in ReadMemory.
    EXPECT_THROW(
        {
            remote.Connect();
            remote.ReadMemory(data, 0, 8);
        },
        EPortTimeout);

    // The two assertions stop the test here on failure, since the loop below reads told[0] and
    // dereferences the optional.
    ASSERT_EQ(told.size(), 1u);
    ASSERT_TRUE(remote.Talk.LastFailedWait.has_value());
    for (const TFailedWait& wait : {told[0], *remote.Talk.LastFailedWait}) {
        EXPECT_EQ(wait.Site.Place, c.Site.Place);
        EXPECT_EQ(wait.Site.Step, c.Site.Step);
        EXPECT_EQ(wait.Site.Half, c.Site.Half);
        EXPECT_EQ(wait.Site.Byte, c.Site.Byte);
        EXPECT_EQ(wait.Site.Count, c.Site.Count);
        EXPECT_EQ(wait.BytesBefore, c.BytesBefore);
        EXPECT_EQ(wait.Port, c.Port);
        EXPECT_EQ(wait.PortBase, DefaultPortBase);
        EXPECT_EQ(wait.Mask, c.Mask);
        EXPECT_EQ(wait.Test, c.Test);
        EXPECT_EQ(wait.End, TWaitEnd::OutOfTries);
        EXPECT_EQ(wait.LastRead, c.LastRead);
        // Tries is left at its default, so the wait gives up after PortTries polls, each of them
        // one read.
        EXPECT_EQ(wait.Reads, static_cast<std::uint64_t>(PortTries));
    }
}

// The step is captured by value, because the returned function runs after this one has ended.
std::function<void(TTargetFaults&)> SilentAtStep(int step)
{
    return [step](TTargetFaults& faults) { faults.SilentAtSyncStep = step; };
}

// The last reads follow from the lines at the moment of silence. At step 3 the link has written
// 0x04 and bit 3 stays set, which gives 0x0C; at step 6 it has written 0x00 and bit 3 stays clear,
// which gives 0x00. In the header, three bytes have toggled the strobe to 1 and bit 1 was not
// raised for the third, hence 0x05; after six bytes the strobe is back at 0 and bit 1 is still
// set, hence 0x06.
INSTANTIATE_TEST_SUITE_P(
    Places, FailedWaitRecord,
    ::testing::Values(
        TRecordCase{"Step3", SilentAtStep(3), SyncStep(3), 0, Control, ControlSyncAnswer, TWaitTest::AllBitsClear, 0x0C},
        TRecordCase{"Step6", SilentAtStep(6), SyncStep(6), 0, Control, ControlSyncAnswer, TWaitTest::AnyBitSet, 0x00},
        TRecordCase{"Step8", SilentAtStep(8), SyncStep(8), 0, Control, ControlSyncAnswer, TWaitTest::AllBitsClear, 0x0C},
        TRecordCase{"Step11", SilentAtStep(11), SyncStep(11), 0, Control, ControlSyncAnswer, TWaitTest::AnyBitSet, 0x00},
        TRecordCase{"Step13", SilentAtStep(13), SyncStep(13), 0, Control, ControlSyncAnswer, TWaitTest::AllBitsClear,
                    0x0C},
        // The header's byte 2 (from 0) goes unacknowledged: the wait before byte 3 runs out.
        TRecordCase{"InTheHeader", [](TTargetFaults& faults) { faults.SilentAtByteFromPc = 2; },
                    Site(TWaitPlace::Send, 0, THalf::Low, 3, 5), 0, Control, ControlSendAcknowledge,
                    TWaitTest::AnyBitSet, 0x05},
        // The parameters are the connection's second send: its byte 1 follows the header's 5.
        TRecordCase{"InTheParameters", [](TTargetFaults& faults) { faults.SilentAtByteFromPc = 5; },
                    Site(TWaitPlace::Send, 0, THalf::Low, 1, 8), 5, Control, ControlSendAcknowledge,
                    TWaitTest::AllBitsClear, 0x06},
        // The acknowledgement is the first receive; memory byte 3 the second's byte 3.
        TRecordCase{"BeforeALowHalf",
                    [](TTargetFaults& faults) {
                        // The target counts its bytes over the whole connection: 0 is the
                        // acknowledgement and 1 to 8 are the memory bytes, so 4 is memory byte 3.
                        faults.SilentAtByteToPc = 4;
                        // A low half is announced by status bit 7 reading 1; in the expected 0x2F
                        // that bit is still 0.
                        faults.SilentHalf = THalf::Low;
                    },
                    Site(TWaitPlace::Receive, 0, THalf::Low, 3, 8), 1, Status, ReceiveHandshake, TWaitTest::AnyBitSet,
                    0x2F},
        TRecordCase{"BeforeTheAcknowledgementsHighHalf",
                    [](TTargetFaults& faults) {
                        faults.SilentAtByteToPc = 0;
                        // The low half arrives and leaves bit 7 at 1. The wait for the high half
                        // needs it at 0, and the expected 0x87 shows it unchanged.
                        faults.SilentHalf = THalf::High;
                    },
                    Site(TWaitPlace::Receive, 0, THalf::High, 0, 1), 0, Status, ReceiveHandshake,
                    TWaitTest::AllBitsClear, 0x87}),
    CaseName);

// A record is left only by a wait that fails, so after a whole connection and a read of 300 bytes
// the optional is still empty.
TEST(FailedWait, ACommandWhoseWaitsAllSucceedLeavesNoRecordAndTellsNothing)
{
    TEmulatedPort port;
    TRemote64 remote(port, [](int) {});
    bool told = false;
    remote.Talk.OnWaitFailed = [&told](const TFailedWait&) { told = true; };
    std::array<std::uint8_t, 300> data{};
    remote.Connect();
    remote.ReadMemory(data, 0x100, 300);
    EXPECT_FALSE(told);
    EXPECT_FALSE(remote.Talk.LastFailedWait.has_value());
}

// The deadline ends a wait at its look at the clock, before that poll's read.
TEST(FailedWait, AWaitThatTheDeadlineEndsCountsTheReadsItMade)
{
    TScriptedPort port;
    TTalk64 talk(port);
    // Zero tries means no bound on the reads, so the deadline alone can end the wait.
    talk.Tries = 0;
    talk.Deadline = std::chrono::steady_clock::now();
    EXPECT_THROW(talk.Sync(), EPortDeadline);
    ASSERT_TRUE(talk.LastFailedWait.has_value());
    EXPECT_EQ(talk.LastFailedWait->End, TWaitEnd::Deadline);
    // Step 3 passes at its first read; step 6 never does (control bit 3 reads 0).
    EXPECT_EQ(talk.LastFailedWait->Site.Step, 6);
    // Polls are counted across waits, not afresh for each. Step 3 used one, and the poll that
    // looks at the clock ends before its read, so step 6 is left with ClockCheckPolls - 2 reads.
    EXPECT_EQ(talk.LastFailedWait->Reads, TTalk64::ClockCheckPolls - 2);
}

TEST(FailedWait, AWaitCalledOnItsOwnHasNoPlaceAndOneWithoutTriesNoRead)
{
    TScriptedPort port;
    port.Idle[TRegister::Status] = 0x07;
    TTalk64 talk(port);
    // Called directly rather than from Sync, a send or a receive, the wait has no site to report
    // and its place is Wait.
    EXPECT_THROW(talk.WaitSet(Status, 0x80, 3), EPortTimeout);
    ASSERT_TRUE(talk.LastFailedWait.has_value());
    EXPECT_EQ(talk.LastFailedWait->Site.Place, TWaitPlace::Wait);
    EXPECT_EQ(talk.LastFailedWait->Reads, 3u);
    EXPECT_EQ(talk.LastFailedWait->LastRead, 0x07);
    // Negative tries fail before the first read. The new record replaces the previous one, so
    // Reads falls from 3 to 0 and Test changes to AllBitsClear.
    EXPECT_THROW(talk.WaitClear(Status, 0x07, -1), EPortTimeout);
    EXPECT_EQ(talk.LastFailedWait->Reads, 0u);
    EXPECT_EQ(talk.LastFailedWait->Test, TWaitTest::AllBitsClear);
}

// ---- In plain words ---------------------------------------------------------------------------

TFailedWait Wait(std::uint16_t port, std::uint8_t mask, TWaitTest test, std::uint8_t lastRead, std::uint64_t reads)
{
    // Site and End keep their initial values, which DescribeFailedWait words as a wait on its own
    // that ran out of tries.
    TFailedWait wait;
    wait.Port = port;
    wait.PortBase = DefaultPortBase;
    wait.Mask = mask;
    wait.Test = test;
    wait.LastRead = lastRead;
    wait.Reads = reads;
    return wait;
}

// A send that waits for control bit 1 to read 1 while the register stays at 0x05, where that bit
// is 0. The transfer has 9 bytes, and byte is the one not yet sent.
TFailedWait Sent(std::int64_t before, std::int32_t byte)
{
    TFailedWait wait = Wait(Control, ControlSendAcknowledge, TWaitTest::AnyBitSet, 0x05, 10);
    wait.Site = Site(TWaitPlace::Send, 0, THalf::Low, byte, 9);
    wait.BytesBefore = before;
    return wait;
}

TEST(DescribeFailedWait, NamesTheLineOrTheBitsAndSaysWhatItSaw)
{
    struct TCase {
        TFailedWait Wait;
        std::string Words;
    };
    // With End set to Deadline the sentence adds that the reads went on up to the command's
    // deadline.
    TFailedWait deadline = Wait(Status, ReceiveHandshake, TWaitTest::AllBitsClear, 0x80, 2047);
    deadline.End = TWaitEnd::Deadline;
    // A mask of one bit that has a pin is told by its line, with the pin's level opposite to the
    // bit for Busy and AutoFeed. Other masks are told by bit numbers, an empty mask as (none), and
    // a port outside the base's registers by its address. A wait that made no read reports no last
    // value.
    const TCase cases[] = {
        {Wait(Status, ReceiveHandshake, TWaitTest::AnyBitSet, 0x07, 1),
         "the port never showed the level waited for (a wait on the status register: waited 1 read for Busy (pin 11) "
         "to go low [status bit 7 to read 1]; it stayed high [the status register last read 0x07])"},
        {deadline, "the port never showed the level waited for (a wait on the status register: waited 2047 reads, up to "
                   "the command's deadline, for Busy (pin 11) to go high [status bit 7 to read 0]; it stayed low [the "
                   "status register last read 0x80])"},
        // Status bits 0 to 2 have no pin.
        {Wait(Status, 0x02, TWaitTest::AnyBitSet, 0x05, 4),
         "the port never showed the level waited for (a wait on the status register: waited 4 reads for status bit 1 "
         "to read 1; it stayed 0: the status register last read 0x05)"},
        {Wait(Status, 0x88, TWaitTest::AnyBitSet, 0x07, 4),
         "the port never showed the level waited for (a wait on the status register: waited 4 reads for one of status "
         "bits 3, 7 to read 1; none did: the status register last read 0x07)"},
        {Wait(Control, 0x0A, TWaitTest::AllBitsClear, 0x0E, 4),
         "the port never showed the level waited for (a wait on the control register: waited 4 reads for control bits "
         "1, 3 all to read 0; not all did: the control register last read 0x0E)"},
        {Wait(Status, 0x00, TWaitTest::AnyBitSet, 0x07, 4),
         "the port never showed the level waited for (a wait on the status register: waited 4 reads for one of status "
         "bits (none) to read 1; none did: the status register last read 0x07)"},
        {Wait(0x3F8, 0x01, TWaitTest::AnyBitSet, 0x00, 0),
         "the port never showed the level waited for (a wait on port 0x3F8: made no read for port 0x3F8 bit 0 to read "
         "1)"},
        {Sent(0, 0), "the target's acknowledgement was not ready for the first byte after the handshake (before "
                     "sending byte 1 of 9: waited 10 reads for AutoFeed (pin 14) to go low [control bit 1 to read 1]; it "
                     "stayed high [the control register last read 0x05])"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DescribeFailedWait(c.Wait), c.Words);
}

// Both parts of the line number a byte over the whole connection, and name the same byte: the
// acknowledgement that a send waits for is the byte sent before the wait's own.
TEST(DescribeFailedWait, NumbersAByteTheSameWayInBothParts)
{
    // Byte 3 counts from 0 and one byte came before this transfer, so this is the connection's
    // byte 1 + 3 + 1 = 5, and the 4th of its own transfer.
    TFailedWait received = Wait(Status, ReceiveHandshake, TWaitTest::AnyBitSet, 0x2F, 10);
    received.Site = Site(TWaitPlace::Receive, 0, THalf::Low, 3, 8);
    received.BytesBefore = 1;
    TFailedWait firstReceived = Wait(Status, ReceiveHandshake, TWaitTest::AllBitsClear, 0x9F, 10);
    firstReceived.Site = Site(TWaitPlace::Receive, 0, THalf::High, 0, 1);
    struct TCase {
        TFailedWait Wait;
        std::string Start;
    };
    // For a send the number is BytesBefore + Byte: 5 + 1 gives the 6th byte, the 1st of its
    // transfer. With 5 + 0 the missing acknowledgement belongs to the previous transfer's last
    // byte, so the text says "before a transfer". When nothing came before, the transfer is not
    // mentioned separately.
    const TCase cases[] = {
        {Sent(0, 3), "the target never acknowledged the 3rd byte sent to it (after sending byte 3 of 9: "},
        {Sent(5, 1), "the target never acknowledged the 6th byte sent to it (after sending byte 6, the 1st of a "
                     "transfer of 9: "},
        {Sent(5, 0), "the target never acknowledged the 5th byte sent to it (after sending byte 5, before a transfer "
                     "of 9: "},
        {received, "the target never presented the low half of its 5th byte (receiving byte 5, the 4th of a transfer "
                   "of 8, its low half: "},
        {firstReceived, "the target presented the low half of its 1st byte but never the high half (receiving byte 1 "
                        "of 1, its high half: "},
    };
    for (const TCase& c : cases) {
        const std::string words = DescribeFailedWait(c.Wait);
        // Only the start is compared, since the words about register and level are checked above;
        // a failure prints the whole sentence.
        EXPECT_EQ(words.substr(0, c.Start.size()), c.Start) << words;
    }
}

TEST(DescribeFailedWait, CountsTheConnectionsBytesInOrdinals)
{
    struct TCase {
        std::int64_t Before;
        std::int32_t Byte;
        const char* Ordinal;
    };
    // The endings follow the last digit except after 11, 12 and 13, also within a hundred: 100 + 1
    // is 101st, but 110 + 1 is 111th. The last case adds 32000 and 768 to reach a five-digit
    // number.
    for (const TCase& c : {TCase{0, 1, "1st"}, TCase{1, 1, "2nd"}, TCase{2, 1, "3rd"}, TCase{3, 1, "4th"},
                           TCase{10, 1, "11th"}, TCase{11, 1, "12th"}, TCase{12, 1, "13th"}, TCase{20, 1, "21st"},
                           TCase{21, 1, "22nd"}, TCase{22, 1, "23rd"}, TCase{100, 1, "101st"}, TCase{110, 1, "111th"},
                           TCase{32000, 768, "32768th"}}) {
        const std::string words = DescribeFailedWait(Sent(c.Before, c.Byte));
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the sentence begins with these words.
        EXPECT_EQ(words.rfind("the target never acknowledged the " + std::string(c.Ordinal) + " byte sent to it (", 0), 0u)
            << words;
    }
}

} // namespace
