#include "link/Talk64.h"

#include <string>

#include "link/LinkErrors.h"
#include "protocol/WireProtocol.h"

namespace {

// The control register as the PC writes it: the handshake bit, with or without the strobe.
constexpr std::uint8_t ControlSyncLow = 0x00;
constexpr std::uint8_t ControlStrobeLow = ControlSyncHandshake;
constexpr std::uint8_t ControlStrobeHigh = ControlSyncHandshake | ControlStrobe;

// The bit tests of WaitSet and WaitClear; the loop around them is shared.
struct AnyBitSet {
    bool operator()(std::uint8_t value, std::uint8_t mask) const { return (value & mask) != 0; }
};
struct AllBitsClear {
    bool operator()(std::uint8_t value, std::uint8_t mask) const { return (value & mask) == 0; }
};

[[noreturn, gnu::cold, gnu::noinline]] void ThrowTimeout()
{
    throw EPortTimeout(PortTimeoutMessage);
}

void CheckCount(std::size_t size, std::int32_t count)
{
    if (count > 0 && static_cast<std::size_t>(count) > size)
        throw ETransferRange("A transfer of " + std::to_string(count) + " bytes does not fit an array of "
                             + std::to_string(size) + " bytes");
}

} // namespace

TTalk64::TTalk64(TPortIo& port, std::uint16_t portBase) : PortBase(portBase), Port(port) {}

template <typename TTest>
inline void TTalk64::WaitFor(std::uint16_t port, std::uint8_t mask, std::int32_t tries, TTest test)
{
    // Tries 0 means "no bound": the remaining count then never decreases. The count of reads
    // lives in a register during the wait, so that it costs the port access next to nothing.
    std::int32_t remaining = tries == 0 ? 1 : tries;
    std::uint32_t polls = Polls;
    while (remaining > 0) {
        if ((++polls % ClockCheckPolls) == 0 && Deadline) [[unlikely]] {
            Polls = polls;
            CheckDeadline();
        }
        if (test(PortIn(port), mask)) [[likely]] {
            Polls = polls;
            return;
        }
        if (tries != 0)
            --remaining;
    }
    Polls = polls;
    ThrowTimeout();
}

void TTalk64::CheckDeadline() const
{
    if (std::chrono::steady_clock::now() >= *Deadline)
        throw EPortDeadline();
}

void TTalk64::WaitSet(std::uint16_t port, std::uint8_t mask, std::int32_t tries)
{
    WaitFor(port, mask, tries, AnyBitSet{});
}

void TTalk64::WaitClear(std::uint16_t port, std::uint8_t mask, std::int32_t tries)
{
    WaitFor(port, mask, tries, AllBitsClear{});
}

void TTalk64::Sync()
{
    PortOut(Data(), 0x00);
    PortOut(Control(), ControlSyncHandshake);
    WaitClear(Control(), ControlSyncAnswer, Tries);
    // The same handshake twice: the pattern on the data register, control bit 2 low, the target
    // answers with bit 3 high; then bit 2 high again and the target drops bit 3.
    for (std::uint8_t pattern : SyncPatterns) {
        PortOut(Data(), pattern);
        PortOut(Control(), ControlSyncLow);
        WaitSet(Control(), ControlSyncAnswer, Tries);
        PortOut(Control(), ControlSyncHandshake);
        WaitClear(Control(), ControlSyncAnswer, Tries);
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
            WaitClear(Control(), ControlSendAcknowledge, Tries);
            PortOut(Data(), bytes[static_cast<std::size_t>(i)]);
            PortOut(Control(), ControlStrobeHigh);
        } else {
            WaitSet(Control(), ControlSendAcknowledge, Tries);
            PortOut(Data(), bytes[static_cast<std::size_t>(i)]);
            PortOut(Control(), ControlStrobeLow);
        }
        strobeClear = !strobeClear;
    }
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
        WaitSet(Status(), ReceiveHandshake, Tries);
        const std::uint8_t low = (PortIn(Status()) & StatusNibble) >> StatusNibbleShift;
        PortOut(Data(), 0x00);
        WaitClear(Status(), ReceiveHandshake, Tries);
        const std::uint8_t high = static_cast<std::uint8_t>((PortIn(Status()) & StatusNibble) << (4 - StatusNibbleShift));
        bytes[static_cast<std::size_t>(k)] = high | low;
        PortOut(Data(), ReceiveHandshake);
        if (OnReceiveProgress && ((k + 1) % ProgressBytes == 0 || k + 1 == count)) [[unlikely]]
            OnReceiveProgress(k + 1, count);
    }
}
