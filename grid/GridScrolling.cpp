#include "grid/GridScrolling.h"

#include <algorithm>

TGridScrollRange VerticalScrollRange(const TStringGrid& grid)
{
    return {0, grid.MaxTopRow(), grid.VisibleRowCount(), grid.TopRow()};
}

TGridScrollRange HorizontalScrollRange(const TStringGrid& grid, int viewWidth)
{
    return {grid.FixedCols(), std::max(grid.MaxLeftCol(viewWidth), grid.LeftCol()), 1, grid.LeftCol()};
}

void FitGridToView(TStringGrid& grid, int viewWidth, int viewHeight)
{
    const int pitch = grid.RowHeight() + TStringGrid::GridLineWidth;
    grid.SetVisibleRowCount(std::max(1, viewHeight / pitch));
    const int maxLeft = grid.MaxLeftCol(viewWidth);
    if (grid.LeftCol() > maxLeft)
        grid.SetLeftCol(maxLeft);
}

void TGridWheel::Turn(TStringGrid& grid, int upwards, int leftwards, int linesPerNotch)
{
    Upwards += upwards;
    Leftwards += leftwards;
    const int down = -Upwards / Notch;
    const int across = -Leftwards / Notch;
    Upwards += down * Notch;
    Leftwards += across * Notch;
    if (down != 0)
        grid.SetTopRow(grid.TopRow() + down * linesPerNotch);
    if (across != 0)
        grid.SetLeftCol(grid.LeftCol() + across);
}
