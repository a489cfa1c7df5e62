#include "link/FailedWait.h"

#include <cstdio>
#include <vector>

#include "protocol/ConnectorLines.h"
#include "protocol/SyncSteps.h"

std::string ByteText(std::uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
    return text;
}

namespace {

// "1st", "2nd", "3rd", "4th", "11th", "21st".
std::string Ordinal(std::int64_t number)
{
    const std::int64_t lastTwo = number % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (number % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(number) + suffix;
}

// The register that the wait read, if it is one of the port's three.
bool RegisterOfWait(const TFailedWait& wait, TRegister& reg)
{
    if (wait.Port < wait.PortBase || wait.Port - wait.PortBase >= RegisterCount)
        return false;
    reg = static_cast<TRegister>(wait.Port - wait.PortBase);
    return true;
}

std::string RegisterName(const TFailedWait& wait)
{
    TRegister reg{};
    if (RegisterOfWait(wait, reg))
        return RegisterName(reg);
    char text[16];
    std::snprintf(text, sizeof text, "port 0x%X", static_cast<unsigned>(wait.Port));
    return text;
}

// The register as a sentence names it: "the status register", or "port 0x3F8".
std::string RegisterPhrase(const TFailedWait& wait)
{
    TRegister reg{};
    if (!RegisterOfWait(wait, reg))
        return RegisterName(wait);
    return "the " + RegisterName(wait) + " register";
}

// What the target did not do.
std::string Silence(const TFailedWait& wait)
{
    const TWaitSite& site = wait.Site;
    switch (site.Place) {
    case TWaitPlace::Sync:
        if (const TSyncWait* step = SyncWaitAt(site.Step))
            return std::string("the target ") + step->Silence;
        return "the target did not answer the handshake";
    case TWaitPlace::Send: {
        // The wait before a byte is for the acknowledgement of the byte before it.
        const std::int64_t acknowledged = wait.BytesBefore + site.Byte;
        if (acknowledged == 0)
            return "the target's acknowledgement was not ready for the first byte after the handshake";
        return "the target never acknowledged the " + Ordinal(acknowledged) + " byte sent to it";
    }
    case TWaitPlace::Receive: {
        const std::string byte = Ordinal(wait.BytesBefore + site.Byte + 1) + " byte";
        if (site.Half == THalf::Low)
            return "the target never presented the low half of its " + byte;
        return "the target presented the low half of its " + byte + " but never the high half";
    }
    case TWaitPlace::Wait:
        break;
    }
    return "the port never showed the level waited for";
}

// Where the wait stood, numbering a byte as Silence does: over the whole connection, from 1, with
// its place in the call of the transfer where that numbers it otherwise.
std::string Place(const TFailedWait& wait)
{
    const TWaitSite& site = wait.Site;
    // "byte 6, the 1st of a transfer of 8", or "byte 3 of 5" where the transfer began the
    // connection's bytes.
    const auto byteOf = [&wait, &site](std::int64_t number, std::int32_t inCall) {
        if (wait.BytesBefore == 0)
            return "byte " + std::to_string(number) + " of " + std::to_string(site.Count);
        return "byte " + std::to_string(number) + ", the " + Ordinal(inCall) + " of a transfer of "
               + std::to_string(site.Count);
    };
    switch (site.Place) {
    case TWaitPlace::Sync:
        return "handshake step " + std::to_string(site.Step);
    case TWaitPlace::Send: {
        // The wait before a byte is for the acknowledgement of the byte before it.
        const std::int64_t acknowledged = wait.BytesBefore + site.Byte;
        if (acknowledged == 0)
            return "before sending byte 1 of " + std::to_string(site.Count);
        if (site.Byte == 0)
            return "after sending byte " + std::to_string(acknowledged) + ", before a transfer of "
                   + std::to_string(site.Count);
        return "after sending " + byteOf(acknowledged, site.Byte);
    }
    case TWaitPlace::Receive:
        return "receiving " + byteOf(wait.BytesBefore + site.Byte + 1, site.Byte + 1) + ", its "
               + (site.Half == THalf::Low ? "low" : "high") + " half";
    case TWaitPlace::Wait:
        break;
    }
    return "a wait on " + RegisterPhrase(wait);
}

std::string Reads(std::uint64_t reads)
{
    if (reads == 0)
        return "made no read";
    return "waited " + std::to_string(reads) + (reads == 1 ? " read" : " reads");
}

// What the wait waited for and what it saw instead. A line of the connector is told in one
// frame: its level on the pin, with the register's bit and value in brackets.
std::string Awaited(const TFailedWait& wait)
{
    const bool wantSet = wait.Test == TWaitTest::AnyBitSet;
    const std::string registerName = RegisterName(wait);
    std::vector<int> bits;
    for (int bit = 0; bit < 8; ++bit) {
        if ((wait.Mask >> bit & 1) != 0)
            bits.push_back(bit);
    }
    if (bits.size() == 1) {
        const std::string bitWanted =
            registerName + " bit " + std::to_string(bits[0]) + " to read " + (wantSet ? "1" : "0");
        TRegister reg{};
        const TConnectorLine* line = RegisterOfWait(wait, reg) ? LineOf(reg, wait.Mask) : nullptr;
        if (line == nullptr) {
            return bitWanted + (wait.Reads == 0 ? std::string()
                                                : std::string("; it stayed ") + (wantSet ? "0" : "1") + ": "
                                                      + RegisterPhrase(wait) + " last read " + ByteText(wait.LastRead));
        }
        const bool wantHigh = LineHigh(*line, wantSet ? line->Bit : 0);
        return std::string(line->Name) + " (pin " + std::to_string(line->Pin) + ") to go " + (wantHigh ? "high" : "low")
               + " [" + bitWanted + "]"
               + (wait.Reads == 0 ? std::string()
                                  : std::string("; it stayed ") + (wantHigh ? "low" : "high") + " [" + RegisterPhrase(wait)
                                        + " last read " + ByteText(wait.LastRead) + "]");
    }
    const std::string lastRead =
        wait.Reads == 0 ? std::string() : ": " + RegisterPhrase(wait) + " last read " + ByteText(wait.LastRead);
    std::string list;
    for (std::size_t i = 0; i < bits.size(); ++i)
        list += (i == 0 ? "" : ", ") + std::to_string(bits[i]);
    if (bits.empty())
        list = "(none)";
    const std::string wanted = wantSet ? "one of " + registerName + " bits " + list + " to read 1"
                                       : registerName + " bits " + list + " all to read 0";
    return wanted + (wait.Reads == 0 ? "" : std::string("; ") + (wantSet ? "none did" : "not all did") + lastRead);
}

} // namespace

std::string DescribeFailedWait(const TFailedWait& wait)
{
    const std::string until = wait.End == TWaitEnd::Deadline ? ", up to the command's deadline," : "";
    return Silence(wait) + " (" + Place(wait) + ": " + Reads(wait.Reads) + until + " for " + Awaited(wait) + ")";
}
