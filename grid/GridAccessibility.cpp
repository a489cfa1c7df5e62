#include "grid/GridAccessibility.h"

#include <algorithm>
#include <utility>

namespace {

// The names of the codes without a glyph, as Unicode names or aliases them: C0 and DEL, then C1.
constexpr const char16_t* LowControlNames[0x20] = {
    u"null", u"start of heading", u"start of text", u"end of text", u"end of transmission", u"enquiry",
    u"acknowledge", u"bell", u"backspace", u"character tabulation", u"line feed", u"line tabulation",
    u"form feed", u"carriage return", u"shift out", u"shift in", u"data link escape", u"device control one",
    u"device control two", u"device control three", u"device control four", u"negative acknowledge",
    u"synchronous idle", u"end of transmission block", u"cancel", u"end of medium", u"substitute", u"escape",
    u"file separator", u"group separator", u"record separator", u"unit separator",
};
constexpr const char16_t* HighControlNames[0x20] = {
    u"padding character", u"high octet preset", u"break permitted here", u"no break here", u"index",
    u"next line", u"start of selected area", u"end of selected area", u"character tabulation set",
    u"character tabulation with justification", u"line tabulation set", u"partial line forward",
    u"partial line backward", u"reverse line feed", u"single shift two", u"single shift three",
    u"device control string", u"private use one", u"private use two", u"set transmit state",
    u"cancel character", u"message waiting", u"start of guarded area", u"end of guarded area",
    u"start of string", u"single graphic character introducer", u"single character introducer",
    u"control sequence introducer", u"string terminator", u"operating system command", u"privacy message",
    u"application program command",
};

// The name of a code without a glyph of its own; nothing for a character that shows as itself.
const char16_t* CodeName(unsigned char code)
{
    if (code < 0x20)
        return LowControlNames[code];
    if (code == 0x7F)
        return u"delete";
    if (code >= 0x80 && code < 0xA0)
        return HighControlNames[code - 0x80];
    if (code == 0xA0)
        return u"no-break space";
    if (code == 0xAD)
        return u"soft hyphen";
    return nullptr;
}

bool InGrid(const TStringGrid& grid, TGridCell cell)
{
    return cell.Col >= 0 && cell.Col < grid.ColCount() && cell.Row >= 0 && cell.Row < grid.RowCount();
}

std::optional<TGridCell> CellIfInGrid(const TStringGrid& grid, TGridCell cell)
{
    return InGrid(grid, cell) ? std::optional(cell) : std::nullopt;
}

} // namespace

TGridCellRole GridCellRole(const TStringGrid& grid, int headerRows, TGridCell cell)
{
    if (cell.Col < grid.FixedCols())
        return TGridCellRole::RowHeader;
    if (cell.Row < std::min(headerRows, grid.RowCount()))
        return TGridCellRole::ColumnHeader;
    return TGridCellRole::Cell;
}

int GridChildCount(const TStringGrid& grid)
{
    return grid.ColCount() * grid.RowCount();
}

int GridChildIndex(const TStringGrid& grid, TGridCell cell)
{
    return cell.Row * grid.ColCount() + cell.Col;
}

std::optional<TGridCell> GridChildCell(const TStringGrid& grid, int index)
{
    if (index < 0 || index >= GridChildCount(grid))
        return std::nullopt;
    return TGridCell{index % grid.ColCount(), index / grid.ColCount()};
}

std::optional<TGridCell> GridNavigate(const TStringGrid& grid, std::optional<TGridCell> from,
                                      TGridDirection direction)
{
    if (!from) {
        if (direction == TGridDirection::FirstChild)
            return GridChildCell(grid, 0);
        if (direction == TGridDirection::LastChild)
            return GridChildCell(grid, GridChildCount(grid) - 1);
        return std::nullopt;
    }
    if (!InGrid(grid, *from))
        return std::nullopt;
    const TGridCell cell = *from;
    switch (direction) {
    case TGridDirection::Up: return CellIfInGrid(grid, {cell.Col, cell.Row - 1});
    case TGridDirection::Down: return CellIfInGrid(grid, {cell.Col, cell.Row + 1});
    case TGridDirection::Left: return CellIfInGrid(grid, {cell.Col - 1, cell.Row});
    case TGridDirection::Right: return CellIfInGrid(grid, {cell.Col + 1, cell.Row});
    case TGridDirection::Next: return GridChildCell(grid, GridChildIndex(grid, cell) + 1);
    case TGridDirection::Previous: return GridChildCell(grid, GridChildIndex(grid, cell) - 1);
    case TGridDirection::FirstChild:
    case TGridDirection::LastChild: return std::nullopt;
    }
    return std::nullopt;
}

std::u16string GridCellName(std::string_view text)
{
    std::u16string name;
    bool afterName = false;
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (const char16_t* codeName = CodeName(code)) {
            if (!name.empty())
                name += u' ';
            name += codeName;
            afterName = true;
        } else {
            if (afterName)
                name += u' ';
            name += static_cast<char16_t>(code);
            afterName = false;
        }
    }
    return name;
}

std::u16string GridCellDescription(const TStringGrid& grid, TGridCell cell)
{
    std::u16string description;
    if (!InGrid(grid, cell))
        return description;
    for (const auto& [mark, note] :
         {std::pair{TCellMark::Found, FoundCellNote}, std::pair{TCellMark::Changed, ChangedCellNote}}) {
        if (!grid.HasMark(cell.Col, cell.Row, mark))
            continue;
        if (!description.empty())
            description += u", ";
        description += note;
    }
    return description;
}
