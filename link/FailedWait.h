#pragma once

#include <cstdint>
#include <string>

#include "protocol/WireProtocol.h"

// Where in the conversation a wait of the link was.
enum class TWaitPlace : std::uint8_t {
    // WaitSet or WaitClear called on its own.
    Wait,
    // One of the waits of Sync (Step).
    Sync,
    // Before a byte of SendBytes, for the target's acknowledgement of the byte before.
    Send,
    // For one half of a byte of ReceiveBytes (Half).
    Receive,
};

// What a wait tests: a bit of its mask set (WaitSet), or every bit clear (WaitClear).
enum class TWaitTest : std::uint8_t { AnyBitSet, AllBitsClear };

// Why a wait ended without its level.
enum class TWaitEnd : std::uint8_t { OutOfTries, Deadline };

// Where a wait stands in the conversation: all the link knows besides the port and the bits.
// Small enough to travel in two registers, so that a wait that succeeds never stores it.
struct TWaitSite {
    TWaitPlace Place = TWaitPlace::Wait;
    // Sync: the step, 3, 6, 8, 11 or 13.
    std::uint8_t Step = 0;
    // Receive: the half of the byte.
    THalf Half = THalf::Low;
    // Send and Receive: the byte of the call, from 0, and the call's count.
    std::int32_t Byte = 0;
    std::int32_t Count = 0;
};

// The record of a wait that ended without the level it waited for: where it was, what it
// waited on, and what it saw.
struct TFailedWait {
    TWaitSite Site;
    // Send and Receive: the bytes that went the same way in the connection's earlier calls, so
    // that Byte counts over the whole connection too.
    std::int64_t BytesBefore = 0;
    std::uint16_t Port = 0;
    std::uint16_t PortBase = 0;
    std::uint8_t Mask = 0;
    TWaitTest Test = TWaitTest::AnyBitSet;
    TWaitEnd End = TWaitEnd::OutOfTries;
    // The value of the last read, where it made one.
    std::uint8_t LastRead = 0;
    std::uint64_t Reads = 0;
};

// The record in plain words, one line: what the target did not do, then where the link waited,
// for which line of the connector (its name, pin and level on the pin, with the register bit
// behind it in brackets), how many reads it made and what it last read. A byte of a transfer is
// numbered over the whole connection in both parts. For example: "the target takes 0xAA but
// never raises its answer line again (handshake step 8: waited 800000 reads for SelectIn (pin 17)
// to go high [control bit 3 to read 0]; it stayed low [the control register last read 0x0C])".
std::string DescribeFailedWait(const TFailedWait& wait);

// A byte as these accounts write it: "0x0C".
std::string ByteText(std::uint8_t value);
