#include "memblock/HexText.h"

namespace {
constexpr char Digits[] = "0123456789ABCDEF";

std::string PlainHex(std::uint32_t value)
{
    char text[8];
    int length = 0;
    do {
        text[length++] = Digits[value & 0x0F];
        value >>= 4;
    } while (value != 0);
    return {std::make_reverse_iterator(text + length), std::make_reverse_iterator(text)};
}
} // namespace

std::string ByteHex(std::uint8_t value)
{
    return {Digits[value >> 4], Digits[value & 0x0F]};
}

std::string PaddedHex(std::uint32_t value, int digits)
{
    std::string text = PlainHex(value);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

std::string SignedHex(int value)
{
    const auto magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    return (value < 0 ? "-" : "+") + PlainHex(magnitude);
}

std::string BytesHex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += ByteHex(byte);
    }
    return text;
}
