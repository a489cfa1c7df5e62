#include "cli/BlockCommands.h"

#include <map>

#include "cli/CliErrors.h"
#include "cli/CliFiles.h"
#include "files/WholeFile.h"
#include "memblock/HexText.h"

std::string CliAddressText(std::uint16_t address)
{
    return "0x" + PaddedHex(address, 4);
}

TBlockImage ReadNamedBlockFile(const std::string& name, TBlockFileFormat Format, std::uint16_t RawStart)
{
    const auto path = CliPath(name);
    std::string contents;
    try {
        contents = ReadWholeFile(path, LargestBlockFileBytes);
    } catch (const EFileAccess& failure) {
        throw EBadArgument("cannot read " + PathText(path) + ": " + failure.what());
    }
    try {
        return ReadBlockFile(contents, Format, RawStart);
    } catch (const EBlockFormat& refusal) {
        throw EBadArgument(PathText(path) + ": " + refusal.what());
    }
}

void WriteMatches(const TBlockImage& Image, const TSearchPattern& Pattern, std::ostream& out)
{
    const std::vector<std::size_t> found = FindEvery(Image.Bytes, Pattern);
    if (found.empty())
        throw ENotFound(NotFoundText(Pattern));
    for (const std::size_t index : found)
        out << CliAddressText(static_cast<std::uint16_t>(Image.StartAddress + index)) << '\n';
}

void WriteChanges(const TBlockImage& Before, const TBlockImage& After, std::ostream& out)
{
    // By target address: the two blocks need not start at the same one, and either may wrap
    // from 0xFFFF to 0x0000.
    std::map<std::uint16_t, std::uint8_t> before;
    for (std::size_t index = 0; index < Before.Bytes.size(); ++index)
        before.emplace(static_cast<std::uint16_t>(Before.StartAddress + index), Before.Bytes[index]);
    for (std::size_t index = 0; index < After.Bytes.size(); ++index) {
        const auto address = static_cast<std::uint16_t>(After.StartAddress + index);
        const auto old = before.find(address);
        if (old != before.end() && old->second != After.Bytes[index])
            out << CliAddressText(address) << ' ' << ByteHex(old->second) << ' ' << ByteHex(After.Bytes[index]) << '\n';
    }
}
