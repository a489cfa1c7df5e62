#pragma once

#include "grid/StringGrid.h"

// What a view marks for its next paint after its grid changed, the same for every view: the cell
// that a change names (a text, the editor, the old and the new cursor), with its grid lines, as
// far as it lies in view; the whole view after a change of layout, a change of any cell, or a
// burst of more cells than one rectangle of the whole view costs. It remembers what is marked
// until the view has painted, so that later changes need not ask again.
class TGridRepaint {
public:
    enum class TMark { Nothing, Cell, View };
    struct TAction {
        TMark Mark = TMark::Nothing;
        // The cell's area in the view, for a cell.
        TGridRect Area;
        bool operator==(const TAction&) const = default;
    };

    TAction Changed(const TStringGrid& grid, const TGridChange& change, int viewWidth, int viewHeight);
    TAction CellChanged(const TStringGrid& grid, TGridCell cell, int viewWidth, int viewHeight);
    TAction ViewChanged();
    // The view has painted all that was marked.
    void Painted();

    // Past this many cells marked since the last paint, the whole view is marked instead, as one
    // rectangle costs a toolkit less than a region of many.
    static constexpr int MaxCells = 32;

private:
    bool ViewPending = false;
    int Cells = 0;
};
