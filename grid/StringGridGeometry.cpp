// Where the cells of a string grid lie in a view: the fixed columns at the left edge, then the
// columns from the left column on, and the rows from the top row on, each cell followed by its
// grid line.

#include "grid/StringGrid.h"

std::optional<TGridCell> TStringGrid::CellAt(int x, int y) const
{
    if (x < 0 || y < 0)
        return std::nullopt;
    const int row = Top + y / (RowHeight() + GridLineWidth);
    if (row >= Rows)
        return std::nullopt;
    int right = 0;
    for (int col = 0; col < FixedColumns; ++col) {
        right += ColWidth(col) + GridLineWidth;
        if (x < right)
            return TGridCell{col, row};
    }
    for (int col = Left; col < Columns; ++col) {
        right += ColWidth(col) + GridLineWidth;
        if (x < right)
            return TGridCell{col, row};
    }
    return std::nullopt;
}

std::optional<TGridRect> TStringGrid::CellRect(int col, int row) const
{
    CheckCell(col, row);
    if (col >= FixedColumns && col < Left)
        return std::nullopt;
    int x = 0;
    for (int before = 0; before < FixedColumns && before < col; ++before)
        x += ColWidth(before) + GridLineWidth;
    for (int before = Left; before < col; ++before)
        x += ColWidth(before) + GridLineWidth;
    const int pitch = RowHeight() + GridLineWidth;
    return TGridRect{x, (row - Top) * pitch, ColWidth(col), RowHeight()};
}

int TStringGrid::MaxLeftCol(int viewWidth) const
{
    int room = viewWidth;
    for (int col = 0; col < FixedColumns; ++col)
        room -= ColWidth(col) + GridLineWidth;
    // The fewest scrollable columns, counted from the last, that fill the room left. The last
    // column needs no room for the line after it, which only edges the grid: a view that cuts
    // that line off (under a scroll bar a pixel wider than the layout's) still shows every cell.
    int left = Columns - 1;
    room -= ColWidth(left);
    while (left > FixedColumns && room >= ColWidth(left - 1) + GridLineWidth) {
        --left;
        room -= ColWidth(left) + GridLineWidth;
    }
    return left;
}
