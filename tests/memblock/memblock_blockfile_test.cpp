// The block file formats: Intel HEX and the hex dump, the window's block files (raw bytes or
// Intel HEX), written and read back, their exact texts,
// and every refusal of their readers; and the block's images, which the files are made from.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "memblock/BlockFile.h"
#include "memblock/BlockImage.h"
#include "memblock/HexDump.h"
#include "memblock/HexText.h"
#include "memblock/IntelHex.h"
#include "memblock/MemBlock.h"

namespace {

// Bytes that take every value and repeat no short run, so that a byte out of place shows.
std::vector<std::uint8_t> Pattern(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + (i >> 8));
    return bytes;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The address and length of every data record of an Intel HEX text, as its fields say.
struct TRecordPlace {
    unsigned Address = 0;
    unsigned Length = 0;
    bool operator==(const TRecordPlace&) const = default;
};

void PrintTo(const TRecordPlace& place, std::ostream* out)
{
    *out << PaddedHex(place.Address, 4) << "+" << place.Length;
}

std::vector<TRecordPlace> DataRecords(const std::string& text)
{
    std::vector<TRecordPlace> records;
    for (const std::string& line : Lines(text))
        if (line.substr(7, 2) == "00")
            records.push_back({static_cast<unsigned>(std::stoul(line.substr(3, 4), nullptr, 16)),
                               static_cast<unsigned>(std::stoul(line.substr(1, 2), nullptr, 16))});
    return records;
}

// Names the cases of a table by their Name field.
const auto ByName = [](const auto& info) { return std::string(info.param.Name); };

// ---- Exact texts --------------------------------------------------------------------------------

struct TKnownText {
    const char* Name;
    TBlockImage Image;
    std::string IntelHex;
    std::string Dump;
};

void PrintTo(const TKnownText& known, std::ostream* out)
{
    *out << known.Name;
}

class KnownText : public ::testing::TestWithParam<TKnownText> {};

TEST_P(KnownText, IsWrittenAndReadBackExactly)
{
    const TKnownText& known = GetParam();
    EXPECT_EQ(WriteIntelHex(known.Image), known.IntelHex);
    EXPECT_EQ(WriteHexDump(known.Image), known.Dump);
    EXPECT_EQ(ReadIntelHex(known.IntelHex), known.Image);
    EXPECT_EQ(ReadHexDump(known.Dump), known.Image);
}

std::vector<std::uint8_t> Ascending(std::uint8_t first, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The checksums were summed by hand: 03+00+30+00+02+33+7A = 0xE2, so 0x1E; 08+FF+F8+00 and
// 41..48 = 0x423, so 0xDD; 0B and 00..07, 20, 7E, 7F = 0x144, so 0xBC; 00+12+34+00 = 0x46, so 0xBA.
INSTANTIATE_TEST_SUITE_P(
    Blocks, KnownText,
    ::testing::Values(
        TKnownText{"ThreeBytes", {0x0030, {0x02, 0x33, 0x7A}}, ":0300300002337A1E\n:00000001FF\n",
                   "0030  02 33 7A                                         .3z\n"},
        TKnownText{"WrapsAtFFFF",
                   {0xFFF8, Joined(Joined(Ascending('A', 8), Ascending(0, 8)), {0x20, 0x7E, 0x7F})},
                   ":08FFF8004142434445464748DD\n:0B0000000001020304050607207E7FBC\n:00000001FF\n",
                   "FFF8  41 42 43 44 45 46 47 48 00 01 02 03 04 05 06 07  ABCDEFGH........\n"
                   "0008  20 7E 7F                                          ~.\n"},
        TKnownText{"Empty", {0x1234, {}}, ":00123400BA\n:00000001FF\n", "1234\n"}),
    ByName);

TEST(HexDump, ShowsOnlyCodes32To126AsCharacters)
{
    const std::string dump = WriteHexDump({0x0000, {31, 32, 126, 127, 0, 255, 'a', '.'}});
    EXPECT_EQ(dump.substr(55), ". ~...a.\n");
}

// ---- Round trips --------------------------------------------------------------------------------

struct TFormat {
    const char* Name;
    std::function<std::string(const TBlockImage&)> Write;
    std::function<TBlockImage(std::string_view)> Read;
};

void PrintTo(const TFormat& format, std::ostream* out)
{
    *out << format.Name;
}

const TFormat IntelHexFormat{"IntelHex", WriteIntelHex, ReadIntelHex};
const TFormat HexDumpFormat{"HexDump", WriteHexDump, ReadHexDump};

// The sizes and start addresses of the blocks written: from 0xBEEF and 0xFFF8 on, the larger
// blocks run past 0xFFFF.
const auto Sizes = ::testing::Values(std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16},
                                     std::size_t{17}, MemBlockCapacity);
const auto Starts = ::testing::Values(std::uint16_t{0x0000}, std::uint16_t{0x1233}, std::uint16_t{0xBEEF},
                                      std::uint16_t{0xFFF8}, std::uint16_t{0xFFFF});

std::string BlockName(std::size_t size, std::uint16_t start)
{
    return std::to_string(size) + "BytesAt" + PaddedHex(start, 4);
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<TFormat, std::size_t, std::uint16_t>> {};

TEST_P(RoundTrip, GivesBackTheSameBlock)
{
    const auto& [format, size, start] = GetParam();
    const TBlockImage image{start, Pattern(size)};
    EXPECT_EQ(format.Read(format.Write(image)), image);
}

INSTANTIATE_TEST_SUITE_P(Blocks, RoundTrip, ::testing::Combine(::testing::Values(IntelHexFormat, HexDumpFormat), Sizes, Starts),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_"
                                    + BlockName(std::get<1>(info.param), std::get<2>(info.param));
                         });

class Layout : public ::testing::TestWithParam<std::tuple<std::size_t, std::uint16_t>> {};

// Every data record holds at most 16 bytes and ends at 0xFFFF at the latest; only the last one
// and one that ends at 0xFFFF are shorter than 16.
TEST_P(Layout, IntelHexRecordsHold16BytesAndNeverCrossFFFF)
{
    const auto& [size, start] = GetParam();
    const std::vector<TRecordPlace> records = DataRecords(WriteIntelHex({start, Pattern(size)}));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().Address, start);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TRecordPlace& record = records[i];
        EXPECT_LE(record.Length, 16u) << i;
        EXPECT_LE(record.Address + record.Length, 0x10000u) << i;
        if (i + 1 < records.size() && record.Address + record.Length != 0x10000) {
            EXPECT_EQ(record.Length, 16u) << i;
        }
    }
}

// Each line starts at the address after the previous line's 16 bytes, 0x0000 after 0xFFFF.
TEST_P(Layout, DumpLinesStartEvery16Bytes)
{
    const auto& [size, start] = GetParam();
    const std::vector<std::string> lines = Lines(WriteHexDump({start, Pattern(size)}));
    ASSERT_EQ(lines.size(), size == 0 ? 1 : (size + 15) / 16);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].substr(0, 4), PaddedHex((start + 16 * i) & 0xFFFF, 4)) << i;
}

INSTANTIATE_TEST_SUITE_P(Blocks, Layout, ::testing::Combine(Sizes, Starts), [](const auto& info) {
    return BlockName(std::get<0>(info.param), std::get<1>(info.param));
});

// ---- Intel HEX records --------------------------------------------------------------------------

TEST(IntelHexRecords, AWrapEndsARecordAtFFFFAndTheNextStartsAt0000)
{
    const TBlockImage image{0xFFF8, Pattern(40)};
    EXPECT_EQ(DataRecords(WriteIntelHex(image)),
              (std::vector<TRecordPlace>{{0xFFF8, 8}, {0x0000, 16}, {0x0010, 16}}));
}

TEST(IntelHexRecords, RecordsOfEveryLengthFrom1To16ComeAtTheEndAndBeforeAWrap)
{
    for (unsigned length = 1; length <= 16; ++length) {
        const TBlockImage atTheEnd{0x2000, Pattern(32 + length)};
        const std::string endText = WriteIntelHex(atTheEnd);
        EXPECT_EQ(DataRecords(endText), (std::vector<TRecordPlace>{{0x2000, 16}, {0x2010, 16}, {0x2020, length}}));
        EXPECT_EQ(ReadIntelHex(endText), atTheEnd) << length;

        const TBlockImage beforeAWrap{static_cast<std::uint16_t>(0x10000 - length), Pattern(length + 16)};
        const std::string wrapText = WriteIntelHex(beforeAWrap);
        EXPECT_EQ(DataRecords(wrapText), (std::vector<TRecordPlace>{{0x10000 - length, length}, {0x0000, 16}}));
        EXPECT_EQ(ReadIntelHex(wrapText), beforeAWrap) << length;
    }
}

// ---- What the readers take ----------------------------------------------------------------------

struct TAccepted {
    const char* Name;
    std::string Text;
    TBlockImage Image;
};

void PrintTo(const TAccepted& accepted, std::ostream* out)
{
    *out << accepted.Name;
}

const TBlockImage ThreeBytes{0x0030, {0x02, 0x33, 0x7A}};

class IntelHexTakes : public ::testing::TestWithParam<TAccepted> {};

TEST_P(IntelHexTakes, TheBlockOfTheText)
{
    EXPECT_EQ(ReadIntelHex(GetParam().Text), GetParam().Image);
}

// Start records: 04+03+12+34 = 0x4D, so 0xB3; 04+05+12+34 = 0x4F, so 0xB1. The record that runs
// past 0xFFFF: 03+FF+FF+41+42+43 = 0x2C7, so 0x39. Segments: 02+02+00+01 = 0x05, so 0xFB;
// 02+02+0F+FF = 0x112, so 0xEE; 02+02 = 0x04, so 0xFC. Data: 01+AA = 0xAB, so 0x55; 01+0F+AA =
// 0xBA, so 0x46; 01+BB = 0xBC, so 0x44; 01+FF+FF+AA = 0x2A9, so 0x57; 02+FF+FF+AA+BB = 0x365, so
// 0x9B. Records of no bytes: 12+34 = 0x46, so 0xBA; 0x40, so 0xC0. A linear 0000: 02+04, so 0xFA.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntelHexTakes,
    ::testing::Values(
        TAccepted{"CrLf", ":0300300002337A1E\r\n:00000001FF\r\n", ThreeBytes},
        TAccepted{"LowerCase", ":0300300002337a1e\n:00000001ff\n", ThreeBytes},
        TAccepted{"BlankLinesAndTrailingBlanks", "\n:0300300002337A1E  \n\n:00000001FF\t\n\n  \n", ThreeBytes},
        TAccepted{"NoLineEndAtTheEnd", ":0300300002337A1E\n:00000001FF", ThreeBytes},
        TAccepted{"ZeroExtendedAddressesAndStartAddresses",
                  ":020000040000FA\n:020000020000FC\n:0300300002337A1E\n:0400000300001234B3\n"
                  ":0400000500001234B1\n:00000001FF\n",
                  ThreeBytes},
        TAccepted{"ARecordThatRunsPastFFFF", ":03FFFF0041424339\n:00000001FF\n", {0xFFFF, {0x41, 0x42, 0x43}}},
        // A segment's value times 16 is the base of the records' offsets; within segment 0 the
        // offsets of a record run on from 0xFFFF to 0x0000, as in a text without extended records.
        TAccepted{"ASegmentMovesTheData", ":020000020001FB\n:01000000AA55\n:00000001FF\n", {0x0010, {0xAA}}},
        TAccepted{"SegmentsThatMeetAtFFFF",
                  ":020000020FFFEE\n:01000F00AA46\n:020000020000FC\n:01000000BB44\n:00000001FF\n",
                  {0xFFFF, {0xAA, 0xBB}}},
        TAccepted{"SegmentZeroWrapsWithinARecord", ":020000020000FC\n:02FFFF00AABB9B\n:00000001FF\n",
                  {0xFFFF, {0xAA, 0xBB}}},
        // Each byte at the address that its record names, 0xFFFF and then 0x0000.
        TAccepted{"LinearRecordsEachWithin16Bits", ":020000040000FA\n:01FFFF00AA57\n:01000000BB44\n:00000001FF\n",
                  {0xFFFF, {0xAA, 0xBB}}},
        TAccepted{"RecordsOfNoBytesPlaceNothing", ":00123400BA\n:0300300002337A1E\n:00400000C0\n:00000001FF\n",
                  ThreeBytes},
        TAccepted{"CtrlZAfterTheEnd", ":0300300002337A1E\r\n:00000001FF\r\n\x1A", ThreeBytes},
        TAccepted{"CtrlZsOnTheEndRecordsLineAndAfterIt", ":0300300002337A1E\n:00000001FF\x1A\x1A\r\n", ThreeBytes},
        TAccepted{"TheEndRecordAlone", ":00000001FF\n", {0x0000, {}}}),
    ByName);

class HexDumpTakes : public ::testing::TestWithParam<TAccepted> {};

TEST_P(HexDumpTakes, TheBlockOfTheText)
{
    EXPECT_EQ(ReadHexDump(GetParam().Text), GetParam().Image);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HexDumpTakes,
    ::testing::Values(TAccepted{"AnyCharacterColumn", "0030  02 33 7A  zz 41 42 GG\n", ThreeBytes},
                      TAccepted{"NoCharacterColumn", "0030  02 33 7A\n", ThreeBytes},
                      TAccepted{"CrLfAndLowerCase", "0030  02 33 7a  .3z\r\n", ThreeBytes},
                      TAccepted{"ShortLinesAndBlankLines", "\n0030 02\n\n0031\n0031  33 7A   3z\n\n", ThreeBytes},
                      TAccepted{"AWrap", "FFFF  41 42  AB\n0001  43  C\n", {0xFFFF, {0x41, 0x42, 0x43}}},
                      TAccepted{"LinesWithoutBytesPlaceNothing", "5555\n0030  02\n1234\n0031  33 7A\n", ThreeBytes}),
    ByName);

// ---- What the readers refuse --------------------------------------------------------------------

struct TRefusal {
    const char* Name;
    std::string Text;
    std::string Message;
    int Line = 0;
};

void PrintTo(const TRefusal& refusal, std::ostream* out)
{
    *out << refusal.Name;
}

void ExpectRefusal(const std::function<TBlockImage(std::string_view)>& read, const TRefusal& refusal)
{
    try {
        read(refusal.Text);
        ADD_FAILURE() << "the text was taken";
    } catch (const EBlockFormat& error) {
        EXPECT_EQ(std::string(error.what()), refusal.Message);
        EXPECT_EQ(error.Line(), refusal.Line);
    }
}

// A text of one full block at 0x0000, with one more byte, at 0x84D1, on line 2127.
std::string IntelHexOfOneByteTooMany()
{
    std::string text = WriteIntelHex({0x0000, Pattern(MemBlockCapacity)});
    const std::string end = ":00000001FF\n";
    text.resize(text.size() - end.size());
    return text + ":0184D10000AA\n" + end; // 01+84+D1+00+00 = 0x156, so 0xAA
}

std::string DumpOfOneByteTooMany()
{
    return WriteHexDump({0x0000, Pattern(MemBlockCapacity)}) + "84D1  00  .\n";
}

const std::string TooMany = "more than 34001 bytes of data, the most that a block holds";

// The characters of a text that a refusal quotes at most.
constexpr std::size_t QuotedLength = 32;

class IntelHexRefuses : public ::testing::TestWithParam<TRefusal> {};

TEST_P(IntelHexRefuses, NamingTheLineAndTheFault)
{
    ExpectRefusal(ReadIntelHex, GetParam());
}

// Hand-summed checksums: 01+34 = 0x35, so 0xCB; 01+31 = 0x32, so 0xCE; 02+FF+FE+41+42 = 0x282,
// so 0x7E; 01+43 = 0x44, so 0xBC; 01+FF+FF = 0x1FF, so 0x01; 02+04+01 = 0x07, so 0xF9;
// 02+02+10 = 0x14, so 0xEC; 06, so 0xFA; 01+01, so 0xFE; 01+04, so 0xFB; 02+04 = 0x06, so 0xFA;
// 02+FF+FF+AA+BB = 0x365, so 0x9B; 02+02+01 = 0x05, so 0xFB; 01+FF+F0+AA = 0x29A, so 0x66; a
// record of no bytes at 0x0000, 0x00.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntelHexRefuses,
    ::testing::Values(
        TRefusal{"BadChecksum", ":0300300002337A1F\n:00000001FF\n", "line 1: bad checksum 0x1F, expected 0x1E", 1},
        TRefusal{"BadHex", ":0300300002G37A1E\n:00000001FF\n", "line 1: 'G' at column 12 is not a hexadecimal digit", 1},
        TRefusal{"ControlCharacter", ":030030000\t337A1E\n:00000001FF\n",
                 "line 1: the character 0x09 at column 11 is not a hexadecimal digit", 1},
        TRefusal{"NoColon", ":0300300002337A1E\n00000001FF\n", "line 2: a record starts with ':', not with '0'", 2},
        TRefusal{"ShortRecord", ":0300300002337A1E\n:000000\n",
                 "line 2: short record: 7 characters, a record has at least 11", 2},
        TRefusal{"LengthMismatch", ":0400300002337A1E\n:00000001FF\n",
                 "line 1: length mismatch: the record announces 4 data bytes but holds 6 hex digits of data", 1},
        TRefusal{"OddDigits", ":0300300002337A1E0\n:00000001FF\n",
                 "line 1: length mismatch: the record announces 3 data bytes but holds 7 hex digits of data", 1},
        TRefusal{"MissingEnd", ":0300300002337A1E\n\n", "line 2: the text ends with no end-of-file record", 2},
        TRefusal{"EmptyText", "", "line 1: the text ends with no end-of-file record", 1},
        TRefusal{"DataAfterTheEnd", ":00000001FF\n\n:0300300002337A1E\n",
                 "line 3: a line after the end-of-file record of line 1", 3},
        TRefusal{"Gap", ":0300300002337A1E\n:0100340000CB\n:00000001FF\n",
                 "line 2: gap: the next byte was expected at 0x0033, but the data starts at 0x0034", 2},
        TRefusal{"Overlap", ":0300300002337A1E\n:0100310000CE\n:00000001FF\n",
                 "line 2: overlap: the data starts at 0x0031, inside the data from 0x0030 to 0x0032", 2},
        TRefusal{"OverlapAcrossTheWrap", ":02FFFE0041427E\n:0100000043BC\n:01FFFF000001\n:00000001FF\n",
                 "line 3: overlap: the data starts at 0xFFFF, inside the data from 0xFFFE to 0x0000", 3},
        TRefusal{"TooManyBytes", IntelHexOfOneByteTooMany(), "line 2127: " + TooMany, 2127},
        TRefusal{"ExtendedLinearAddress", ":020000040001F9\n:0300300002337A1E\n:00000001FF\n",
                 "line 2: data at 0x10030 lies past the target's 16-bit addresses", 2},
        TRefusal{"ExtendedSegmentAddress", ":020000021000EC\n:0300300002337A1E\n:00000001FF\n",
                 "line 2: data at 0x10030 lies past the target's 16-bit addresses", 2},
        // A linear address does not wrap at 0xFFFF: the second byte lies at 0x10000.
        TRefusal{"ALinearRecordThatRunsPastFFFF", ":020000040000FA\n:02FFFF00AABB9B\n:00000001FF\n",
                 "line 2: data at 0x10000 lies past the target's 16-bit addresses", 2},
        TRefusal{"ASegmentByteAt10000", ":020000020001FB\n:01FFF000AA66\n:00000001FF\n",
                 "line 2: data at 0x10000 lies past the target's 16-bit addresses", 2},
        TRefusal{"ARecordOfNoBytesPast16Bits", ":020000021000EC\n:0000000000\n:00000001FF\n",
                 "line 2: data at 0x10000 lies past the target's 16-bit addresses", 2},
        // Ctrl+Z ends a text only after the end-of-file record, and only where nothing follows it.
        TRefusal{"CtrlZBeforeTheEndRecord", ":0300300002337A1E\n\x1A",
                 "line 1: the text ends with no end-of-file record", 1},
        TRefusal{"ARecordAfterCtrlZ", ":00000001FF\n\x1A\n:0300300002337A1E\n",
                 "line 2: a line after the end-of-file record of line 1", 2},
        TRefusal{"CtrlZInsideTheText", ":0300300002337A1E\x1A\n:00000001FF\n",
                 "line 1: the character 0x1A at column 18 is not a hexadecimal digit", 1},
        TRefusal{"ExtendedAddressOfOneByte", ":0100000400FB\n:00000001FF\n",
                 "line 1: an extended linear address record holds 2 data bytes, not 1", 1},
        TRefusal{"UnknownRecordType", ":0300300002337A1E\n:00000006FA\n:00000001FF\n",
                 "line 2: unknown record type 0x06", 2},
        TRefusal{"EndRecordWithData", ":0100000100FE\n", "line 1: an end-of-file record holds 0 data bytes, not 1", 1}),
    ByName);

class HexDumpRefuses : public ::testing::TestWithParam<TRefusal> {};

TEST_P(HexDumpRefuses, NamingTheLineAndTheFault)
{
    ExpectRefusal(ReadHexDump, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HexDumpRefuses,
    ::testing::Values(
        TRefusal{"BadHex", "0030  02 3G 7A  .3z\n", "line 1: '3G' at column 10 is not a byte of two hexadecimal digits",
                 1},
        TRefusal{"OneDigit", "0030  02 33\n0032  7\n", "line 2: '7' at column 7 is not a byte of two hexadecimal digits",
                 2},
        // A message quotes a few dozen characters of the text at most, and none as a control code.
        TRefusal{"ALongToken", "0030  " + std::string(1000000, 'G') + "\n",
                 "line 1: '" + std::string(QuotedLength, 'G')
                     + "...' (1000000 characters) at column 7 is not a byte of two hexadecimal digits",
                 1},
        TRefusal{"ControlCharactersInAToken", "0030  0\x01 7A\n",
                 "line 1: '0\\x01' at column 7 is not a byte of two hexadecimal digits", 1},
        TRefusal{"AControlCharacterAlone", "0030  02\n0031  \x1B\n",
                 "line 2: the character 0x1B at column 7 is not a byte of two hexadecimal digits", 2},
        TRefusal{"BadAddress", "00G0  02\n", "line 1: a line starts with an address of 4 hexadecimal digits and a blank", 1},
        TRefusal{"LongAddress", "00030  02\n",
                 "line 1: a line starts with an address of 4 hexadecimal digits and a blank", 1},
        TRefusal{"Gap", "0030  02 33\n0033  7A\n",
                 "line 2: gap: the next byte was expected at 0x0032, but the data starts at 0x0033", 2},
        TRefusal{"GapAfterTheWrap", WriteHexDump({0xFFF8, Pattern(16)}) + "0010  00\n",
                 "line 2: gap: the next byte was expected at 0x0008, but the data starts at 0x0010", 2},
        TRefusal{"OverlapAcrossTheWrap", WriteHexDump({0xFFF8, Pattern(16)}) + "0000  00\n",
                 "line 2: overlap: the data starts at 0x0000, inside the data from 0xFFF8 to 0x0007", 2},
        TRefusal{"Overlap", "0030  02 33\n0031  7A\n",
                 "line 2: overlap: the data starts at 0x0031, inside the data from 0x0030 to 0x0031", 2},
        TRefusal{"MoreThan16BytesOnALine", "0000  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\n",
                 "line 1: more than 16 bytes on the line", 1},
        TRefusal{"TooManyBytes", DumpOfOneByteTooMany(), "line 2127: " + TooMany, 2127},
        TRefusal{"EmptyText", "", "line 1: the text ends with no line of a dump", 1},
        TRefusal{"BlankLinesOnly", "\n \n", "line 2: the text ends with no line of a dump", 2}),
    ByName);

// ---- Writers ------------------------------------------------------------------------------------

TEST(BlockWriters, RefuseAnImageLargerThanABlock)
{
    const TBlockImage tooLarge{0x0000, Pattern(MemBlockCapacity + 1)};
    EXPECT_THROW(WriteIntelHex(tooLarge), std::length_error);
    EXPECT_THROW(WriteHexDump(tooLarge), std::length_error);
}

// ---- The block's images -------------------------------------------------------------------------

class BlockImages : public ::testing::Test {
protected:
    TMemBlock Block{[]() -> std::unique_ptr<TRemote64> { throw std::logic_error("images read nothing from a target"); }};
};

TEST_F(BlockImages, AnImageHoldsTheBytesInTheTargetsOrderWhateverTheSwap)
{
    Block.StartAddress = 0xFFFE;
    Block.BlockSize = 3;
    Block.SwapPairs = true;
    Block.Data[0] = 0x41;
    Block.Data[1] = 0x42;
    Block.Data[2] = 0x43;
    Block.Data[3] = 0x44; // past the block
    EXPECT_EQ(Block.GetImage(), (TBlockImage{0xFFFE, {0x41, 0x42, 0x43}}));
}

TEST_F(BlockImages, TakingAnImageReplacesStartSizeAndTheFirstBytesOnly)
{
    Block.Data.fill(0xEE);
    Block.SwapPairs = true;
    Block.BytesPerRow = 16;
    Block.TakeImage({0x1234, {1, 2, 3}});
    EXPECT_EQ(Block.StartAddress, 0x1234);
    EXPECT_EQ(Block.BlockSize, 3);
    EXPECT_EQ(Block.Data[2], 3);
    EXPECT_EQ(Block.Data[3], 0xEE);
    EXPECT_TRUE(Block.SwapPairs);
    EXPECT_EQ(Block.BytesPerRow, 16);

    const TBlockImage full{0xBEEF, Pattern(MemBlockCapacity)};
    Block.TakeImage(full);
    EXPECT_EQ(Block.GetImage(), full);

    Block.TakeImage({0x0300, {}});
    EXPECT_EQ(Block.GetImage(), (TBlockImage{0x0300, {}}));
}

TEST_F(BlockImages, AnImageLargerThanTheBlockChangesNothing)
{
    Block.TakeImage({0x1000, {9, 8, 7}});
    const auto before = Block.Data;
    EXPECT_THROW(Block.TakeImage({0x2000, Pattern(MemBlockCapacity + 1)}), std::length_error);
    EXPECT_EQ(Block.StartAddress, 0x1000);
    EXPECT_EQ(Block.BlockSize, 3);
    EXPECT_EQ(Block.Data, before);
}

TEST_F(BlockImages, ABlockSizePastTheCapacityGivesNoImage)
{
    Block.BlockSize = MemBlockCapacity + 1;
    EXPECT_THROW(Block.GetImage(), std::length_error);
}

// ---- The window's block files -------------------------------------------------------------------

TEST(BlockFiles, BothFormatsGiveTheBlockBackAndOnlyIntelHexKeepsTheAddress)
{
    for (const TBlockImage& image : {TBlockImage{0xFFF0, Pattern(MemBlockCapacity)}, TBlockImage{0x1235, Pattern(3)},
                                     TBlockImage{0x0400, {}}}) {
        SCOPED_TRACE(image.Bytes.size());
        const std::string hex = WriteBlockFile(image, TBlockFileFormat::IntelHex);
        EXPECT_EQ(hex, WriteIntelHex(image));
        EXPECT_EQ(ReadBlockFile(hex, TBlockFileFormat::IntelHex, 0x7777), image);
        const std::string raw = WriteBlockFile(image, TBlockFileFormat::RawBytes);
        EXPECT_EQ(raw, std::string(image.Bytes.begin(), image.Bytes.end()));
        EXPECT_EQ(ReadBlockFile(raw, TBlockFileFormat::RawBytes, 0x7777), (TBlockImage{0x7777, image.Bytes}));
    }
}

TEST(BlockFiles, TheHexDumpGivesTheBlockBackWithItsAddress)
{
    for (const TBlockImage& image : {TBlockImage{0xFFF0, Pattern(MemBlockCapacity)}, TBlockImage{0x1235, Pattern(3)},
                                     TBlockImage{0x0400, {}}}) {
        SCOPED_TRACE(image.Bytes.size());
        const std::string dump = WriteBlockFile(image, TBlockFileFormat::HexDump);
        EXPECT_EQ(dump, WriteHexDump(image));
        EXPECT_EQ(ReadBlockFile(dump, TBlockFileFormat::HexDump, 0x7777), image);
    }
}

// A file of more bytes than the block holds is an EBlockFormat in every format, as every other
// refusal of a file's contents is; an image too large for a file stays the caller's fault.
TEST(BlockFiles, MoreBytesThanTheBlockHoldsAreAFormatRefusalInEveryFormat)
{
    const struct {
        TBlockFileFormat Format;
        std::string Contents;
        std::string Message;
        int Line;
    } cases[] = {
        {TBlockFileFormat::RawBytes, std::string(MemBlockCapacity + 1, 'x'),
         "The file holds 34002 bytes, more than the block's 34001", 0},
        {TBlockFileFormat::IntelHex, IntelHexOfOneByteTooMany(), "line 2127: " + TooMany, 2127},
        {TBlockFileFormat::HexDump, DumpOfOneByteTooMany(), "line 2127: " + TooMany, 2127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        try {
            ReadBlockFile(c.Contents, c.Format, 0);
            ADD_FAILURE() << "taken";
        } catch (const EBlockFormat& refusal) {
            EXPECT_EQ(std::string(refusal.what()), c.Message);
            EXPECT_EQ(refusal.Line(), c.Line);
        }
    }
    const TBlockImage tooLarge{0, Pattern(MemBlockCapacity + 1)};
    for (const auto format : {TBlockFileFormat::RawBytes, TBlockFileFormat::IntelHex, TBlockFileFormat::HexDump})
        EXPECT_THROW(WriteBlockFile(tooLarge, format), std::length_error);
}

} // namespace
