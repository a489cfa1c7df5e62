#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "link/FailedWait.h"
#include "port/ParallelPorts.h"
#include "port/PortIo.h"
#include "protocol/WireProtocol.h"

// Every wait on the port is bounded by this number of reads, never by a time.
inline constexpr std::int32_t PortTries = 800000;

// The byte link to the target over the parallel port. The registers are data (PortBase + 0),
// status (+1) and control (+2). The object keeps no state of its own beyond the port base:
// the send phase lives in bit 0 of the control register and is read back by every send.
class TTalk64 {
public:
    // The port is always named: the machine's own (HardwarePort(), in the program's main only),
    // the emulated target's, or a test's. The base is the parallel port's first register: the
    // legacy 0x378 unless a card sits elsewhere.
    explicit TTalk64(TPortIo& port, std::uint16_t portBase = DefaultPortBase);

    TTalk64(const TTalk64&) = delete;
    TTalk64& operator=(const TTalk64&) = delete;

    const std::uint16_t PortBase;

    // The bound of every wait of Sync, SendBytes and ReceiveBytes, in reads.
    std::int32_t Tries = PortTries;
    // A time by which the connection's work must be done: the waits look at the clock every
    // ClockCheckPolls reads, and a wait past it raises EPortDeadline. None by default.
    std::optional<std::chrono::steady_clock::time_point> Deadline;
    static constexpr std::uint32_t ClockCheckPolls = 1024;
    // A flag that the user's interrupt sets (Ctrl+C): the waits look at it as often as at the
    // clock, and a wait that finds it set raises EInterrupted. None by default.
    const std::atomic<bool>* Interrupt = nullptr;
    // Told how many bytes of the current ReceiveBytes have arrived: every ProgressBytes bytes and
    // after the last one. None by default.
    std::function<void(std::int32_t received, std::int32_t count)> OnReceiveProgress;
    static constexpr std::int32_t ProgressBytes = 256;

    // The last wait that ended without its level (out of tries or past the deadline), recorded
    // just before its exception leaves, so that a person can be told where the conversation
    // stopped. OnWaitFailed, where set, is told the same record: an owner that outlives the link
    // keeps it there. Nothing of this runs while the waits succeed.
    std::optional<TFailedWait> LastFailedWait;
    std::function<void(const TFailedWait&)> OnWaitFailed;

    // Port access: exactly one call of the port interface each, nothing cached.
    std::uint8_t PortIn(std::uint16_t port) { return Port.In(port); }
    void PortOut(std::uint16_t port, std::uint8_t value) { Port.Out(port, value); }

    // Return as soon as one read of `port` has a bit of `mask` set (WaitSet) or every bit of
    // `mask` clear (WaitClear). At most `tries` reads; 0 reads until the test holds; a negative
    // count fails without reading. Running out raises EPortTimeout.
    void WaitSet(std::uint16_t port, std::uint8_t mask, std::int32_t tries);
    void WaitClear(std::uint16_t port, std::uint8_t mask, std::int32_t tries);

    // The 0xAA/0x55 handshake on the control register that opens a connection.
    void Sync();
    // Sends bytes[0] .. bytes[count - 1], one wait and two writes each.
    void SendBytes(std::span<const std::uint8_t> bytes, std::int32_t count);
    // Clears the data register before the target's reply.
    void PrepareReceive();
    // Receives count bytes into bytes[0] .. bytes[count - 1], four bits at a time.
    void ReceiveBytes(std::span<std::uint8_t> bytes, std::int32_t count);

    TPortIo& PortIo() const { return Port; }

private:
    // `site` gives the wait's site; it is called only once the wait has failed, so that a wait
    // that succeeds builds nothing.
    template <typename TTest, typename TSite>
    void WaitFor(std::uint16_t port, std::uint8_t mask, std::int32_t tries, TTest test, TSite site);
    [[gnu::cold, gnu::noinline]] bool DeadlinePassed() const;
    // Raises EInterrupted where the interrupt's flag is set.
    [[gnu::cold, gnu::noinline]] void CheckInterrupt() const;
    [[noreturn, gnu::cold, gnu::noinline]] void WaitFailed(TWaitSite site, std::uint16_t port, std::uint8_t mask,
                                                           TWaitTest test, std::uint8_t lastRead, std::uint64_t reads,
                                                           TWaitEnd end);

    std::uint16_t Data() const { return static_cast<std::uint16_t>(PortBase + DataRegister); }
    std::uint16_t Status() const { return static_cast<std::uint16_t>(PortBase + StatusRegister); }
    std::uint16_t Control() const { return static_cast<std::uint16_t>(PortBase + ControlRegister); }

    TPortIo& Port;
    // Reads made by the waits, for the deadline's look at the clock and a failed wait's count.
    std::uint64_t Polls = 0;
    // The bytes that the connection's calls of SendBytes and ReceiveBytes have moved since its
    // Sync, so that a failed wait can name its byte over the whole connection.
    std::int64_t BytesSent = 0;
    std::int64_t BytesReceived = 0;
};
