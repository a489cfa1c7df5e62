#include "memblock/HexDump.h"

#include <algorithm>
#include <array>

#include "memblock/BlockText.h"
#include "memblock/HexText.h"
#include "numbers/Digits.h"

namespace {

constexpr std::size_t BytesPerLine = 16;
constexpr std::size_t AddressDigits = 4;
// The bytes of a full line, two digits each and a blank between them.
constexpr std::size_t ByteColumnWidth = 3 * BytesPerLine - 1;
constexpr std::size_t FullLine = AddressDigits + 2 + ByteColumnWidth + 2 + BytesPerLine + 1;

char Shown(std::uint8_t byte)
{
    return byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '.';
}

// One line of the dump: its address and its bytes, `Count` of them.
struct TDumpLine {
    std::uint16_t Address = 0;
    std::array<std::uint8_t, BytesPerLine> Bytes{};
    std::size_t Count = 0;
};

TDumpLine ParseLine(std::string_view line, int number)
{
    TDumpLine parsed;
    const bool addressFits = line.size() >= AddressDigits && (line.size() == AddressDigits || line[AddressDigits] == ' ')
                             && std::all_of(line.begin(), line.begin() + AddressDigits,
                                            [](char ch) { return HexDigitValueOf(ch).has_value(); });
    if (!addressFits)
        throw EBlockFormat(number, "a line starts with an address of 4 hexadecimal digits and a blank");
    for (std::size_t index = 0; index < AddressDigits; ++index)
        parsed.Address = static_cast<std::uint16_t>(parsed.Address * 16 + *HexDigitValueOf(line[index]));

    std::size_t position = line.find_first_not_of(' ', AddressDigits);
    while (position != std::string_view::npos) {
        if (parsed.Count == BytesPerLine)
            throw EBlockFormat(number, "more than " + std::to_string(BytesPerLine) + " bytes on the line");
        const std::size_t end = line.find(' ', position);
        const std::string_view byte = line.substr(position, end - position);
        if (!ReadHexPair(byte, parsed.Bytes[parsed.Count]))
            throw EBlockFormat(number, QuotedText(byte) + " at column " + std::to_string(position + 1)
                                           + " is not a byte of two hexadecimal digits");
        ++parsed.Count;
        // One blank leads to the next byte; two or more begin the column of characters. The
        // line has no blank at its end, so a blank is always followed by something.
        if (end == std::string_view::npos || line[end + 1] == ' ')
            break;
        position = end + 1;
    }
    return parsed;
}

} // namespace

std::string WriteHexDump(const TBlockImage& Image)
{
    CheckFitsBlock(Image);
    const std::span<const std::uint8_t> bytes(Image.Bytes);
    std::string text;
    if (bytes.empty()) {
        AppendHex16(text, Image.StartAddress);
        text += '\n';
        return text;
    }
    text.reserve((bytes.size() / BytesPerLine + 1) * FullLine);
    for (std::size_t offset = 0; offset < bytes.size(); offset += BytesPerLine) {
        const std::span<const std::uint8_t> line = bytes.subspan(offset, std::min(BytesPerLine, bytes.size() - offset));
        AppendHex16(text, static_cast<std::uint16_t>(Image.StartAddress + offset));
        text += ' ';
        for (const std::uint8_t byte : line) {
            text += ' ';
            text += ByteHex(byte);
        }
        text.append(3 * (BytesPerLine - line.size()) + 2, ' ');
        for (const std::uint8_t byte : line)
            text += Shown(byte);
        text += '\n';
    }
    return text;
}

TBlockImage ReadHexDump(std::string_view Text)
{
    TTextLines lines(Text);
    TBlockAssembler block;
    bool anyLine = false;
    while (lines.Next()) {
        if (lines.Line().empty())
            continue;
        anyLine = true;
        const TDumpLine line = ParseLine(lines.Line(), lines.Number());
        block.Append(lines.Number(), line.Address, std::span<const std::uint8_t>(line.Bytes.data(), line.Count));
    }
    if (!anyLine)
        throw EBlockFormat(std::max(lines.Number(), 1), "the text ends with no line of a dump");
    return block.Take();
}
