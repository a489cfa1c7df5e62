#include "emulator/TargetServer.h"

#include <algorithm>
#include <cstring>

#include "protocol/WireProtocol.h"

namespace {
// Status bits 0 to 2 are no line of the protocol; they read high.
constexpr std::uint8_t UnusedStatusBits = 0x07;
} // namespace

TTargetServer::TTargetServer(TLines& lines) : Lines(lines)
{
    for (std::size_t address = 0; address < Memory.size(); ++address)
        Memory[address] = static_cast<std::uint8_t>(address);
    std::fill_n(Memory.begin() + ScreenAddress, ScreenCells, ' ');
    std::memcpy(Memory.data() + ScreenAddress, ScreenGreeting, std::strlen(ScreenGreeting));
}

void TTargetServer::OnWrite(TRegister reg)
{
    // A silent target wakes at the PC's next write: after a timeout that is a new connection.
    // After a command the next Sync starts at its first handshake too, so that a target silent
    // there (it keeps its answer bit set, the line low) is so after any command.
    if (Phase == TPhase::Silent || (reg == TRegister::Control && StartsSync()))
        StartSync(TPhase::SyncAwaitHigh);
    Run();
}

bool TTargetServer::StartsSync() const
{
    if ((Lines.ControlWritten & ControlSyncHandshake) == 0)
        return false;
    switch (Phase) {
    case TPhase::TakeBytes:
        // A byte is a strobe edge after the PC has read the acknowledgement of the byte before.
        return ((Lines.ControlWritten & ControlStrobe) != 0) == Acknowledge || !AcknowledgeSeen;
    case TPhase::AwaitPrepare:
    case TPhase::SendLow:
    case TPhase::SendHigh:
        // While it receives, the PC writes only the data register.
        return true;
    default:
        return false;
    }
}

// Whatever the last connection left on the target's lines (status bit 7 high after a byte cut off
// in its high half, a raised acknowledgement or Sync answer), a new Sync starts from the lines'
// idle levels. Otherwise a stale status bit 7 would pass for the answer of a slow target.
void TTargetServer::StartSync(TPhase phase)
{
    Lines.ControlTarget = TLines{}.ControlTarget;
    Lines.Status = TLines{}.Status;
    AcknowledgePending = false;
    AcknowledgePollsLeft = -1;
    AcknowledgeSeen = false;
    Go(phase);
}

void TTargetServer::Run()
{
    while (Step()) {
    }
}

void TTargetServer::Go(TPhase phase)
{
    Phase = phase;
    PollsLeft = -1;
}

// True when the target may give its answer now; with a slow target, only after its polls.
bool TTargetServer::Ready(int& pollsLeft)
{
    if (Faults.AnswerAfterPolls <= 0)
        return true;
    if (pollsLeft < 0) {
        pollsLeft = Faults.AnswerAfterPolls;
        return false;
    }
    if (pollsLeft > 0)
        return false;
    pollsLeft = -1;
    return true;
}

// Drops control bit 3. Where it is low already there is nothing to answer, and no delay.
bool TTargetServer::DropSyncAnswer()
{
    if ((Lines.ControlTarget & ControlSyncAnswer) != 0 && !Ready(PollsLeft))
        return false;
    SetTargetBit(ControlSyncAnswer, false);
    return true;
}

bool TTargetServer::SilentHere(bool fault)
{
    if (fault)
        Go(TPhase::Silent);
    return fault;
}

void TTargetServer::SetTargetBit(std::uint8_t bit, bool high)
{
    Lines.ControlTarget = high ? (Lines.ControlTarget | bit) : (Lines.ControlTarget & ~bit);
}

bool TTargetServer::Step()
{
    const bool syncLow = (Lines.ControlWritten & ControlSyncHandshake) == 0;
    switch (Phase) {
    case TPhase::Silent:
        return false;
    case TPhase::SyncAwaitHigh:
    case TPhase::SyncAwaitAA:
    case TPhase::SyncAwaitHigh2:
    case TPhase::SyncAwait55:
    case TPhase::SyncAwaitHigh3:
        return StepSync(syncLow);
    default:
        // Only Sync ever writes control bit 2 low: the PC has given up the command and starts a
        // new connection, and this is its first handshake.
        if (syncLow) {
            StartSync(TPhase::SyncAwaitAA);
            return true;
        }
        if (AcknowledgePending && Ready(AcknowledgePollsLeft)) {
            SetTargetBit(ControlSendAcknowledge, Acknowledge);
            AcknowledgePending = false;
            return true;
        }
        return StepCommand();
    }
}

bool TTargetServer::StepSync(bool syncLow)
{
    const int step = Faults.SilentAtSyncStep;
    switch (Phase) {
    case TPhase::SyncAwaitHigh:
        if (syncLow)
            return false;
        if (step == 3) {
            SetTargetBit(ControlSyncAnswer, true);
            Go(TPhase::Silent);
            return false;
        }
        if (!DropSyncAnswer())
            return false;
        Go(TPhase::SyncAwaitAA);
        return true;
    case TPhase::SyncAwaitAA:
        if (!syncLow)
            return false;
        if (Lines.Data != SyncPatterns[0]) {
            Go(TPhase::SyncAwaitHigh);
            return true;
        }
        if (SilentHere(step == 6) || !Ready(PollsLeft))
            return false;
        SetTargetBit(ControlSyncAnswer, true);
        Go(TPhase::SyncAwaitHigh2);
        return true;
    case TPhase::SyncAwaitHigh2:
        if (syncLow || SilentHere(step == 8) || !DropSyncAnswer())
            return false;
        Go(TPhase::SyncAwait55);
        return true;
    case TPhase::SyncAwait55:
        if (!syncLow)
            return false;
        if (Lines.Data == SyncPatterns[0]) {
            // The PC started over: this is the first pattern again.
            Go(TPhase::SyncAwaitAA);
            return true;
        }
        if (Lines.Data != SyncPatterns[1]) {
            Go(TPhase::SyncAwaitHigh);
            return true;
        }
        if (SilentHere(step == 11) || !Ready(PollsLeft))
            return false;
        SetTargetBit(ControlSyncAnswer, true);
        Go(TPhase::SyncAwaitHigh3);
        return true;
    case TPhase::SyncAwaitHigh3:
        if (syncLow || SilentHere(step == 13) || !DropSyncAnswer())
            return false;
        // Connected: the acknowledgement follows the PC's strobe from here on.
        Acknowledge = (Lines.ControlWritten & ControlStrobe) != 0;
        SetTargetBit(ControlSendAcknowledge, Acknowledge);
        BytesTaken = 0;
        BytesSent = 0;
        Expect = TExpect::Header;
        HeaderMatched = 0;
        Go(TPhase::TakeBytes);
        return true;
    default:
        return false;
    }
}

bool TTargetServer::StepCommand()
{
    const bool dataHandshake = (Lines.Data & ReceiveHandshake) != 0;
    switch (Phase) {
    case TPhase::TakeBytes: {
        if (((Lines.ControlWritten & ControlStrobe) != 0) == Acknowledge)
            return false;
        // A strobe edge that the PC made without first reading the acknowledgement is no byte:
        // it is the first control write of the next Sync (0x04) after a run that left the strobe
        // high. Line levels alone cannot tell the two apart; the PC's order of accesses can.
        if (!AcknowledgeSeen)
            return false;
        if (SilentHere(BytesTaken == Faults.SilentAtByteFromPc))
            return false;
        Acknowledge = !Acknowledge;
        AcknowledgeSeen = false;
        AcknowledgePending = true;
        AcknowledgePollsLeft = -1;
        ++BytesTaken;
        if (LogBytes)
            BytesFromPc.push_back(Lines.Data);
        TakeByte(Lines.Data);
        return true;
    }
    case TPhase::AwaitPrepare:
        if (dataHandshake)
            return false;
        Go(TPhase::SendLow);
        return true;
    case TPhase::SendLow:
        if (!dataHandshake)
            return false;
        if (SilentHere(BytesSent == Faults.SilentAtByteToPc && Faults.SilentHalf == THalf::Low) || !Ready(PollsLeft))
            return false;
        Lines.Status = static_cast<std::uint8_t>(ReceiveHandshake | ((Sending & 0x0F) << StatusNibbleShift) | UnusedStatusBits);
        Go(TPhase::SendHigh);
        return true;
    case TPhase::SendHigh:
        if (dataHandshake)
            return false;
        if (SilentHere(BytesSent == Faults.SilentAtByteToPc && Faults.SilentHalf == THalf::High) || !Ready(PollsLeft))
            return false;
        Lines.Status = static_cast<std::uint8_t>(((Sending >> 4) << StatusNibbleShift) | UnusedStatusBits);
        ++BytesSent;
        if (LogBytes)
            BytesToPc.push_back(Sending);
        NextByteToSend();
        return true;
    default:
        return false;
    }
}

void TTargetServer::TakeByte(std::uint8_t value)
{
    switch (Expect) {
    case TExpect::Header:
        if (HeaderMatched < static_cast<int>(CommandHeader.size())) {
            if (value == CommandHeader[static_cast<std::size_t>(HeaderMatched)])
                ++HeaderMatched;
            else
                HeaderMatched = value == CommandHeader[0] ? 1 : 0;
            return;
        }
        HeaderMatched = 0;
        ParametersTaken = 0;
        if (value == PrintCommand)
            Expect = TExpect::PrintParameters;
        else if (value == ReadCommand)
            Expect = TExpect::ReadParameters;
        return;
    case TExpect::PrintParameters:
        Parameters[static_cast<std::size_t>(ParametersTaken++)] = value;
        if (ParametersTaken == PrintParameterCount) {
            const int y = Parameters[0];
            const int x = Parameters[1];
            PrintStart = y * ScreenColumns + x;
            PendingLength = 0;
            const bool accepted = Faults.PrintAnswer == PrintAcknowledge;
            StartAnswer(Faults.PrintAnswer, accepted ? TAfterAnswer::Text : TAfterAnswer::Header, true);
        }
        return;
    case TExpect::ReadParameters:
        Parameters[static_cast<std::size_t>(ParametersTaken++)] = value;
        if (ParametersTaken == ReadParameterCount) {
            ReadAddress = static_cast<std::uint16_t>(Parameters[2] << 8 | Parameters[3]);
            ReadLeft = Parameters[6] << 8 | Parameters[7];
            const bool accepted = Faults.ReadAnswer == ReadAcknowledge;
            StartAnswer(Faults.ReadAnswer, accepted ? TAfterAnswer::Memory : TAfterAnswer::Header, false);
        }
        return;
    case TExpect::Text:
        if (value == EndOfText) {
            // The text is printed once it is complete, wrapping at row ends, up to the screen's end.
            std::copy_n(PendingText.begin(), PendingLength, Memory.begin() + ScreenAddress + PrintStart);
            ++PrintsDone;
            Expect = TExpect::Header;
        } else if (PrintStart + PendingLength < ScreenCells) {
            PendingText[static_cast<std::size_t>(PendingLength++)] = value;
        }
        return;
    }
}

void TTargetServer::StartAnswer(std::uint8_t answer, TAfterAnswer after, bool afterPrepare)
{
    Sending = answer;
    AfterAnswer = after;
    Go(afterPrepare ? TPhase::AwaitPrepare : TPhase::SendLow);
}

void TTargetServer::NextByteToSend()
{
    if (AfterAnswer == TAfterAnswer::Memory && ReadLeft > 0) {
        Sending = Memory[ReadAddress++];
        --ReadLeft;
        Go(TPhase::SendLow);
        return;
    }
    if (AfterAnswer == TAfterAnswer::Memory) {
        ++ReadsDone;
        // The target's program runs on between two reads, and changes what it changes.
        for (const std::uint16_t address : CountAfterEachRead)
            ++Memory[address];
    }
    Expect = AfterAnswer == TAfterAnswer::Text ? TExpect::Text : TExpect::Header;
    Go(TPhase::TakeBytes);
}
