#include "memblock/BlockText.h"

#include "memblock/HexText.h"
#include "numbers/Digits.h"

// ---- Writing ------------------------------------------------------------------------------------

void AppendHex16(std::string& Text, std::uint16_t Value)
{
    Text += ByteHex(static_cast<std::uint8_t>(Value >> 8));
    Text += ByteHex(static_cast<std::uint8_t>(Value & 0xFF));
}

// ---- Reading ------------------------------------------------------------------------------------

bool ReadHexPair(std::string_view Text, std::uint8_t& Byte)
{
    if (Text.size() != 2)
        return false;
    const auto high = HexDigitValueOf(Text[0]);
    const auto low = HexDigitValueOf(Text[1]);
    if (!high || !low)
        return false;
    Byte = static_cast<std::uint8_t>(*high * 16 + *low);
    return true;
}

std::string ValueText(std::uint32_t Value, int Digits)
{
    return "0x" + PaddedHex(Value, Digits);
}

namespace {
bool Printable(char Ch)
{
    const auto code = static_cast<unsigned char>(Ch);
    return code >= 32 && code <= 126;
}
} // namespace

std::string QuotedText(std::string_view Text)
{
    if (Text.size() == 1 && !Printable(Text.front()))
        return "the character " + ValueText(static_cast<unsigned char>(Text.front()), 2);
    std::string quoted = "'";
    for (const char ch : Text.substr(0, QuotedCharacters)) {
        if (Printable(ch))
            quoted += ch;
        else
            quoted += "\\x" + PaddedHex(static_cast<unsigned char>(ch), 2);
    }
    if (Text.size() > QuotedCharacters)
        return quoted + "...' (" + std::to_string(Text.size()) + " characters)";
    return quoted + "'";
}

bool TTextLines::Next()
{
    if (Rest.empty())
        return false;
    const std::size_t end = Rest.find('\n');
    Current = Rest.substr(0, end);
    Rest = end == std::string_view::npos ? std::string_view() : Rest.substr(end + 1);
    const std::size_t last = Current.find_last_not_of(" \t\r");
    Current = Current.substr(0, last == std::string_view::npos ? 0 : last + 1);
    ++CurrentNumber;
    return true;
}

void TBlockAssembler::Append(int Line, std::uint16_t Address, std::span<const std::uint8_t> Bytes)
{
    // The first byte sets the start, also after placements of no bytes; where no byte comes at
    // all, the first of those gives the empty block its address.
    if (!Started || (Image.Bytes.empty() && !Bytes.empty()))
        Image.StartAddress = Address;
    Started = true;
    if (Bytes.empty())
        return;
    const std::size_t size = Image.Bytes.size();
    const auto next = static_cast<std::uint16_t>(Image.StartAddress + size);
    if (Address != next) {
        // The distance from the block's start, in the target's order: below the size, the
        // address lies among the bytes already placed.
        const auto offset = static_cast<std::uint16_t>(Address - Image.StartAddress);
        const auto last = static_cast<std::uint16_t>(next - 1);
        if (offset < size)
            throw EBlockFormat(Line, "overlap: the data starts at " + ValueText(Address, 4)
                                         + ", inside the data from " + ValueText(Image.StartAddress, 4)
                                         + " to " + ValueText(last, 4));
        throw EBlockFormat(Line, "gap: the next byte was expected at " + ValueText(next, 4)
                                     + ", but the data starts at " + ValueText(Address, 4));
    }
    if (Bytes.size() > MemBlockCapacity - size)
        throw EBlockFormat(Line, "more than " + std::to_string(MemBlockCapacity)
                                     + " bytes of data, the most that a block holds");
    Image.Bytes.insert(Image.Bytes.end(), Bytes.begin(), Bytes.end());
}
