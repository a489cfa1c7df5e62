#include "grid/GridRepaint.h"

#include <algorithm>

TGridRepaint::TAction TGridRepaint::Changed(const TStringGrid& grid, const TGridChange& change, int viewWidth,
                                           int viewHeight)
{
    if (change == TGridChange::Content && change.Cell)
        return CellChanged(grid, *change.Cell, viewWidth, viewHeight);
    return ViewChanged();
}

TGridRepaint::TAction TGridRepaint::CellChanged(const TStringGrid& grid, TGridCell cell, int viewWidth,
                                               int viewHeight)
{
    if (ViewPending)
        return {};
    const auto inside = grid.CellRect(cell.Col, cell.Row);
    if (!inside)
        return {};
    // The cell with its grid lines, as far as it lies in view.
    const int left = std::max(inside->X, 0);
    const int top = std::max(inside->Y, 0);
    const int right = std::min(inside->X + inside->Width + TStringGrid::GridLineWidth, viewWidth);
    const int bottom = std::min(inside->Y + inside->Height + TStringGrid::GridLineWidth, viewHeight);
    if (left >= right || top >= bottom)
        return {};
    if (++Cells > MaxCells)
        return ViewChanged();
    return {TMark::Cell, {left, top, right - left, bottom - top}};
}

TGridRepaint::TAction TGridRepaint::ViewChanged()
{
    if (ViewPending)
        return {};
    ViewPending = true;
    return {TMark::View, {}};
}

void TGridRepaint::Painted()
{
    ViewPending = false;
    Cells = 0;
}
