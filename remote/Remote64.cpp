#include "remote/Remote64.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "link/FailedWait.h"
#include "link/LinkErrors.h"
#include "protocol/WireProtocol.h"

void CheckPrintText(std::string_view text)
{
    if (text.size() > MaxPrintLength)
        throw std::length_error("A text of " + std::to_string(text.size())
                                + " characters is too long to print: the limit is "
                                + std::to_string(MaxPrintLength) + " characters");
    if (text.find(static_cast<char>(EndOfText)) != std::string_view::npos)
        throw EEndMarkInText("Character $FF cannot be printed: it ends a text on the link, so the target "
                             "would print only what stands before it");
}

std::string DescribeRefusal(const TRefusal& refusal)
{
    const auto both = [](std::uint8_t byte) { return std::to_string(byte) + " (" + ByteText(byte) + ")"; };
    return std::string("the target refused the ") + (refusal.Command == PrintCommand ? "print" : "read")
           + ": it answered " + both(refusal.Answer) + " where its acknowledgement " + both(refusal.Acknowledgement)
           + " was due";
}

TRemote64::TRemote64(TPortIo& port, TPause pause, std::uint16_t portBase)
    : Talk(port, portBase), Pause(std::move(pause))
{
}

TRemote64::~TRemote64()
{
    for (int grant = 0; grant < Grants; ++grant)
        Talk.PortIo().RevokeAccess(Talk.PortBase, RegisterCount);
}

int TRemote64::OpenPortDriver()
{
    const int answer = Talk.PortIo().GrantAccess(Talk.PortBase, RegisterCount);
    ++Grants;
    return answer;
}

void TRemote64::Connect()
{
    Talk.Sync();
}

void TRemote64::SendCommand(std::uint8_t command)
{
    std::copy(CommandHeader.begin(), CommandHeader.end(), Buffer.begin());
    Buffer[CommandHeader.size()] = command;
    Talk.SendBytes(Buffer, CommandLength);
}

void TRemote64::PrintAt(std::string_view text, std::uint8_t x, std::uint8_t y)
{
    CheckPrintText(text);
    SendCommand(PrintCommand);
    Buffer[0] = y;
    Buffer[1] = x;
    Talk.SendBytes(Buffer, PrintParameterCount);
    Pause(PrintPauseMilliseconds);
    Talk.PrepareReceive();
    Talk.ReceiveBytes(Buffer, 1);
    CheckAnswer(PrintCommand, PrintAcknowledge);
    const auto length = static_cast<std::int32_t>(text.size());
    std::copy(text.begin(), text.end(), Buffer.begin());
    Buffer[text.size()] = EndOfText;
    Talk.SendBytes(Buffer, length + 1);
}

// The answer stands in Buffer[0]; anything but the acknowledgement ends the command. A refused
// read names the byte in its message, a refused print does not.
void TRemote64::CheckAnswer(std::uint8_t command, std::uint8_t acknowledgement)
{
    if (Buffer[0] == acknowledgement)
        return;
    if (OnRefused)
        OnRefused(TRefusal{command, Buffer[0], acknowledgement});
    if (command == ReadCommand)
        throw EPortTimeout("(" + std::to_string(Buffer[0]) + ") " + PortTimeoutMessage);
    throw EPortTimeout(PortTimeoutMessage);
}

void TRemote64::ReadMemory(std::span<std::uint8_t> data, std::uint16_t address, std::uint16_t count)
{
    if (count > data.size())
        throw std::length_error("A read of " + std::to_string(count) + " bytes does not fit the "
                                + std::to_string(data.size()) + " bytes it is read into");
    SendCommand(ReadCommand);
    const std::array<std::uint8_t, ReadParameterCount> parameters{
        0x00, 0x00, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
        0x00, 0x00, static_cast<std::uint8_t>(count >> 8),   static_cast<std::uint8_t>(count)};
    std::copy(parameters.begin(), parameters.end(), Buffer.begin());
    Talk.SendBytes(Buffer, ReadParameterCount);
    Pause(ReadPauseMilliseconds);
    // No PrepareReceive here: the data register keeps the count's low byte until the receive.
    Talk.ReceiveBytes(Buffer, 1);
    CheckAnswer(ReadCommand, ReadAcknowledge);
    Talk.ReceiveBytes(data, count);
}
