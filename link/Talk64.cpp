#include "link/Talk64.h"

#include <string>

#include "link/LinkErrors.h"
#include "protocol/SyncSteps.h"
#include "protocol/WireProtocol.h"

namespace {

// The control register as the PC writes it: the handshake bit, with or without the strobe.
constexpr std::uint8_t ControlSyncLow = 0x00;
constexpr std::uint8_t ControlStrobeLow = ControlSyncHandshake;
constexpr std::uint8_t ControlStrobeHigh = ControlSyncHandshake | ControlStrobe;

// The bit tests of WaitSet and WaitClear; the loop around them is shared.
struct AnyBitSet {
    static constexpr TWaitTest Test = TWaitTest::AnyBitSet;
    bool operator()(std::uint8_t value, std::uint8_t mask) const { return (value & mask) != 0; }
};
struct AllBitsClear {
    static constexpr TWaitTest Test = TWaitTest::AllBitsClear;
    bool operator()(std::uint8_t value, std::uint8_t mask) const { return (value & mask) == 0; }
};

// The sites of the waits of Sync, SendBytes and ReceiveBytes, built where a wait has failed.
auto SyncSite(int step)
{
    return [step] {
        TWaitSite site;
        site.Place = TWaitPlace::Sync;
        site.Step = static_cast<std::uint8_t>(step);
        return site;
    };
}
auto TransferSite(TWaitPlace place, const std::int32_t& byte, std::int32_t count, THalf half = THalf::Low)
{
    return [place, &byte, count, half] {
        TWaitSite site;
        site.Place = place;
        site.Byte = byte;
        site.Count = count;
        site.Half = half;
        return site;
    };
}
auto NoSite()
{
    return [] { return TWaitSite{}; };
}

void CheckCount(std::size_t size, std::int32_t count)
{
    if (count > 0 && static_cast<std::size_t>(count) > size)
        throw ETransferRange("A transfer of " + std::to_string(count) + " bytes does not fit an array of "
                             + std::to_string(size) + " bytes");
}

} // namespace

TTalk64::TTalk64(TPortIo& port, std::uint16_t portBase) : PortBase(portBase), Port(port) {}

template <typename TTest, typename TSite>
inline void TTalk64::WaitFor(std::uint16_t port, std::uint8_t mask, std::int32_t tries, TTest test, TSite site)
{
    // Tries 0 means "no bound": the remaining count then never decreases. The count of reads
    // lives in a register during the wait, so that it costs the port access next to nothing;
    // the site and the last value read are looked at only once the wait has failed.
    std::int32_t remaining = tries == 0 ? 1 : tries;
    std::uint64_t polls = Polls;
    const std::uint64_t first = polls;
    std::uint8_t value = 0;
    while (remaining > 0) {
        if ((++polls % ClockCheckPolls) == 0 && (Deadline || Interrupt != nullptr)) [[unlikely]] {
            Polls = polls;
            if (Interrupt != nullptr)
                CheckInterrupt();
            if (Deadline && DeadlinePassed())
                WaitFailed(site(), port, mask, TTest::Test, value, polls - 1 - first, TWaitEnd::Deadline);
        }
        value = PortIn(port);
        if (test(value, mask)) [[likely]] {
            Polls = polls;
            return;
        }
        if (tries != 0)
            --remaining;
    }
    Polls = polls;
    WaitFailed(site(), port, mask, TTest::Test, value, polls - first, TWaitEnd::OutOfTries);
}

bool TTalk64::DeadlinePassed() const
{
    return std::chrono::steady_clock::now() >= *Deadline;
}

void TTalk64::CheckInterrupt() const
{
    if (Interrupt->load(std::memory_order_relaxed))
        throw EInterrupted();
}

void TTalk64::WaitFailed(TWaitSite site, std::uint16_t port, std::uint8_t mask, TWaitTest test,
                         std::uint8_t lastRead, std::uint64_t reads, TWaitEnd end)
{
    TFailedWait wait;
    wait.Site = site;
    if (site.Place == TWaitPlace::Send)
        wait.BytesBefore = BytesSent;
    else if (site.Place == TWaitPlace::Receive)
        wait.BytesBefore = BytesReceived;
    wait.Port = port;
    wait.PortBase = PortBase;
    wait.Mask = mask;
    wait.Test = test;
    wait.End = end;
    wait.LastRead = lastRead;
    wait.Reads = reads;
    LastFailedWait = wait;
    if (OnWaitFailed)
        OnWaitFailed(wait);
    if (end == TWaitEnd::Deadline)
        throw EPortDeadline();
    throw EPortTimeout(PortTimeoutMessage);
}

void TTalk64::WaitSet(std::uint16_t port, std::uint8_t mask, std::int32_t tries)
{
    WaitFor(port, mask, tries, AnyBitSet{}, NoSite());
}

void TTalk64::WaitClear(std::uint16_t port, std::uint8_t mask, std::int32_t tries)
{
    WaitFor(port, mask, tries, AllBitsClear{}, NoSite());
}

void TTalk64::Sync()
{
    BytesSent = 0;
    BytesReceived = 0;
    PortOut(Data(), 0x00);
    PortOut(Control(), ControlSyncHandshake);
    WaitFor(Control(), ControlSyncAnswer, Tries, AllBitsClear{}, SyncSite(FirstSyncStep));
    // The same handshake twice: the pattern on the data register, control bit 2 low, the target
    // answers with bit 3 high; then bit 2 high again and the target drops bit 3.
    int patternSteps = 0;
    for (std::uint8_t pattern : SyncPatterns) {
        PortOut(Data(), pattern);
        PortOut(Control(), ControlSyncLow);
        WaitFor(Control(), ControlSyncAnswer, Tries, AnyBitSet{}, SyncSite(PatternAnswerStep + patternSteps));
        PortOut(Control(), ControlSyncHandshake);
        WaitFor(Control(), ControlSyncAnswer, Tries, AllBitsClear{}, SyncSite(PatternReleaseStep + patternSteps));
        patternSteps += StepsPerPattern;
    }
}

void TTalk64::SendBytes(std::span<const std::uint8_t> bytes, std::int32_t count)
{
    CheckCount(bytes.size(), count);
    // The phase is the strobe bit left by the last byte sent, read back from the port.
    bool strobeClear = (PortIn(Control()) & ControlStrobe) == 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Before each byte the target's acknowledgement (bit 1) must equal the strobe (bit 0).
        if (strobeClear) {
            WaitFor(Control(), ControlSendAcknowledge, Tries, AllBitsClear{}, TransferSite(TWaitPlace::Send, i, count));
            PortOut(Data(), bytes[static_cast<std::size_t>(i)]);
            PortOut(Control(), ControlStrobeHigh);
        } else {
            WaitFor(Control(), ControlSendAcknowledge, Tries, AnyBitSet{}, TransferSite(TWaitPlace::Send, i, count));
            PortOut(Data(), bytes[static_cast<std::size_t>(i)]);
            PortOut(Control(), ControlStrobeLow);
        }
        strobeClear = !strobeClear;
    }
    if (count > 0)
        BytesSent += count;
}

void TTalk64::PrepareReceive()
{
    PortOut(Data(), 0x00);
}

void TTalk64::ReceiveBytes(std::span<std::uint8_t> bytes, std::int32_t count)
{
    CheckCount(bytes.size(), count);
    PortOut(Data(), ReceiveHandshake);
    for (std::int32_t k = 0; k < count; ++k) {
        // Each half comes from a fresh read after its wait, low half first.
        WaitFor(Status(), ReceiveHandshake, Tries, AnyBitSet{},
                TransferSite(TWaitPlace::Receive, k, count, THalf::Low));
        const std::uint8_t low = (PortIn(Status()) & StatusNibble) >> StatusNibbleShift;
        PortOut(Data(), 0x00);
        WaitFor(Status(), ReceiveHandshake, Tries, AllBitsClear{},
                TransferSite(TWaitPlace::Receive, k, count, THalf::High));
        const std::uint8_t high = static_cast<std::uint8_t>((PortIn(Status()) & StatusNibble) << (4 - StatusNibbleShift));
        bytes[static_cast<std::size_t>(k)] = high | low;
        PortOut(Data(), ReceiveHandshake);
        if (OnReceiveProgress && ((k + 1) % ProgressBytes == 0 || k + 1 == count)) [[unlikely]]
            OnReceiveProgress(k + 1, count);
    }
    if (count > 0)
        BytesReceived += count;
}
