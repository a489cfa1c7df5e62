#include "grid/GridAccessibility.h"

#include <algorithm>

namespace {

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
