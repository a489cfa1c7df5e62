#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "grid/InplaceEditor.h"

// A cell or row outside the grid.
class EGridIndex : public std::out_of_range {
public:
    EGridIndex() : std::out_of_range("Grid index out of range") {}
};

enum class TGridOption : unsigned { goEditing = 1, goTabs = 2 };

enum class TGridKey { Up, Down, Left, Right, PageUp, PageDown, Home, End, Tab, ShiftTab, F2, Delete };

// A cell of the grid, by column and row.
struct TGridCell {
    int Col = 0;
    int Row = 0;
    bool operator==(const TGridCell&) const = default;
};

// What a change touched. Content: only what the cells show (texts, cursor, editor); with Cell,
// only what that one cell shows, without it, any cell. Layout: also the scroll range and
// position (row count, column widths, fixed columns, view height, top row, left column), and so
// every cell in view. A change compares equal to its kind.
struct TGridChange {
    enum TKind { Content, Layout };
    TKind Kind = Content;
    std::optional<TGridCell> Cell;
    bool operator==(TKind kind) const { return Kind == kind; }
    bool operator==(const TGridChange&) const = default;
};

// What a cell carries beside its text, for views to paint and assistive technology to tell: its
// byte changed between the last two reads of the block, or it is one of the bytes of the last
// match that a search found.
enum class TCellMark : std::uint8_t { Changed = 1, Found = 2 };

// A rectangle in a view's pixels: the cell's inside, without its grid lines.
struct TGridRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TGridRect&) const = default;
};

// A string grid without any drawing: cells with text, a current cell, a top row, an in-place
// editor with an optional edit mask, and events raised synchronously, before the call that
// caused them returns. A handler may move this grid or another one from inside an event; the
// events then nest. Keys, clicks and scrolling come in as calls, from a view or from a test.
//
// The grid raises an event only when its own state is whole: the cursor, the editor and the top
// row lie inside the grid, whatever a handler did before. No sequence of calls leaves the cursor
// or the editor outside the cells.
class TStringGrid {
public:
    TStringGrid(int colCount, int rowCount);

    // ---- Events ----
    std::function<void(TStringGrid&, int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void(TStringGrid&)> OnTopLeftChanged;
    std::function<void(TStringGrid&, int col, int row, std::string& value)> OnGetEditMask;
    std::function<void(TStringGrid&, char& key)> OnKeyPress;
    std::function<void(TStringGrid&, int col, int row, const std::string& value)> OnSetEditText;

    // Called after every change of what a view shows (a cell's text, the row count, a column
    // width, the cursor, the top row or left column, the editor), whoever made it. It belongs to
    // the view: it is not one of the grid's events, its handler must not change the grid nor
    // throw, and it runs once per cell written outside a TGridUpdateGuard, so it must be cheap
    // (mark the view dirty, nothing more). The change tells the one cell it touched where there
    // is one (a text, the editor; a cursor move tells its old cell and then its new one), and a
    // content change from one that moves the scroll bars.
    std::function<void(TStringGrid&, const TGridChange&)> OnChanged;

    // ---- Layout ----
    int ColCount() const { return Columns; }
    int RowCount() const { return Rows; }
    // Rows added are empty. A cursor below the new last row moves up to it; the handler hears
    // of that move (OnSelectCell, which cannot refuse it) once the grid is whole again.
    void SetRowCount(int rows);
    // Fixed columns, from column 0 on, never become current by mouse or keyboard.
    int FixedCols() const { return FixedColumns; }
    void SetFixedCols(int count);
    // Set these two before a view shows the grid: changing them tells no view.
    int DefaultColWidth = 64;
    int DefaultRowHeight = 24;
    // Each cell is followed by a grid line, to its right and below it.
    static constexpr int GridLineWidth = 1;
    // The widths given and the two defaults are the layout's, in pixels at 96 per inch. A view
    // that shows the grid at another DPI says so here, and the grid's geometry (ColWidth,
    // RowHeight, CellAt, CellRect, what fits a view) is then in that view's pixels: each cell with
    // its grid line times DPI / 96, rounded down, so that what a view shows at 96 it shows at every
    // DPI. The grid lines stay one pixel wide; the cells take what the lines leave.
    int PixelsPerInch() const { return Dpi; }
    void SetPixelsPerInch(int dpi);
    // In the view's pixels.
    int ColWidth(int col) const;
    int RowHeight() const;
    // In the layout's pixels.
    void SetColWidth(int col, int width);
    // How many whole rows the view shows at once; it decides when a move scrolls and how far a
    // page goes. The view sets it from its height. A current cell in view stays in view.
    int VisibleRowCount() const { return Visible; }
    void SetVisibleRowCount(int rows);

    bool HasOption(TGridOption option) const { return (Options & static_cast<unsigned>(option)) != 0; }
    // Turning goEditing off closes an open editor, as a move does (OnSetEditText tells its text):
    // a grid that takes no editing has no editor open.
    void SetOption(TGridOption option, bool on);

    // ---- Data access ----
    const std::string& Cell(int col, int row) const;
    // Writing the current cell while the editor is open loads the editor anew from it.
    void SetCell(int col, int row, std::string text);
    // A cell's marks, which only the layout that sets them changes: a text written into the
    // cell keeps them. Rows added have none.
    bool HasMark(int col, int row, TCellMark mark) const;
    void SetMark(int col, int row, TCellMark mark, bool on);
    // Takes `mark` off every cell that has it.
    void ClearMark(TCellMark mark);

    // ---- Cursor and scrolling ----
    int Col() const { return CurrentCol; }
    int Row() const { return CurrentRow; }
    // Each is a move of its own, through OnSelectCell; the same value again does nothing.
    void SetCol(int col);
    void SetRow(int row);
    int TopRow() const { return Top; }
    // Kept inside 0 .. MaxTopRow(); the same value again does nothing.
    void SetTopRow(int row);
    // The last top row: the one that shows the last full page, with the last row at the bottom of
    // the view; 0 while every row fits. Two grids that follow each other's top row need views of
    // the same height to end on the same page.
    int MaxTopRow() const;
    // The first scrollable column shown, kept inside FixedCols() .. ColCount() - 1. Moves do not
    // scroll sideways.
    int LeftCol() const { return Left; }
    void SetLeftCol(int col);

    // ---- The range ----
    // A range of cells runs in reading order, across row ends, from an anchor to the current
    // cell. A move that keeps the range (Shift with a key, a Shift+click, a drag) first sets the
    // anchor at the current cell where there is none; any other move, or a plain click, clears it.
    // Without an anchor the range is the current cell alone. Fixed columns are never in it.
    bool ExtendKey(TGridKey key);
    void ExtendTo(int col, int row);
    bool HasRange() const { return Anchor.has_value() && !(*Anchor == TGridCell{CurrentCol, CurrentRow}); }
    // The range's first and last cell in reading order.
    TGridCell RangeStart() const;
    TGridCell RangeEnd() const;
    bool InRange(int col, int row) const;

    // ---- Geometry, in a view's pixels from its top left corner ----
    // The fixed columns come first, then the columns from LeftCol() on; the rows from TopRow()
    // on. A grid line belongs to the cell before it. Nothing outside the cells.
    std::optional<TGridCell> CellAt(int x, int y) const;
    // Nothing for a column scrolled out of view sideways; rows out of view lie above or below.
    std::optional<TGridRect> CellRect(int col, int row) const;
    // The last left column that a view this wide needs to show the last column's cells.
    int MaxLeftCol(int viewWidth) const;

    // ---- The in-place editor ----
    const TInplaceEditor& Editor() const { return InplaceEditor; }
    bool EditorOpen() const { return InplaceEditor.Open; }

    // ---- Input ----
    // A character key, Backspace, Enter and Escape included.
    void TypeChar(char key);
    // A key without a character. False where the grid does not take the key (Tab without goTabs).
    bool PressKey(TGridKey key);
    // A click on a cell: moves there, or opens the editor on the current cell.
    void ClickCell(int col, int row);
    // A click of the button that opens a context menu, which then acts on the range: a cell
    // inside the range (the current cell among them) changes nothing; on any other cell it is a
    // click there, so the cursor moves as a click moves it, and the range ends.
    void RightClickCell(int col, int row);
    // A paste into the open editor: each printable character as the editor takes a typed one
    // (through its mask), without key events; the new text is reported once.
    void Paste(std::string_view text);

private:
    // A length of the layout at the view's DPI, for a cell followed by its grid line.
    int ScaledCell(int length) const;
    void CheckCell(int col, int row) const;
    // Runs a move with the range kept, the anchor set first.
    template <typename TMove>
    auto KeepingRange(TMove move);
    void ClearRange();
    std::size_t IndexOf(int col, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(Columns) + static_cast<std::size_t>(col);
    }

    // A move to (col, row); false if refused. The editor closes and the cell scrolls into view.
    bool MoveTo(int col, int row);
    // Asks OnSelectCell; true if the handler lets the cursor go to (col, row).
    bool SelectCell(int col, int row);
    void MakeCurrent(int col, int row);
    // The top row nearest to `top` that shows the current row.
    int TopShowingCursor(int top) const;
    bool CursorInView() const;
    void ScrollIntoView();
    void ChangeTopLeft(int top, int left);
    // Raises OnTopLeftChanged if the top row or left column differs from what was last told.
    void ReportTopLeft();
    void OpenEditor(TInplaceEditor::TLoad load);
    void LoadEditor(TInplaceEditor::TLoad load);
    void CloseEditor();
    void EditorChanged();
    void Changed(const TGridChange& change)
    {
        if (UpdateDepth > 0)
            HeldBack = std::max(HeldBack.value_or(TGridChange::Content), change.Kind);
        else if (OnChanged)
            OnChanged(*this, change);
    }
    void CellChanged(int col, int row) { Changed({TGridChange::Content, TGridCell{col, row}}); }
    void AnyCellChanged() { Changed({TGridChange::Content, std::nullopt}); }
    void LayoutChanged() { Changed({TGridChange::Layout, std::nullopt}); }
    // Begun and ended by TGridUpdateGuard.
    friend class TGridUpdateGuard;
    void BeginUpdate() { ++UpdateDepth; }
    void EndUpdate();

    int Columns;
    int Rows;
    int FixedColumns = 0;
    std::vector<std::string> Cells;
    // Each cell's marks, as bits of TCellMark, beside Cells.
    std::vector<std::uint8_t> Marks;
    std::vector<int> ColWidths;
    int Dpi = 96;
    unsigned Options = 0;
    int Visible = 16;
    int CurrentCol = 0;
    int CurrentRow = 0;
    int Top = 0;
    int Left = 0;
    int ReportedTop = 0;
    int ReportedLeft = 0;
    TInplaceEditor InplaceEditor;
    std::optional<TGridCell> Anchor;
    // Set while a move keeps the range.
    bool KeepRange = false;
    // Guards alive, and the widest change held back by them.
    int UpdateDepth = 0;
    std::optional<TGridChange::TKind> HeldBack;
};

// Holds the grid's change notification (OnChanged) back while it lives: the changes made
// meanwhile tell the view once, when the outermost guard ends, as one change of any cell (or of
// the layout, if one of them was). A fill of many cells then costs the view one notification
// instead of one per cell. The grid's events are not held back: they still fire, in their
// order, as the calls raise them.
class TGridUpdateGuard {
public:
    explicit TGridUpdateGuard(TStringGrid& grid) : Grid(grid) { Grid.BeginUpdate(); }
    ~TGridUpdateGuard() { Grid.EndUpdate(); }
    TGridUpdateGuard(const TGridUpdateGuard&) = delete;
    TGridUpdateGuard& operator=(const TGridUpdateGuard&) = delete;

private:
    TStringGrid& Grid;
};
