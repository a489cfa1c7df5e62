#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "grid/StringGrid.h"

class TMemBlock;

// Searching a block's bytes in address order, the same for the window and the command line.

// What a text gives as bytes: pairs of hexadecimal digits of either case, with blanks (spaces,
// tabs, line ends) between them or without: "4D 45 4C", "4d454c". Where Wildcards allows it, "??"
// stands for any byte, and comes back as nothing. Anything else is refused with
// std::invalid_argument, whose message names what is wrong.
enum class THexWildcards { Refused, Allowed };
std::vector<std::optional<std::uint8_t>> HexPairsIn(std::string_view Text, THexWildcards Wildcards);

// One place of a pattern: any byte, or one of two (a letter and its other case, or one byte twice).
struct TPatternByte {
    bool Any = false;
    std::uint8_t Value = 0;
    std::uint8_t Other = 0;
    bool Takes(std::uint8_t byte) const { return Any || byte == Value || byte == Other; }
};

struct TSearchPattern {
    std::vector<TPatternByte> Bytes;
    // The pattern as its messages show it: the hex pairs as given, or the text in quotes.
    std::string Shown;
};

// A pattern of hex pairs with "??" for any byte: "4D 45 ?? 4C". An empty one is refused.
TSearchPattern HexPattern(std::string_view Text);
// A pattern of a text's characters, Latin-1, one byte each: the text as it is, or with the letters
// of either case (Latin-1's own letters too, as Latin-1 pairs them). An empty text is refused.
enum class TTextCase { Exact, Either };
TSearchPattern TextPattern(std::string_view Latin1, TTextCase Case);

// Nothing found: the pattern (or what was looked for) does not occur in the block.
class ENotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TSearchWay { Forward, Backward };

// Where a pattern starts in Bytes, going Forward from index From on towards the end, or Backward
// from From down towards the start; where that end comes without a match, on from the block's
// other end up to From (Wrapped). From may lie outside the bytes (one past either end, say): the
// whole search is then wrapped. A match lies whole inside Bytes. Nothing where the pattern occurs
// nowhere.
struct TByteMatch {
    std::size_t Index = 0;
    bool Wrapped = false;
    bool operator==(const TByteMatch&) const = default;
};
std::optional<TByteMatch> SearchBytes(std::span<const std::uint8_t> Bytes, const TSearchPattern& Pattern,
                                      std::ptrdiff_t From, TSearchWay Way);
// Every index where the pattern starts, overlapping matches included, in address order.
std::vector<std::size_t> FindEvery(std::span<const std::uint8_t> Bytes, const TSearchPattern& Pattern);

// The note of a search that went on from the block's other end.
std::string WrapNote(TSearchWay Way);
// The message of a pattern that the block does not hold.
std::string NotFoundText(const TSearchPattern& Pattern);

// A match in a block, as the grids show it: the target address of its first byte, the character
// grid's cell of that byte (its display position, with the pair swap; the hex grid's cell is one
// column further right) and the character grid's cells of all its bytes. A byte that the layout
// shows at no cell (the first byte of a block at an odd address) has none.
struct TBlockMatch {
    std::size_t Index = 0;
    std::size_t Length = 0;
    std::uint16_t Address = 0;
    bool Wrapped = false;
    std::optional<TGridCell> Cell;
    std::vector<TGridCell> Cells;
};

// Searches the block's bytes (Data[0 .. BlockSize - 1], in address order) as SearchBytes does;
// ENotFound, with NotFoundText, where the block does not hold the pattern.
TBlockMatch FindInBlock(const TMemBlock& Block, const TSearchPattern& Pattern, std::ptrdiff_t From, TSearchWay Way);
