#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "grid/StringGrid.h"

// How assistive technology sees a grid, the same for every view: every cell, headers included,
// is a child of the grid's table, counted row by row from 0; the fixed columns (the addresses of
// the Hex Edit tab) are row headers and the view's header rows (the offsets) column headers.
// Each view only says it in its toolkit's words.

enum class TGridCellRole { Cell, RowHeader, ColumnHeader };

// A fixed column's cell is a row header, also in a header row; the first `headerRows` rows hold
// the column headers (of a grid that has that many).
TGridCellRole GridCellRole(const TStringGrid& grid, int headerRows, TGridCell cell);

int GridChildCount(const TStringGrid& grid);
// The child's number of a cell of the grid: row * ColCount() + col.
int GridChildIndex(const TStringGrid& grid, TGridCell cell);
// The cell of a child's number; nothing for a number outside the grid.
std::optional<TGridCell> GridChildCell(const TStringGrid& grid, int index);

// The ways from one child to another, or from the table to its first or last child.
enum class TGridDirection { Up, Down, Left, Right, Next, Previous, FirstChild, LastChild };

// Where a step from `from` leads: from a cell, to the cell beside it (Next and Previous in
// reading order, across row ends) and nothing past the grid's edge; from the table itself
// (nothing for `from`), to its first or its last child. Any other step leads nowhere in the
// grid: a cell has no children, and the table's neighbours are its window's.
std::optional<TGridCell> GridNavigate(const TStringGrid& grid, std::optional<TGridCell> from,
                                      TGridDirection direction);

// A cell's name, from its 8-bit text read as Latin-1: each character as itself, and each code
// without a glyph of its own, which the views draw as a mark (GridDisplayText), by what it is:
// a control code by its name ("null", "bell", "delete", "next line"), the no-break space and the
// soft hyphen by theirs, each set apart from what stands beside it by a space. So no two bytes
// share a name, as two bytes share a mark: a control code is not the middle dot, nor the soft
// hyphen the hyphen.
std::u16string GridCellName(std::string_view text);

// What assistive technology tells of a cell beside its name: its marks (TCellMark), which the
// views show only as colours; empty for a cell without any.
inline constexpr const char16_t* ChangedCellNote = u"changed since the previous read";
inline constexpr const char16_t* FoundCellNote = u"part of the match found";
std::u16string GridCellDescription(const TStringGrid& grid, TGridCell cell);
