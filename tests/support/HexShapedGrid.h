#pragma once

#include "grid/StringGrid.h"

// Gives a grid the shape of the Hex Edit tab's hex grid, as the views' tests use it: a fixed
// address column 48 pixels wide, byte columns of 21, rows of 16, editable, and Tab taken.
inline void ShapeAsHexGrid(TStringGrid& grid)
{
    grid.SetFixedCols(1);
    grid.DefaultColWidth = 21;
    grid.DefaultRowHeight = 16;
    grid.SetColWidth(0, 48);
    grid.SetOption(TGridOption::goEditing, true);
    grid.SetOption(TGridOption::goTabs, true);
}
