// The link and both commands against a hostile target. Every byte that the PC reads of a
// register, status or control, is a line level chosen by the fuzzer's input; the port records
// the PC's writes. One connection runs OpenPortDriver, Connect and then PrintAt or ReadMemory
// with parameters from the input, and the fuzzer checks, besides what AddressSanitizer and
// UndefinedBehaviorSanitizer see:
//
// - Every wait ends after at most PortTries reads. The port counts the reads of one register in
//   a row, with no write and no read of another register between them. During Connect each
//   wait follows a write, so a run is at most PortTries reads. During the command a run may hold
//   one read more: a send reads the control register once for its phase right before its first
//   wait, and a receive reads the status register once more right after each wait. So the bound
//   checked there is PortTries + 1. Connect's last wait and the command's first send read the
//   control register with no write between them; the fuzzer marks where Connect ends, so that
//   the two waits are counted apart. A wait that runs out has made exactly its reads: the run
//   then holds PortTries reads, or PortTries + 1 on the control register during the command.
// - Every failure that leaves the command is one of the system's with its text: EPortTimeout
//   with "Error waiting for port response" after a wait that ran out or a print answered with
//   another byte than its acknowledgement, EPortTimeout with "(<byte>) Error waiting for port
//   response" after a read answered with another byte, or the refusal of a text longer than
//   MaxPrintLength or of a buffer smaller than the count, as std::length_error (or the link's
//   ETransferRange) with its message, before any access of the command. Anything else aborts as
//   a finding.
// - The PC sends the command's bytes and no others: all of them when the command succeeds, a
//   beginning of them when it fails. A read that succeeds delivers exactly the bytes the port
//   presented and changes nothing past count in its buffer; each grant is given back.
//
// The input, read from the front (missing bytes read as 0):
//   byte 0       bit 0 clear: a print, set: a read
//   a print      text length (2 bytes, little-endian, 0 to 65535, so also past MaxPrintLength),
//                x, y, a fill byte, a prefix length n, then n bytes: the text is the prefix and
//                then the fill byte up to the length
//   a read       address (2 bytes), count (2 bytes), and a signed byte d: the buffer holds
//                count + d bytes (at least 0), so it is also too small
//   then records of 3 bytes that answer the reads from the first on: a value and a 16-bit
//   little-endian word w. The record answers (w & 0x7FFF) + 1 reads in a row, so that a few
//   records reach a real timeout. With bit 15 of w clear every read returns the value; with it
//   set the port answers as a willing target would (control bit 1 follows the strobe, control
//   bit 3 answers bit 2, status bit 7 follows data bit 7) and the value's other status bits
//   stand on the status lines. Once the records are used up the next read ends the run, and no
//   rule is checked on such a run.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "link/LinkErrors.h"
#include "link/Talk64.h"
#include "protocol/WireProtocol.h"
#include "remote/Remote64.h"

namespace {

constexpr std::uint16_t DataPort = DefaultPortBase + DataRegister;
constexpr std::uint16_t StatusPort = DefaultPortBase + StatusRegister;
constexpr std::uint16_t ControlPort = DefaultPortBase + ControlRegister;

constexpr std::uint16_t CooperativeBit = 0x8000;
constexpr std::uint16_t RunMask = 0x7FFF;
constexpr std::size_t RecordSize = 3;

// Thrown by the port when the input holds no answer for a read: it ends the run fast and is no
// failure of the system.
struct TInputUsedUp {};

std::string RegisterName(std::uint16_t port)
{
    return port == StatusPort ? "status" : port == ControlPort ? "control" : "data";
}

class THostilePort final : public TPortIo {
public:
    explicit THostilePort(TInputReader& records) : Records(records) {}

    std::uint8_t In(std::uint16_t port) override
    {
        CheckRegister(port);
        if (Last != TAccess::Read || port != RunPort) {
            RunPort = port;
            RunLength = 0;
        }
        Last = TAccess::Read;
        ++RunLength;
        if (RunLength > RunBound)
            Finding("a wait went on past its bound: read " + std::to_string(RunLength) + " of the "
                    + RegisterName(port) + " register in a row " + (InCommand ? "during the command" : "during Connect")
                    + ", where at most " + std::to_string(RunBound) + " may come");
        if (InCommand)
            ++CommandAccesses;
        const std::uint8_t value = Answer(port);
        if (port == StatusPort)
            DecodeStatus(value);
        return value;
    }

    void Out(std::uint16_t port, std::uint8_t value) override
    {
        CheckRegister(port);
        if (InCommand) {
            ++CommandAccesses;
            // A byte goes out as a data write and then the strobe on the control register.
            if (port == ControlPort && Last == TAccess::DataWrite)
                Sent.push_back(DataWritten);
        }
        Last = TAccess::Write;
        if (port == DataPort) {
            DataWritten = value;
            Last = TAccess::DataWrite;
        } else if (port == ControlPort) {
            ControlWritten = value;
        }
        StatusWaitOver = false;
    }

    int GrantAccess(std::uint16_t, std::uint16_t) override
    {
        ++Grants;
        return 0;
    }
    void RevokeAccess(std::uint16_t, std::uint16_t) override { ++Revokes; }

    // Connect has returned: from here on the command's bound holds, and its first read starts
    // a run of its own.
    void StartCommand()
    {
        InCommand = true;
        RunBound = PortTries + 1;
        Last = TAccess::None;
        RunLength = 0;
    }

    bool LastWasRead() const { return Last == TAccess::Read; }

    bool InCommand = false;
    std::int64_t RunBound = PortTries;
    std::uint16_t RunPort = 0;
    std::int64_t RunLength = 0;
    std::size_t CommandAccesses = 0;
    // The bytes of the command as the PC strobed them out, and as the port presented them.
    std::vector<std::uint8_t> Sent;
    std::vector<std::uint8_t> Received;
    int Grants = 0;
    int Revokes = 0;

private:
    enum class TAccess { None, Read, Write, DataWrite };

    void CheckRegister(std::uint16_t port) const
    {
        if (port != DataPort && port != StatusPort && port != ControlPort)
            Finding("an access of port " + std::to_string(port) + ", which is none of the three registers");
    }

    std::uint8_t Answer(std::uint16_t port)
    {
        if (RunLeft == 0) {
            if (Records.Left() < RecordSize)
                throw TInputUsedUp{};
            Value = Records.Byte();
            const std::uint16_t word = Records.Word();
            Cooperative = (word & CooperativeBit) != 0;
            RunLeft = (word & RunMask) + 1;
        }
        --RunLeft;
        if (!Cooperative)
            return Value;
        if (port == ControlPort) {
            const bool strobe = (ControlWritten & ControlStrobe) != 0;
            const bool handshake = (ControlWritten & ControlSyncHandshake) != 0;
            return static_cast<std::uint8_t>((ControlWritten & ~ControlTargetBits) | (strobe ? ControlSendAcknowledge : 0)
                                             | (handshake ? 0 : ControlSyncAnswer));
        }
        return static_cast<std::uint8_t>((DataWritten & ReceiveHandshake) | (Value & ~ReceiveHandshake));
    }

    // A byte comes in four bits at a time: with data bit 7 high the PC waits for status bit 7
    // high and then reads the low half, with it low for status bit 7 low and the high half.
    void DecodeStatus(std::uint8_t value)
    {
        const bool lowHalf = (DataWritten & ReceiveHandshake) != 0;
        if (StatusWaitOver) {
            const auto half = static_cast<std::uint8_t>((value & StatusNibble) >> StatusNibbleShift);
            if (lowHalf)
                LowHalf = half;
            else
                Received.push_back(static_cast<std::uint8_t>(half << 4 | LowHalf));
            StatusWaitOver = false;
        } else if (((value & ReceiveHandshake) != 0) == lowHalf) {
            StatusWaitOver = true;
        }
    }

    TInputReader& Records;
    std::uint8_t Value = 0;
    bool Cooperative = false;
    std::int64_t RunLeft = 0;

    TAccess Last = TAccess::None;
    std::uint8_t DataWritten = 0;
    std::uint8_t ControlWritten = 0;
    bool StatusWaitOver = false;
    std::uint8_t LowHalf = 0;
};

// How a command ended, as far as the rules tell endings apart.
struct TEnding {
    enum class TKind { Done, Refused, PortTimeout, InputUsedUp };
    TKind Kind = TKind::Done;
    std::string Message;
};

template <typename TCommand>
TEnding RunCommand(THostilePort& port, TCommand command)
{
    TEnding ending;
    {
        TRemote64 remote(port, [](int) {});
        try {
            remote.OpenPortDriver();
            remote.Connect();
            port.StartCommand();
            command(remote);
        } catch (const TInputUsedUp&) {
            ending.Kind = TEnding::TKind::InputUsedUp;
        } catch (const EPortTimeout& error) {
            ending = {TEnding::TKind::PortTimeout, error.what()};
        } catch (const EEndMarkInText& error) {
            ending = {TEnding::TKind::Refused, error.what()};
        } catch (const std::length_error& error) {
            if (typeid(error) != typeid(std::length_error) && typeid(error) != typeid(ETransferRange))
                Finding(std::string("a refusal of type ") + typeid(error).name() + ": " + error.what());
            ending = {TEnding::TKind::Refused, error.what()};
        } catch (const std::exception& error) {
            Finding(std::string("the command failed with ") + typeid(error).name() + " \"" + error.what()
                    + "\", which is neither EPortTimeout nor a refusal");
        } catch (...) {
            Finding("the command failed with something that is no std::exception");
        }
    }
    if (port.Revokes != port.Grants)
        Finding(std::to_string(port.Grants) + " grants of port access, but " + std::to_string(port.Revokes)
                + " given back");
    return ending;
}

std::string Hex(std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    return {'0', 'x', digits[byte >> 4], digits[byte & 0x0F]};
}

// The rules on every ending but a refusal or a success, which the commands check themselves.
// `refusalAnswer` tells what a command does when the target answers with another byte than the
// acknowledgement: the message it must carry, given that byte.
template <typename TRefusalMessage>
void CheckFailure(const THostilePort& port, const TEnding& ending, const std::vector<std::uint8_t>& command,
                  std::uint8_t acknowledge, TRefusalMessage refusalMessage)
{
    if (port.Sent.size() > command.size() || !std::equal(port.Sent.begin(), port.Sent.end(), command.begin()))
        Finding("the PC sent bytes that are not the beginning of its command");
    if (ending.Kind != TEnding::TKind::PortTimeout)
        return;
    if (port.LastWasRead()) {
        // A wait ran out.
        if (ending.Message != PortTimeoutMessage)
            Finding("a wait ran out with the message \"" + ending.Message + "\"");
        const bool readBeforeWait = port.InCommand && port.RunPort == ControlPort;
        if (port.RunLength < PortTries || port.RunLength > PortTries + (readBeforeWait ? 1 : 0))
            Finding("a wait on the " + RegisterName(port.RunPort) + " register ran out after "
                    + std::to_string(port.RunLength) + " reads in a row; it must make PortTries reads");
        return;
    }
    // The target answered the command with another byte.
    if (!port.InCommand || port.Received.size() != 1)
        Finding("\"" + ending.Message + "\" after a write, and not after the target's answer to the command");
    if (port.Received[0] == acknowledge)
        Finding("the command failed with \"" + ending.Message + "\" although the target acknowledged it");
    if (ending.Message != refusalMessage(port.Received[0]))
        Finding("the target answered " + Hex(port.Received[0]) + ", and the command failed with \"" + ending.Message
                + "\" instead of \"" + refusalMessage(port.Received[0]) + "\"");
}

void CheckRefusal(const THostilePort& port, const TEnding& ending, bool due, const std::string& message,
                  const std::string& linkMessage)
{
    if (!due)
        Finding("a command was refused that fits: \"" + ending.Message + "\"");
    if (ending.Message != message && ending.Message != linkMessage)
        Finding("a refusal with the message \"" + ending.Message + "\" instead of \"" + message + "\"");
    if (!port.InCommand || port.CommandAccesses != 0)
        Finding("a refusal after " + std::to_string(port.CommandAccesses) + " port accesses of the command");
}

std::vector<std::uint8_t> CommandStart(std::uint8_t command)
{
    std::vector<std::uint8_t> bytes(CommandHeader.begin(), CommandHeader.end());
    bytes.push_back(command);
    return bytes;
}

void FuzzPrint(TInputReader& input)
{
    const std::uint16_t length = input.Word();
    const std::uint8_t x = input.Byte();
    const std::uint8_t y = input.Byte();
    const char fill = static_cast<char>(input.Byte());
    std::string text = input.Text(input.Byte()).substr(0, length);
    text.resize(length, fill);

    THostilePort port(input);
    const TEnding ending = RunCommand(port, [&](TRemote64& remote) { remote.PrintAt(text, x, y); });

    std::vector<std::uint8_t> command = CommandStart(PrintCommand);
    command.push_back(y);
    command.push_back(x);
    const bool tooLong = text.size() > MaxPrintLength;
    const bool holdsEnd = text.find(static_cast<char>(EndOfText)) != std::string::npos;
    if (!tooLong && !holdsEnd) {
        command.insert(command.end(), text.begin(), text.end());
        command.push_back(EndOfText);
    }
    switch (ending.Kind) {
    case TEnding::TKind::Done:
        if (tooLong)
            Finding("a text of " + std::to_string(text.size()) + " characters was printed");
        if (holdsEnd)
            Finding("a text holding the end byte was printed");
        if (port.Sent != command)
            Finding("a print that succeeded sent other bytes than its command");
        if (port.Received != std::vector<std::uint8_t>{PrintAcknowledge})
            Finding("a print succeeded without the target's acknowledgement alone");
        break;
    case TEnding::TKind::Refused:
        if (!tooLong && holdsEnd) {
            const std::string message = "Character $FF cannot be printed: it ends a text on the link, so the "
                                        "target would print only what stands before it";
            CheckRefusal(port, ending, true, message, message);
            break;
        }
        CheckRefusal(port, ending, tooLong,
                     "A text of " + std::to_string(text.size()) + " characters is too long to print: the limit is "
                         + std::to_string(MaxPrintLength) + " characters",
                     "A transfer of " + std::to_string(text.size() + 1) + " bytes does not fit an array of "
                         + std::to_string(RemoteBufferSize) + " bytes");
        break;
    default:
        // Connect may fail first; the command itself must refuse the text before anything else.
        if ((tooLong || holdsEnd) && port.InCommand)
            Finding("a text of " + std::to_string(text.size()) + " characters was not refused");
        CheckFailure(port, ending, command, PrintAcknowledge, [](std::uint8_t) { return std::string(PortTimeoutMessage); });
        break;
    }
}

void FuzzRead(TInputReader& input)
{
    const std::uint16_t address = input.Word();
    const std::uint16_t count = input.Word();
    const int delta = static_cast<std::int8_t>(input.Byte());
    const std::size_t size = static_cast<std::size_t>(std::max(0, count + delta));
    // Bytes past count must keep this value; past size, AddressSanitizer watches the heap.
    constexpr std::uint8_t Untouched = 0xC5;
    std::vector<std::uint8_t> buffer(size, Untouched);

    THostilePort port(input);
    const TEnding ending =
        RunCommand(port, [&](TRemote64& remote) { remote.ReadMemory(std::span(buffer), address, count); });

    std::vector<std::uint8_t> command = CommandStart(ReadCommand);
    const std::vector<std::uint8_t> parameters{0x00, 0x00, static_cast<std::uint8_t>(address >> 8),
                                               static_cast<std::uint8_t>(address), 0x00, 0x00,
                                               static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
    command.insert(command.end(), parameters.begin(), parameters.end());
    const bool tooSmall = count > size;
    switch (ending.Kind) {
    case TEnding::TKind::Done: {
        if (tooSmall)
            Finding("a read of " + std::to_string(count) + " bytes into " + std::to_string(size) + " succeeded");
        if (port.Sent != command)
            Finding("a read that succeeded sent other bytes than its command");
        if (port.Received.size() != std::size_t{count} + 1 || port.Received[0] != ReadAcknowledge)
            Finding("a read succeeded after " + std::to_string(port.Received.size()) + " bytes received for "
                    + std::to_string(count) + " asked");
        if (!std::equal(buffer.begin(), buffer.begin() + count, port.Received.begin() + 1))
            Finding("a read delivered other bytes than the target presented");
        if (std::find_if(buffer.begin() + count, buffer.end(), [](std::uint8_t b) { return b != Untouched; })
            != buffer.end())
            Finding("a read of " + std::to_string(count) + " bytes changed its buffer past them");
        break;
    }
    case TEnding::TKind::Refused:
        CheckRefusal(port, ending, tooSmall,
                     "A read of " + std::to_string(count) + " bytes does not fit the " + std::to_string(size)
                         + " bytes it is read into",
                     "A transfer of " + std::to_string(count) + " bytes does not fit an array of "
                         + std::to_string(size) + " bytes");
        break;
    default:
        if (tooSmall && port.InCommand)
            Finding("a read of " + std::to_string(count) + " bytes into " + std::to_string(size) + " was not refused");
        CheckFailure(port, ending, command, ReadAcknowledge, [](std::uint8_t answer) {
            return "(" + std::to_string(answer) + ") " + PortTimeoutMessage;
        });
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TInputReader input(data, size);
    if ((input.Byte() & 1) == 0)
        FuzzPrint(input);
    else
        FuzzRead(input);
    return 0;
}
