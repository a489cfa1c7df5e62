#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "protocol/WireProtocol.h"

// The line levels between the PC and the emulated target, as the registers hold them.
struct TLines {
    std::uint8_t Data = 0x00;           // written by the PC
    std::uint8_t ControlWritten = 0x00; // written by the PC
    std::uint8_t ControlTarget = 0x00;  // bits 1 and 3, driven by the target
    std::uint8_t Status = 0x07;         // bits 3 to 7 driven by the target; bits 0 to 2 read high
};

// Ways in which the target can misbehave, for tests and for trying the tool. A silent target
// stops answering for the rest of the connection and wakes at the PC's next write, which can
// only be the next connection's Sync since the PC gives up a connection at its first timeout.
// Each fault holds for every connection from the next one on, whatever the connections before
// it did.
struct TTargetFaults {
    // The PC's Sync step (3, 6, 8, 11 or 13) whose wait the target never answers; 0 for none.
    int SilentAtSyncStep = 0;
    // The byte from the PC, counted from 0 over one connection, that the target never takes or
    // acknowledges, so that the PC's wait before its next byte runs out; -1 for none.
    int SilentAtByteFromPc = -1;
    // The byte to the PC, counted from 0 over one connection (the acknowledgement is byte 0),
    // whose half SilentHalf the target never presents; -1 for none.
    int SilentAtByteToPc = -1;
    THalf SilentHalf = THalf::Low;
    // The answers to a print and to a read; anything but the acknowledgements is a refusal.
    std::uint8_t PrintAnswer = PrintAcknowledge;
    std::uint8_t ReadAnswer = ReadAcknowledge;
    // Each answer of the target shows only after the PC has polled this many times in vain.
    int AnswerAfterPolls = 0;

    // A target that sends `count` memory bytes of a read and then stops.
    static TTargetFaults StopAfterMemoryBytes(int count)
    {
        TTargetFaults faults;
        faults.SilentAtByteToPc = count + 1;
        return faults;
    }
};

inline constexpr std::size_t TargetMemorySize = 65536;
inline constexpr int ScreenColumns = 22;
inline constexpr int ScreenRows = 12;
inline constexpr int ScreenCells = ScreenColumns * ScreenRows;
inline constexpr std::uint16_t ScreenAddress = 0x0000;
inline constexpr const char* ScreenGreeting = "EMULATED TARGET READY";

// The target's resident server: the target side of the line protocol and of the commands "P"
// and "R", run in lockstep with the PC. After each access of the PC it runs until it waits
// again, so the same accesses always give the same answers and a wait of the PC runs out only
// when the server really stops answering.
class TTargetServer {
public:
    explicit TTargetServer(TLines& lines);

    // The PC has written a register.
    void OnWrite(TRegister reg);
    // The PC has read a register.
    void OnRead(TRegister reg)
    {
        // The PC strobes a byte only after a read of the control register has shown it the
        // acknowledgement of the byte before.
        if (reg == TRegister::Control && AcknowledgeShown())
            AcknowledgeSeen = true;
        const bool answerDue = PollsLeft > 0 && --PollsLeft == 0;
        const bool acknowledgeDue = AcknowledgePollsLeft > 0 && --AcknowledgePollsLeft == 0;
        if (answerDue || acknowledgeDue)
            Run();
    }

    TTargetFaults Faults;

    // 64 KiB of target memory. The screen's 22 x 12 cells are its bytes from ScreenAddress on,
    // row by row; the rest starts out as the low byte of each address.
    std::array<std::uint8_t, TargetMemorySize> Memory{};

    // Every byte taken from the PC and every byte sent to it, while LogBytes is on.
    bool LogBytes = true;
    std::vector<std::uint8_t> BytesFromPc;
    std::vector<std::uint8_t> BytesToPc;

    // Addresses whose byte the target's own program counts up by one (0xFF wrapping to 0x00)
    // after each read that the server carries out to the end: memory that changes between two
    // reads, as a running program's does.
    std::vector<std::uint16_t> CountAfterEachRead;

    // Commands carried out to the end since the server started.
    int PrintsDone = 0;
    int ReadsDone = 0;

    std::uint8_t ScreenCell(int x, int y) const { return Memory[ScreenAddress + y * ScreenColumns + x]; }

private:
    enum class TPhase {
        SyncAwaitHigh,  // control bit 2 high: drop bit 3
        SyncAwaitAA,    // bit 2 low with 0xAA on the data lines: raise bit 3
        SyncAwaitHigh2, // bit 2 high: drop bit 3
        SyncAwait55,    // bit 2 low with 0x55: raise bit 3
        SyncAwaitHigh3, // bit 2 high: drop bit 3; connected
        TakeBytes,      // a byte from the PC at each toggle of control bit 0
        AwaitPrepare,   // a print's answer waits for the PC to clear the data lines first
        SendLow,        // data bit 7 high: present the low half with status bit 7 high
        SendHigh,       // data bit 7 low: present the high half with status bit 7 low
        Silent,
    };
    enum class TExpect { Header, PrintParameters, ReadParameters, Text };
    enum class TAfterAnswer { Text, Memory, Header };

    void Run();
    bool Step();
    bool StepSync(bool syncLow);
    bool StepCommand();
    void Go(TPhase phase);
    void StartSync(TPhase phase);
    bool Ready(int& pollsLeft);
    bool DropSyncAnswer();
    bool SilentHere(bool fault);
    // A control write with the handshake bit high that carries no byte: the first handshake of
    // the PC's next Sync, after a command that ended or that the PC gave up.
    bool StartsSync() const;
    bool AcknowledgeShown() const
    {
        return ((Lines.ControlTarget & ControlSendAcknowledge) != 0) == ((Lines.ControlWritten & ControlStrobe) != 0);
    }
    void SetTargetBit(std::uint8_t bit, bool high);
    void TakeByte(std::uint8_t value);
    void StartAnswer(std::uint8_t answer, TAfterAnswer after, bool afterPrepare);
    void NextByteToSend();

    TLines& Lines;
    TPhase Phase = TPhase::SyncAwaitHigh;
    int PollsLeft = -1;
    int AcknowledgePollsLeft = -1;

    // Per connection. A byte is taken at its strobe; the acknowledgement line follows, perhaps later.
    bool Acknowledge = false;
    bool AcknowledgePending = false;
    // The PC has read the acknowledgement of the last byte taken (or of the Sync), so that its
    // next strobe carries a byte.
    bool AcknowledgeSeen = false;
    int BytesTaken = 0;
    int BytesSent = 0;

    // Per command.
    TExpect Expect = TExpect::Header;
    int HeaderMatched = 0;
    std::array<std::uint8_t, ReadParameterCount> Parameters{};
    int ParametersTaken = 0;
    std::uint8_t Sending = 0;
    TAfterAnswer AfterAnswer = TAfterAnswer::Header;
    std::uint16_t ReadAddress = 0;
    int ReadLeft = 0;
    int PrintStart = 0;
    std::array<std::uint8_t, ScreenCells> PendingText{};
    int PendingLength = 0;
};
