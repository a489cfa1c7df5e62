#include "grid/GridPaint.h"

#include <algorithm>
#include <cmath>

namespace {

// `a` with `share` of `b` mixed in.
TGridColour Blend(const TGridColour& a, const TGridColour& b, double share)
{
    const auto mix = [share](std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>(std::lround(from * (1 - share) + to * share));
    };
    return {mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue)};
}

} // namespace

const TGridColour& TGridColours::Of(TCellFill fill) const
{
    switch (fill) {
    case TCellFill::Fixed: return Fixed;
    case TCellFill::Current: return Current;
    case TCellFill::Range: return Range;
    case TCellFill::Found: return Found;
    case TCellFill::Changed: return Changed;
    case TCellFill::Base: break;
    }
    return Base;
}

const TGridColour& TGridColours::Of(TCellInk ink) const
{
    switch (ink) {
    case TCellInk::Mark: return Mark;
    case TCellInk::HighlightText: return CurrentText;
    case TCellInk::Text: break;
    }
    return Text;
}

TGridColours GridColours(const TSystemColours& system, TGridFocus focus, TGridShade shade)
{
    const bool focused = focus == TGridFocus::Held;
    // Dimmed, everything drawn on the background fades towards it, and the background itself
    // turns towards the window's colour.
    const bool dimmed = shade == TGridShade::Dimmed;
    const TGridColour base = dimmed ? Blend(system.Base, system.Window, 0.7) : system.Base;
    const auto faded = [dimmed, &base](const TGridColour& colour) { return dimmed ? Blend(colour, base, 0.6) : colour; };
    TGridColours colours;
    colours.Base = base;
    colours.Text = faded(system.Text);
    colours.Mark = Blend(colours.Text, base, 0.55);
    colours.Fixed = faded(system.Button);
    colours.Line = faded(system.Mid);
    colours.Current = faded(focused ? system.Highlight : Blend(system.Highlight, base, 0.6));
    colours.CurrentText = focused && !dimmed ? system.HighlightText : colours.Text;
    colours.Range = faded(Blend(system.Highlight, base, 0.7));
    // Tints of the background, so that the text stays as readable on them as on the background,
    // in light and dark colours alike: amber for a match, red for a change.
    colours.Found = faded(Blend(base, {255, 191, 0}, 0.45));
    colours.Changed = faded(Blend(base, {230, 40, 40}, 0.35));
    colours.Selection = system.Highlight;
    colours.SelectionText = system.HighlightText;
    return colours;
}

TCellLook GridCellLook(const TStringGrid& grid, int col, int row, bool marked)
{
    const bool current = col == grid.Col() && row == grid.Row();
    TCellLook look;
    if (col < grid.FixedCols())
        look.Fill = TCellFill::Fixed;
    else if (current)
        look.Fill = TCellFill::Current;
    else if (grid.InRange(col, row))
        look.Fill = TCellFill::Range;
    else if (grid.HasMark(col, row, TCellMark::Found))
        look.Fill = TCellFill::Found;
    else if (grid.HasMark(col, row, TCellMark::Changed))
        look.Fill = TCellFill::Changed;
    look.Ink = marked ? TCellInk::Mark : current ? TCellInk::HighlightText : TCellInk::Text;
    return look;
}

TGridPaintArea GridPaintArea(const TStringGrid& grid, int viewWidth, const TGridRect& area)
{
    TGridPaintArea paint;
    const int areaRight = area.X + area.Width;
    int x = 0;
    const auto addColumn = [&](int col) {
        const int width = grid.ColWidth(col);
        if (x < areaRight && x + width + TStringGrid::GridLineWidth > area.X)
            paint.Columns.push_back({col, x, width});
        x += width + TStringGrid::GridLineWidth;
    };
    for (int col = 0; col < grid.FixedCols() && x < viewWidth; ++col)
        addColumn(col);
    for (int col = grid.LeftCol(); col < grid.ColCount() && x < viewWidth; ++col)
        addColumn(col);
    paint.Right = x;

    const int pitch = grid.RowHeight() + TStringGrid::GridLineWidth;
    const int top = grid.TopRow();
    paint.FirstRow = top + std::max(0, area.Y) / pitch;
    paint.LastRow = std::min(grid.RowCount() - 1, top + (area.Y + area.Height - 1) / pitch);
    if (area.Width <= 0 || area.Height <= 0)
        paint.LastRow = paint.FirstRow - 1;
    return paint;
}
