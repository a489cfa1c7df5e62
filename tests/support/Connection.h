#pragma once

#include <string>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "remote/Remote64.h"

// A pause that only notes when it happened (as the number of port accesses so far) and how long.
struct TPauseLog {
    struct TEntry {
        int Milliseconds;
        std::size_t AccessesBefore;
        bool operator==(const TEntry&) const = default;
    };

    explicit TPauseLog(const TEmulatedPort& port) : Port(port) {}

    TPause Pause()
    {
        return [this](int milliseconds) { Entries.push_back({milliseconds, Port.Trace.size()}); };
    }

    const TEmulatedPort& Port;
    std::vector<TEntry> Entries;
};

inline std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
