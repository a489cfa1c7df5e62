#pragma once

#include "grid/StringGrid.h"

// How a view scrolls its grid, the same for every view: the grid does the scrolling, the view's
// scroll bars and wheel only follow it and feed it.

// Which scroll bars a view offers; each shows only while the grid does not fit.
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

inline bool HasVerticalScrollBar(TScrollStyle style)
{
    return style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
}

inline bool HasHorizontalScrollBar(TScrollStyle style)
{
    return style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
}

// A scroll bar's range, page and position, as the grid's top row or left column gives them.
struct TGridScrollRange {
    int Minimum = 0;
    int Maximum = 0;
    int Page = 1;
    int Value = 0;
    bool operator==(const TGridScrollRange&) const = default;
};

// The vertical bar runs over the top rows, a page being the rows in view.
TGridScrollRange VerticalScrollRange(const TStringGrid& grid);
// The horizontal bar runs over the left columns that a view this wide needs, a column at a time.
TGridScrollRange HorizontalScrollRange(const TStringGrid& grid, int viewWidth);

// Tells the grid the whole rows that a view of this size shows, and keeps its left column
// within what the width needs.
void FitGridToView(TStringGrid& grid, int viewWidth, int viewHeight);

// Turns a wheel's movement into scrolling of the grid. Whole notches only: a fine-grained wheel
// adds up to one, its remainder kept for the next movement.
class TGridWheel {
public:
    // The movement as toolkits report it, in eighths of a degree, 120 to a notch: positive
    // upwards and to the left. Each notch up or down scrolls `linesPerNotch` rows, each notch
    // sideways one column.
    void Turn(TStringGrid& grid, int upwards, int leftwards, int linesPerNotch);

    static constexpr int Notch = 120;

private:
    int Upwards = 0;
    int Leftwards = 0;
};
