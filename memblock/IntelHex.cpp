#include "memblock/IntelHex.h"

#include <algorithm>
#include <array>

#include "memblock/BlockText.h"
#include "memblock/HexText.h"
#include "numbers/Digits.h"

namespace {

enum class TRecordType : std::uint8_t {
    Data = 0x00,
    EndOfFile = 0x01,
    ExtendedSegmentAddress = 0x02,
    StartSegmentAddress = 0x03,
    ExtendedLinearAddress = 0x04,
    StartLinearAddress = 0x05,
};

constexpr std::size_t RecordDataBytes = 16;
// The colon, and the digits of the length, the address, the type and the checksum.
constexpr std::size_t RecordFrameCharacters = 11;
// Length, address, type and checksum, the bytes of a record besides its data.
constexpr std::size_t RecordFrameBytes = 5;
// The characters of a full data record and its line end.
constexpr std::size_t FullRecordLine = RecordFrameCharacters + 2 * RecordDataBytes + 1;

void AppendRecord(std::string& text, std::uint16_t address, TRecordType type, std::span<const std::uint8_t> data)
{
    const auto count = static_cast<std::uint8_t>(data.size());
    auto sum = static_cast<std::uint8_t>(count + (address >> 8) + (address & 0xFF) + static_cast<std::uint8_t>(type));
    text += ':';
    text += ByteHex(count);
    AppendHex16(text, address);
    text += ByteHex(static_cast<std::uint8_t>(type));
    for (const std::uint8_t byte : data) {
        text += ByteHex(byte);
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    text += ByteHex(static_cast<std::uint8_t>(0x100 - sum));
    text += '\n';
}

// One record as its line gives it.
struct TRecord {
    TRecordType Type = TRecordType::Data;
    std::uint16_t Address = 0;
    std::span<const std::uint8_t> Data;
};

// Checks the syntax and the checksum of a record's line and decodes it into `bytes`, which the
// record's data then refers to.
TRecord ParseRecord(std::string_view line, int number, std::array<std::uint8_t, 255 + RecordFrameBytes>& bytes)
{
    if (line.front() != ':')
        throw EBlockFormat(number, "a record starts with ':', not with " + QuotedText(line.substr(0, 1)));
    if (line.size() < RecordFrameCharacters)
        throw EBlockFormat(number, "short record: " + std::to_string(line.size()) + " characters, a record has at least "
                                       + std::to_string(RecordFrameCharacters));
    for (std::size_t column = 1; column < line.size(); ++column)
        if (!HexDigitValueOf(line[column]))
            throw EBlockFormat(number, QuotedText(line.substr(column, 1)) + " at column " + std::to_string(column + 1)
                                           + " is not a hexadecimal digit");

    auto byteAt = [line](std::size_t index) {
        return static_cast<std::uint8_t>(*HexDigitValueOf(line[1 + 2 * index]) * 16
                                         + *HexDigitValueOf(line[2 + 2 * index]));
    };
    const std::size_t count = byteAt(0);
    const std::size_t dataDigits = line.size() - RecordFrameCharacters;
    if (dataDigits != 2 * count)
        throw EBlockFormat(number, "length mismatch: the record announces " + std::to_string(count)
                                       + " data bytes but holds " + std::to_string(dataDigits) + " hex digits of data");

    const std::size_t total = count + RecordFrameBytes;
    std::uint8_t sum = 0;
    for (std::size_t index = 0; index + 1 < total; ++index) {
        bytes[index] = byteAt(index);
        sum = static_cast<std::uint8_t>(sum + bytes[index]);
    }
    const std::uint8_t checksum = byteAt(total - 1);
    const auto expected = static_cast<std::uint8_t>(0x100 - sum);
    if (checksum != expected)
        throw EBlockFormat(number, "bad checksum " + ValueText(checksum, 2) + ", expected " + ValueText(expected, 2));

    return {static_cast<TRecordType>(bytes[3]), static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]),
            std::span<const std::uint8_t>(bytes.data() + 4, count)};
}

void RequireDataBytes(const TRecord& record, std::size_t count, int number, const std::string& name)
{
    if (record.Data.size() != count)
        throw EBlockFormat(number, name + " record holds " + std::to_string(count) + " data bytes, not "
                                       + std::to_string(record.Data.size()));
}

// Where the bytes of the data records lie, as the format defines it. A data record gives the
// offset of its first byte from a base that the latest extended address record set, 0 before
// any. After an extended segment address (02) the base is the segment times 16, and the offsets
// of a record's bytes run on from 0xFFFF to 0x0000 within the segment's 64 KiB; before any
// extended record they wrap in the same way, as 16-bit addresses and the target's memory do.
// After an extended linear address (04) the base is the value times 0x10000, and the offsets run
// on past 0xFFFF into the next 64 KiB.
class TAddressBase {
public:
    void Take(const TRecord& record, int number)
    {
        const bool linear = record.Type == TRecordType::ExtendedLinearAddress;
        RequireDataBytes(record, 2, number, linear ? "an extended linear address" : "an extended segment address");
        const std::uint32_t value = record.Data[0] << 8 | record.Data[1];
        Mode = linear ? TAddressMode::Linear : TAddressMode::Segment;
        Base = linear ? value << 16 : value << 4;
    }

    // The target address of the record's byte Index, refused where it lies past the target's 16
    // bits. A record of no bytes is checked at the address it names.
    std::uint16_t AddressOf(const TRecord& record, std::size_t index, int number) const
    {
        const auto offset = static_cast<std::uint32_t>(record.Address + index);
        const std::uint32_t address = Mode == TAddressMode::Linear ? Base + offset : Base + (offset & 0xFFFF);
        if (address > 0xFFFF)
            throw EBlockFormat(number, "data at " + ValueText(address, 4) + " lies past the target's 16-bit addresses");
        return static_cast<std::uint16_t>(address);
    }

private:
    enum class TAddressMode { Segment, Linear };
    TAddressMode Mode = TAddressMode::Segment;
    std::uint32_t Base = 0;
};

// Older tools end a text file with Ctrl+Z. The text ends at the first one where nothing but more
// of them, blanks and line ends follow it; elsewhere it stays, and the reader refuses it as the
// character that it is, so that no record after it goes unread.
std::string_view WithoutEndOfFileMark(std::string_view text)
{
    constexpr char EndOfFileMark = '\x1A';
    const std::size_t mark = text.find(EndOfFileMark);
    if (mark != std::string_view::npos && text.find_first_not_of("\x1A \t\r\n", mark) == std::string_view::npos)
        return text.substr(0, mark);
    return text;
}

} // namespace

std::string WriteIntelHex(const TBlockImage& Image)
{
    CheckFitsBlock(Image);
    const std::span<const std::uint8_t> bytes(Image.Bytes);
    std::string text;
    text.reserve((bytes.size() / RecordDataBytes + 3) * FullRecordLine);
    if (bytes.empty())
        AppendRecord(text, Image.StartAddress, TRecordType::Data, {});
    std::uint16_t address = Image.StartAddress;
    for (std::size_t offset = 0; offset < bytes.size();) {
        const std::size_t count = std::min({RecordDataBytes, bytes.size() - offset, std::size_t{0x10000} - address});
        AppendRecord(text, address, TRecordType::Data, bytes.subspan(offset, count));
        offset += count;
        address = static_cast<std::uint16_t>(address + count);
    }
    AppendRecord(text, 0x0000, TRecordType::EndOfFile, {});
    return text;
}

TBlockImage ReadIntelHex(std::string_view Text)
{
    TTextLines lines(WithoutEndOfFileMark(Text));
    TBlockAssembler block;
    TAddressBase base;
    std::array<std::uint8_t, 255 + RecordFrameBytes> bytes{};
    int endLine = 0;
    while (lines.Next()) {
        const std::string_view line = lines.Line();
        const int number = lines.Number();
        if (line.empty())
            continue;
        if (endLine != 0)
            throw EBlockFormat(number, "a line after the end-of-file record of line " + std::to_string(endLine));
        const TRecord record = ParseRecord(line, number, bytes);
        switch (record.Type) {
        case TRecordType::Data: {
            // Every byte's address is checked. The assembler then places the bytes one after
            // another from the first, 0x0000 after 0xFFFF, which is where each of them lies: only
            // a record of segment 0 runs on past 0xFFFF unrefused, and its offsets wrap.
            const std::uint16_t first = base.AddressOf(record, 0, number);
            for (std::size_t index = 1; index < record.Data.size(); ++index)
                base.AddressOf(record, index, number);
            block.Append(number, first, record.Data);
            break;
        }
        case TRecordType::EndOfFile:
            RequireDataBytes(record, 0, number, "an end-of-file");
            endLine = number;
            break;
        case TRecordType::ExtendedSegmentAddress:
        case TRecordType::ExtendedLinearAddress:
            base.Take(record, number);
            break;
        case TRecordType::StartSegmentAddress:
        case TRecordType::StartLinearAddress:
            RequireDataBytes(record, 4, number, "a start address");
            break;
        default:
            throw EBlockFormat(number, "unknown record type " + ValueText(static_cast<std::uint8_t>(record.Type), 2));
        }
    }
    if (endLine == 0)
        throw EBlockFormat(std::max(lines.Number(), 1), "the text ends with no end-of-file record");
    return block.Take();
}
