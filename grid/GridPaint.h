#pragma once

#include <cstdint>
#include <vector>

#include "grid/StringGrid.h"

// What a view paints, the same for every view: which cells a paint touches, the colours of the
// parts of a grid and which of them each cell takes. The views only turn these into their
// toolkit's calls.

// ---- Colours ------------------------------------------------------------------------------------

struct TGridColour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const TGridColour&) const = default;
};

// The system's colours that a grid is painted from.
struct TSystemColours {
    TGridColour Base;        // a cell's background
    TGridColour Text;        // a cell's text
    TGridColour Button;      // the fixed columns' background
    TGridColour Mid;         // the grid lines
    TGridColour Highlight;   // the current cell, the editor's selection
    TGridColour HighlightText;
    TGridColour Window;      // the window's background, towards which a dimmed grid turns
};

// Whether the view or its editor holds the keyboard focus: the cursor shows fainter without it.
enum class TGridFocus { Away, Held };

// How a view draws its cells: as usual, or dimmed (texts, lines and cursor faded towards the
// background, on a greyed background), for a grid whose contents are out of date.
enum class TGridShade { Normal, Dimmed };

// The roles a cell's background and text can take.
enum class TCellFill { Base, Fixed, Current, Range, Found, Changed };
enum class TCellInk { Text, Mark, HighlightText };

// The colours of each part of the grid.
struct TGridColours {
    TGridColour Base;
    TGridColour Text;
    // A mark for a code without a glyph, dimmer than text, so that it is not taken for the
    // character it stands for.
    TGridColour Mark;
    TGridColour Fixed;
    TGridColour Line;
    TGridColour Current;
    TGridColour CurrentText;
    // The cells of a range besides the current one, lighter than the cursor.
    TGridColour Range;
    // The bytes of the match found last, and the bytes that changed between the last two reads
    // (TCellMark): tints of the background of their own, apart from the cursor's and the range's.
    TGridColour Found;
    TGridColour Changed;
    // The open editor's selected text.
    TGridColour Selection;
    TGridColour SelectionText;

    const TGridColour& Of(TCellFill fill) const;
    const TGridColour& Of(TCellInk ink) const;
};

TGridColours GridColours(const TSystemColours& system, TGridFocus focus, TGridShade shade = TGridShade::Normal);

// ---- The cells ----------------------------------------------------------------------------------

// How one cell is painted when the editor is not open on it: its background and the colour of
// its text, given whether its display text holds a mark (see DisplayText.h). The cursor and the
// range go over a cell's marks (TCellMark), and a match found over a change.
struct TCellLook {
    TCellFill Fill = TCellFill::Base;
    TCellInk Ink = TCellInk::Text;
    bool operator==(const TCellLook&) const = default;
};

TCellLook GridCellLook(const TStringGrid& grid, int col, int row, bool marked);

// ---- The area of a paint ------------------------------------------------------------------------

struct TColumnInView {
    int Col = 0;
    int X = 0;
    int Width = 0;
    bool operator==(const TColumnInView&) const = default;
};

// The cells of a view `viewWidth` wide that a paint of `area` touches.
struct TGridPaintArea {
    // The columns in view that the area touches, left to right: the fixed ones, then those from
    // the left column on. Each is followed by its grid line.
    std::vector<TColumnInView> Columns;
    // The right edge of the last column in view, its grid line included.
    int Right = 0;
    // The rows that the area touches; none where FirstRow > LastRow.
    int FirstRow = 0;
    int LastRow = -1;
};

TGridPaintArea GridPaintArea(const TStringGrid& grid, int viewWidth, const TGridRect& area);
