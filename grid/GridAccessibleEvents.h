#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "grid/StringGrid.h"

// What a view tells assistive technology once a burst of changes of its grid is over, decided
// from the grid's change notifications without any toolkit. The view hands it every change
// (cheaply, from inside the notification) and takes the events once the grid is whole again.
//
// - The cursor moved: the view tells the focus (where the view holds it) and the selection of
//   the new current cell, once, however many moves the burst made.
// - A cell's text changed: that cell's name. A change that names the cursor's old or new cell is
//   the cursor's or the editor's look, not a text: the current cell's text is compared with the
//   one last told instead, so that a move does not read as a new name as well. While the editor
//   is open on it, the editor shows the text: the cell's new name is told once it closes.
// - A change of all cells (a fill, a layout, a scroll) or of more cells than a few: one event for
//   the whole grid, not one per cell. A range that grows or shrinks with a move changes only the
//   cells' look, which the move's events cover.
class TGridAccessibleEvents {
public:
    // The grid as assistive technology first finds it.
    explicit TGridAccessibleEvents(const TStringGrid& grid);

    // A change of the grid, from the view's change notification. True when the burst has just
    // begun, so that the view asks once to take its events.
    bool Note(const TStringGrid& grid, const TGridChange& change);

    struct TEvents {
        // The cursor's new cell.
        std::optional<TGridCell> CursorMovedTo;
        // The cells whose text has changed, each once.
        std::vector<TGridCell> Renamed;
        // The cells as a whole have changed: their texts, their number or where they lie.
        bool Reordered = false;
        bool operator==(const TEvents&) const = default;
    };
    // What to tell since the last call, with the grid whole again; the grid as it is now counts
    // as told.
    TEvents Take(const TStringGrid& grid);

    // Past this many cells renamed in one burst, the whole grid is told instead.
    static constexpr std::size_t MostRenamed = 8;

private:
    TGridCell ToldCursor;
    std::string ToldText;
    // The cursor at the last change noted.
    TGridCell SeenCursor;
    std::vector<TGridCell> Named;
    bool Whole = false;
    bool Pending = false;
};
