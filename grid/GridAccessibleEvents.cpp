#include "grid/GridAccessibleEvents.h"

#include <algorithm>
#include <utility>

namespace {

TGridCell CursorOf(const TStringGrid& grid)
{
    return {grid.Col(), grid.Row()};
}

bool InGrid(const TStringGrid& grid, TGridCell cell)
{
    return cell.Col < grid.ColCount() && cell.Row < grid.RowCount();
}

} // namespace

TGridAccessibleEvents::TGridAccessibleEvents(const TStringGrid& grid)
    : ToldCursor(CursorOf(grid)), ToldText(grid.Cell(grid.Col(), grid.Row())), SeenCursor(ToldCursor)
{
}

bool TGridAccessibleEvents::Note(const TStringGrid& grid, const TGridChange& change)
{
    const TGridCell cursor = CursorOf(grid);
    const TGridCell seen = std::exchange(SeenCursor, cursor);
    const bool begun = !Pending;
    Pending = true;
    if (Whole)
        return begun;
    if (!change.Cell) {
        // A move that changes a range tells all cells at once, with the cursor moved already.
        const bool rangeMoved = change == TGridChange::Content && cursor != seen;
        if (!rangeMoved) {
            Whole = true;
            Named.clear();
        }
        return begun;
    }
    const TGridCell cell = *change.Cell;
    // A move tells its old cell, with the cursor moved already, and then its new one; the
    // editor tells the current cell.
    if (cell == seen || cell == cursor)
        return begun;
    if (std::find(Named.begin(), Named.end(), cell) != Named.end())
        return begun;
    if (Named.size() == MostRenamed) {
        Whole = true;
        Named.clear();
        return begun;
    }
    Named.push_back(cell);
    return begun;
}

TGridAccessibleEvents::TEvents TGridAccessibleEvents::Take(const TStringGrid& grid)
{
    TEvents events;
    events.Reordered = Whole;
    const TGridCell cursor = CursorOf(grid);
    // An open editor shows its cell's text, and tells of its changes itself: the cell's new
    // name counts once the editor has closed.
    const TInplaceEditor& editor = grid.Editor();
    const bool editing = editor.Open && TGridCell{editor.Col, editor.Row} == ToldCursor;
    if (!editing && InGrid(grid, ToldCursor) && grid.Cell(ToldCursor.Col, ToldCursor.Row) != ToldText)
        events.Renamed.push_back(ToldCursor);
    // The cursor's new cell is told by the move, with its name.
    for (const TGridCell cell : Named) {
        if (InGrid(grid, cell) && cell != ToldCursor && cell != cursor)
            events.Renamed.push_back(cell);
    }
    if (cursor != ToldCursor)
        events.CursorMovedTo = cursor;
    if (events.CursorMovedTo || !editing) {
        ToldCursor = cursor;
        ToldText = grid.Cell(cursor.Col, cursor.Row);
    }
    SeenCursor = cursor;
    Named.clear();
    Whole = false;
    Pending = false;
    return events;
}
