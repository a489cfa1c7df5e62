#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A rule of the system was broken: the message names the rule, and the abort lets libFuzzer
// keep the input that led here as a crash artifact, the finding's reproducer.
[[noreturn]] inline void Finding(const std::string& rule)
{
    std::fprintf(stderr, "\n==== FINDING: %s\n", rule.c_str());
    std::fflush(stderr);
    std::abort();
}

// Reads a fuzzer's input from the front; once the input is used up every read gives zeros, so
// that any input decodes.
class TInputReader {
public:
    TInputReader(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}

    bool AtEnd() const { return Position >= Size; }
    std::size_t Left() const { return AtEnd() ? 0 : Size - Position; }
    const std::uint8_t* Here() const { return Data + Position; }

    std::uint8_t Byte() { return AtEnd() ? 0 : Data[Position++]; }
    // Little-endian.
    std::uint16_t Word()
    {
        const std::uint8_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
    std::uint32_t Long()
    {
        const std::uint16_t low = Word();
        return low | (static_cast<std::uint32_t>(Word()) << 16);
    }
    // Up to `count` bytes, fewer where the input ends.
    std::string Text(std::size_t count)
    {
        const std::size_t taken = std::min(count, Left());
        std::string text(reinterpret_cast<const char*>(Here()), taken);
        Position += taken;
        return text;
    }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Position = 0;
};
