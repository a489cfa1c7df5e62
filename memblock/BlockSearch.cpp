#include "memblock/BlockSearch.h"

#include <algorithm>

#include "memblock/HexText.h"
#include "memblock/MemBlock.h"
#include "numbers/Digits.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The same letter in the other case, in Latin-1: A to Z and a to z, and the accented letters
// from 0xC0 to 0xDE and 0xE0 to 0xFE, but for the multiplication and division signs between
// them. The sharp s and the y with diaeresis have no partner in Latin-1, and keep their byte.
std::uint8_t OtherCase(std::uint8_t byte)
{
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<std::uint8_t>(byte + 0x20);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
        return static_cast<std::uint8_t>(byte - 0x20);
    return byte;
}

bool MatchesAt(std::span<const std::uint8_t> bytes, const TSearchPattern& pattern, std::size_t index)
{
    for (std::size_t k = 0; k < pattern.Bytes.size(); ++k)
        if (!pattern.Bytes[k].Takes(bytes[index + k]))
            return false;
    return true;
}

// The first match starting in first .. last (last included), going up or down.
std::optional<std::size_t> Scan(std::span<const std::uint8_t> bytes, const TSearchPattern& pattern, std::size_t first,
                                std::size_t last, TSearchWay way)
{
    if (way == TSearchWay::Forward) {
        for (std::size_t index = first; index <= last; ++index)
            if (MatchesAt(bytes, pattern, index))
                return index;
    } else {
        for (std::size_t index = last + 1; index-- > first;)
            if (MatchesAt(bytes, pattern, index))
                return index;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::optional<std::uint8_t>> HexPairsIn(std::string_view Text, THexWildcards Wildcards)
{
    std::vector<std::optional<std::uint8_t>> pairs;
    std::size_t at = 0;
    while (at < Text.size()) {
        if (IsBlank(Text[at])) {
            ++at;
            continue;
        }
        const std::string_view pair = Text.substr(at, 2);
        if (pair == "??" && Wildcards == THexWildcards::Allowed) {
            pairs.emplace_back(std::nullopt);
        } else {
            const auto high = HexDigitValueOf(pair[0]);
            const auto low = pair.size() == 2 ? HexDigitValueOf(pair[1]) : std::nullopt;
            if (!high || !low)
                throw std::invalid_argument(
                    "'" + std::string(pair) + "' is no pair of hexadecimal digits"
                    + (Wildcards == THexWildcards::Allowed ? std::string(", nor ?? for any byte") : std::string())
                    + ": give bytes such as 4D 45 4C");
            pairs.emplace_back(static_cast<std::uint8_t>(*high * 16 + *low));
        }
        at += 2;
    }
    return pairs;
}

TSearchPattern HexPattern(std::string_view Text)
{
    TSearchPattern pattern;
    for (const auto& pair : HexPairsIn(Text, THexWildcards::Allowed)) {
        if (pair)
            pattern.Bytes.push_back({false, *pair, *pair});
        else
            pattern.Bytes.push_back({true, 0, 0});
    }
    if (pattern.Bytes.empty())
        throw std::invalid_argument("The pattern is empty: give bytes such as 4D 45 4C, with ?? for any byte");
    // Shown as the pairs that it stands for, in the way the grids write them.
    for (const TPatternByte& place : pattern.Bytes) {
        if (!pattern.Shown.empty())
            pattern.Shown += ' ';
        pattern.Shown += place.Any ? std::string("??") : ByteHex(place.Value);
    }
    return pattern;
}

TSearchPattern TextPattern(std::string_view Latin1, TTextCase Case)
{
    if (Latin1.empty())
        throw std::invalid_argument("The text to find is empty");
    TSearchPattern pattern;
    for (const char c : Latin1) {
        const auto byte = static_cast<std::uint8_t>(c);
        pattern.Bytes.push_back({false, byte, Case == TTextCase::Either ? OtherCase(byte) : byte});
    }
    pattern.Shown = "\"" + std::string(Latin1) + "\"";
    return pattern;
}

std::optional<TByteMatch> SearchBytes(std::span<const std::uint8_t> Bytes, const TSearchPattern& Pattern,
                                      std::ptrdiff_t From, TSearchWay Way)
{
    const auto size = static_cast<std::ptrdiff_t>(Bytes.size());
    const auto length = static_cast<std::ptrdiff_t>(Pattern.Bytes.size());
    if (length == 0 || length > size)
        return std::nullopt;
    // The last index at which a whole match fits.
    const std::ptrdiff_t last = size - length;
    const auto found = [](std::optional<std::size_t> index, bool wrapped) -> std::optional<TByteMatch> {
        if (!index)
            return std::nullopt;
        return TByteMatch{*index, wrapped};
    };
    const auto scan = [&](std::ptrdiff_t first, std::ptrdiff_t to) {
        return Scan(Bytes, Pattern, static_cast<std::size_t>(first), static_cast<std::size_t>(to), Way);
    };
    if (Way == TSearchWay::Forward) {
        const std::ptrdiff_t first = std::clamp<std::ptrdiff_t>(From, 0, last + 1);
        if (first <= last)
            if (const auto match = found(scan(first, last), false))
                return match;
        if (first > 0)
            return found(scan(0, first - 1), true);
        return std::nullopt;
    }
    const std::ptrdiff_t first = std::clamp<std::ptrdiff_t>(From, -1, last);
    if (first >= 0)
        if (const auto match = found(scan(0, first), false))
            return match;
    if (first < last)
        return found(scan(first + 1, last), true);
    return std::nullopt;
}

std::vector<std::size_t> FindEvery(std::span<const std::uint8_t> Bytes, const TSearchPattern& Pattern)
{
    std::vector<std::size_t> found;
    const std::size_t length = Pattern.Bytes.size();
    if (length == 0 || length > Bytes.size())
        return found;
    for (std::size_t index = 0; index + length <= Bytes.size(); ++index)
        if (MatchesAt(Bytes, Pattern, index))
            found.push_back(index);
    return found;
}

std::string WrapNote(TSearchWay Way)
{
    return Way == TSearchWay::Forward ? "The search went on from the block's start."
                                      : "The search went on from the block's end.";
}

std::string NotFoundText(const TSearchPattern& Pattern)
{
    return "The block holds no " + Pattern.Shown;
}

TBlockMatch FindInBlock(const TMemBlock& Block, const TSearchPattern& Pattern, std::ptrdiff_t From, TSearchWay Way)
{
    const std::span<const std::uint8_t> bytes(Block.Data.data(),
                                              std::min<std::size_t>(Block.BlockSize, Block.Data.size()));
    const auto found = SearchBytes(bytes, Pattern, From, Way);
    if (!found)
        throw ENotFound(NotFoundText(Pattern));
    TBlockMatch match;
    match.Index = found->Index;
    match.Length = Pattern.Bytes.size();
    match.Address = static_cast<std::uint16_t>(Block.StartAddress + found->Index);
    match.Wrapped = found->Wrapped;
    match.Cell = Block.CellOfIndex(found->Index);
    for (std::size_t k = 0; k < match.Length; ++k)
        if (const auto cell = Block.CellOfIndex(found->Index + k))
            match.Cells.push_back(*cell);
    return match;
}
