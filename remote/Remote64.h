#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "link/Talk64.h"
#include "protocol/WireProtocol.h"
#include "remote/Pause.h"

// The PC's pauses between a command's parameters and the target's answer.
inline constexpr int PrintPauseMilliseconds = 10;
inline constexpr int ReadPauseMilliseconds = 500;

inline constexpr std::size_t RemoteBufferSize = 32768;
// Fill Screen prints this many copies of its character from cell (0, 0): the target's whole
// screen of 22 x 12 cells.
inline constexpr int FillScreenLength = 264;
// The longest text a print carries: it shares the buffer with its end byte.
inline constexpr std::size_t MaxPrintLength = RemoteBufferSize - 1;

// A text that holds the byte that ends a text on the wire: the target would print only what
// stands before it and take the bytes after it as the start of a command.
class EEndMarkInText : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Whether PrintAt can carry text: raises std::length_error for a text longer than
// MaxPrintLength and EEndMarkInText for one that holds EndOfText. Callers check before their
// connection's first port access, so that a refused text sends nothing at all.
void CheckPrintText(std::string_view text);

// The target's answer where a command's acknowledgement was due.
struct TRefusal {
    // PrintCommand or ReadCommand.
    std::uint8_t Command = 0;
    std::uint8_t Answer = 0;
    std::uint8_t Acknowledgement = 0;
};

// The refusal in plain words: "the target refused the print: it answered 160 (0xA0) where its
// acknowledgement 163 (0xA3) was due".
std::string DescribeRefusal(const TRefusal& refusal);

// One connection to the target for one command: construct, OpenPortDriver, Connect, then one
// PrintAt or ReadMemory. Destruction gives back the port access that OpenPortDriver obtained.
class TRemote64 {
public:
    // The port is always named, so that no forgotten argument reaches the machine's hardware;
    // tests also replace the pause. The base is the parallel port's first register.
    explicit TRemote64(TPortIo& port, TPause pause = SleepMilliseconds, std::uint16_t portBase = DefaultPortBase);
    ~TRemote64();

    TRemote64(const TRemote64&) = delete;
    TRemote64& operator=(const TRemote64&) = delete;

    TTalk64 Talk;
    // Every byte the connection sends, and each acknowledgement, passes through here from index 0.
    std::array<std::uint8_t, RemoteBufferSize> Buffer{};

    // Asks for the three port registers; the answer (on Windows the port device's handle) is
    // returned and acted on by nobody, since a missing permission shows at the first port access.
    int OpenPortDriver();
    void Connect();
    void SendCommand(std::uint8_t command);
    // Prints text from cell (x, y) of the target's screen. A text that CheckPrintText refuses is
    // refused before any byte of the command is sent.
    void PrintAt(std::string_view text, std::uint8_t x, std::uint8_t y);
    // Copies count bytes of target memory from address into data[0 .. count - 1]. A count larger
    // than data is refused before any byte of the command is sent.
    void ReadMemory(std::span<std::uint8_t> data, std::uint16_t address, std::uint16_t count);

    // Told of a refusal just before its exception leaves: the exception's message alone does not
    // tell a refused print from a wait that ran out.
    std::function<void(const TRefusal&)> OnRefused;

private:
    void CheckAnswer(std::uint8_t command, std::uint8_t acknowledgement);

    TPause Pause;
    // How many grants OpenPortDriver asked for: release gives each one back to the port, which
    // knows what each obtained.
    int Grants = 0;
};

// Makes the connection of one command, on the port its maker chose.
using TRemoteFactory = std::function<std::unique_ptr<TRemote64>()>;
