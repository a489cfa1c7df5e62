#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "remote/Remote64.h"

// The emulated target behind a window's commands, with the pauses replaced. Each connection that
// a command makes (NewRemote) is counted, with how many hold the port at once and whether the
// busy pointer showed while each was made; and the target's screen and the bytes of the last
// command are read back as texts.
struct TCountedTarget {
    // Passes every access on to the emulated port and counts the connections that hold the
    // port: each one's OpenPortDriver obtains it and its release gives it back.
    struct TCountingPort final : TPortIo {
        explicit TCountingPort(TEmulatedPort& port) : Port(port) {}
        std::uint8_t In(std::uint16_t port) override { return Port.In(port); }
        void Out(std::uint16_t port, std::uint8_t value) override { Port.Out(port, value); }
        int GrantAccess(std::uint16_t, std::uint16_t) override
        {
            ++Live;
            MostLive = std::max(MostLive, Live);
            return 0;
        }
        void RevokeAccess(std::uint16_t, std::uint16_t) override { --Live; }
        TEmulatedPort& Port;
        int Live = 0;
        int MostLive = 0;
    };

    // A connection as a command makes it; `busy` tells whether the busy pointer shows meanwhile.
    std::unique_ptr<TRemote64> NewRemote(bool busy)
    {
        ++ConnectionsMade;
        BusyWhileConnecting = BusyWhileConnecting && busy;
        return std::make_unique<TRemote64>(Counting, [](int) {});
    }

    std::string ScreenRow(int y) const
    {
        std::string row;
        for (int x = 0; x < ScreenColumns; ++x)
            row += static_cast<char>(Target.ScreenCell(x, y));
        return row;
    }

    std::string ScreenText() const
    {
        std::string text;
        for (int y = 0; y < ScreenRows; ++y)
            text += ScreenRow(y);
        return text;
    }

    // The bytes that the PC sent in the last command, after the 5-byte header.
    std::vector<std::uint8_t> SentAfterHeader() const
    {
        const auto& bytes = Target.BytesFromPc;
        return bytes.size() < 5 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(bytes.begin() + 5, bytes.end());
    }

    TEmulatedPort Port;
    TTargetServer& Target = Port.Target();
    TCountingPort Counting{Port};
    int& LiveConnections = Counting.Live;
    int ConnectionsMade = 0;
    bool BusyWhileConnecting = true;
};
