#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/InplaceEditor.h"

// A cell or row outside the grid.
class EGridIndex : public std::out_of_range {
public:
    EGridIndex() : std::out_of_range("Grid index out of range") {}
};

enum class TGridOption : unsigned { goEditing = 1, goTabs = 2 };

enum class TGridKey { Up, Down, Left, Right, PageUp, PageDown, Home, End, Tab, ShiftTab, F2, Delete };

// A string grid without any drawing: cells with text, a current cell, a top row, an in-place
// editor with an optional edit mask, and events raised synchronously, before the call that
// caused them returns. A handler may move this grid or another one from inside an event; the
// events then nest. Keys, clicks and scrolling come in as calls, from a view or from a test.
class TStringGrid {
public:
    TStringGrid(int colCount, int rowCount);

    // ---- Events ----
    std::function<void(TStringGrid&, int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void(TStringGrid&)> OnTopLeftChanged;
    std::function<void(TStringGrid&, int col, int row, std::string& value)> OnGetEditMask;
    std::function<void(TStringGrid&, char& key)> OnKeyPress;
    std::function<void(TStringGrid&, int col, int row, const std::string& value)> OnSetEditText;

    // ---- Layout ----
    int ColCount() const { return Columns; }
    int RowCount() const { return Rows; }
    // Rows added are empty; a current cell below the new last row moves up to it.
    void SetRowCount(int rows);
    // Fixed columns, from column 0 on, never become current by mouse or keyboard.
    int FixedCols() const { return FixedColumns; }
    void SetFixedCols(int count);
    int DefaultColWidth = 64;
    int DefaultRowHeight = 24;
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // How many rows the view shows at once; it decides when a move scrolls and how far a page goes.
    int VisibleRowCount = 16;

    bool HasOption(TGridOption option) const { return (Options & static_cast<unsigned>(option)) != 0; }
    void SetOption(TGridOption option, bool on);

    // ---- Data access ----
    const std::string& Cell(int col, int row) const;
    // Writing the current cell while the editor is open loads the editor anew from it.
    void SetCell(int col, int row, std::string text);

    // ---- Cursor and scrolling ----
    int Col() const { return CurrentCol; }
    int Row() const { return CurrentRow; }
    // Each is a move of its own, through OnSelectCell; the same value again does nothing.
    void SetCol(int col);
    void SetRow(int row);
    int TopRow() const { return Top; }
    void SetTopRow(int row);
    // The first scrollable column shown. Moves do not scroll sideways: the views show all columns.
    int LeftCol() const { return Left; }
    void SetLeftCol(int col);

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

private:
    void CheckCell(int col, int row) const;
    std::size_t IndexOf(int col, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(Columns) + static_cast<std::size_t>(col);
    }

    // A move to (col, row); false if refused. The editor closes and the cell scrolls into view.
    bool MoveTo(int col, int row);
    // Asks OnSelectCell; true if the handler lets the cursor go to (col, row).
    bool SelectCell(int col, int row);
    void MakeCurrent(int col, int row);
    void ScrollIntoView();
    void ChangeTopLeft(int top, int left);
    void OpenEditor(TInplaceEditor::TLoad load);
    void LoadEditor(TInplaceEditor::TLoad load);
    void CloseEditor();
    void EditorChanged();
    int MaxTopRow() const;

    int Columns;
    int Rows;
    int FixedColumns = 0;
    std::vector<std::string> Cells;
    std::vector<int> ColWidths;
    unsigned Options = 0;
    int CurrentCol = 0;
    int CurrentRow = 0;
    int Top = 0;
    int Left = 0;
    TInplaceEditor InplaceEditor;
};
