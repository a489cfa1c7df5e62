#include "grid/StringGrid.h"

#include <algorithm>

namespace {

bool IsPrintable(char key)
{
    const auto code = static_cast<unsigned char>(key);
    return code >= 32 && code != 127;
}

constexpr char Backspace = '\b';
constexpr char Enter = '\r';

} // namespace

TStringGrid::TStringGrid(int colCount, int rowCount)
    : Columns(colCount), Rows(rowCount),
      Cells(static_cast<std::size_t>(colCount) * static_cast<std::size_t>(rowCount)),
      ColWidths(static_cast<std::size_t>(colCount), -1)
{
    if (colCount < 1 || rowCount < 1)
        throw EGridIndex();
}

// ---- Layout -------------------------------------------------------------------------------------

void TStringGrid::SetRowCount(int rows)
{
    if (rows < 1)
        throw EGridIndex();
    if (rows == Rows)
        return;
    Rows = rows;
    Cells.resize(static_cast<std::size_t>(Columns) * static_cast<std::size_t>(rows));
    if (Top > MaxTopRow())
        ChangeTopLeft(MaxTopRow(), Left);
    if (CurrentRow >= rows) {
        // The editor's cell is gone, so it closes without a text to report. The cursor must stay
        // inside the grid: the handler hears of the move but cannot refuse it.
        InplaceEditor.Open = false;
        SelectCell(CurrentCol, rows - 1);
        MakeCurrent(CurrentCol, rows - 1);
    }
}

void TStringGrid::SetFixedCols(int count)
{
    if (count < 0 || count >= Columns)
        throw EGridIndex();
    FixedColumns = count;
    CurrentCol = std::max(CurrentCol, count);
    Left = std::max(Left, count);
}

int TStringGrid::ColWidth(int col) const
{
    CheckCell(col, 0);
    const int width = ColWidths[static_cast<std::size_t>(col)];
    return width < 0 ? DefaultColWidth : width;
}

void TStringGrid::SetColWidth(int col, int width)
{
    CheckCell(col, 0);
    ColWidths[static_cast<std::size_t>(col)] = width;
}

void TStringGrid::SetOption(TGridOption option, bool on)
{
    const auto bit = static_cast<unsigned>(option);
    Options = on ? (Options | bit) : (Options & ~bit);
}

int TStringGrid::MaxTopRow() const
{
    return std::max(0, Rows - std::max(1, VisibleRowCount));
}

// ---- Data access --------------------------------------------------------------------------------

void TStringGrid::CheckCell(int col, int row) const
{
    if (col < 0 || col >= Columns || row < 0 || row >= Rows)
        throw EGridIndex();
}

const std::string& TStringGrid::Cell(int col, int row) const
{
    CheckCell(col, row);
    return Cells[IndexOf(col, row)];
}

void TStringGrid::SetCell(int col, int row, std::string text)
{
    CheckCell(col, row);
    Cells[IndexOf(col, row)] = std::move(text);
    if (InplaceEditor.Open && InplaceEditor.Col == col && InplaceEditor.Row == row)
        LoadEditor(TInplaceEditor::TLoad::SelectAll);
}

// ---- Cursor and scrolling -----------------------------------------------------------------------

void TStringGrid::SetCol(int col)
{
    MoveTo(col, CurrentRow);
}

void TStringGrid::SetRow(int row)
{
    MoveTo(CurrentCol, row);
}

bool TStringGrid::MoveTo(int col, int row)
{
    CheckCell(col, row);
    if (col == CurrentCol && row == CurrentRow)
        return true;
    if (!SelectCell(col, row))
        return false;
    MakeCurrent(col, row);
    return true;
}

bool TStringGrid::SelectCell(int col, int row)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(*this, col, row, canSelect);
    return canSelect;
}

void TStringGrid::MakeCurrent(int col, int row)
{
    CurrentCol = col;
    CurrentRow = row;
    CloseEditor();
    ScrollIntoView();
}

void TStringGrid::ScrollIntoView()
{
    const int visible = std::max(1, VisibleRowCount);
    int top = Top;
    if (CurrentRow < top)
        top = CurrentRow;
    else if (CurrentRow >= top + visible)
        top = CurrentRow - visible + 1;
    ChangeTopLeft(top, Left);
}

void TStringGrid::SetTopRow(int row)
{
    if (row == Top)
        return;
    CheckCell(Left, row);
    ChangeTopLeft(row, Left);
}

void TStringGrid::SetLeftCol(int col)
{
    if (col == Left)
        return;
    if (col < FixedColumns)
        throw EGridIndex();
    CheckCell(col, Top);
    ChangeTopLeft(Top, col);
}

void TStringGrid::ChangeTopLeft(int top, int left)
{
    if (top == Top && left == Left)
        return;
    Top = top;
    Left = left;
    if (OnTopLeftChanged)
        OnTopLeftChanged(*this);
}

// ---- The in-place editor ------------------------------------------------------------------------

void TStringGrid::OpenEditor(TInplaceEditor::TLoad load)
{
    if (!HasOption(TGridOption::goEditing) || InplaceEditor.Open)
        return;
    InplaceEditor.Open = true;
    InplaceEditor.Col = CurrentCol;
    InplaceEditor.Row = CurrentRow;
    LoadEditor(load);
}

void TStringGrid::LoadEditor(TInplaceEditor::TLoad load)
{
    std::string mask;
    if (OnGetEditMask)
        OnGetEditMask(*this, InplaceEditor.Col, InplaceEditor.Row, mask);
    InplaceEditor.Load(Cells[IndexOf(InplaceEditor.Col, InplaceEditor.Row)], mask, load);
}

// The editor's text goes into its cell, and then the event tells of it.
void TStringGrid::EditorChanged()
{
    const int col = InplaceEditor.Col;
    const int row = InplaceEditor.Row;
    const std::string value = InplaceEditor.Text();
    Cells[IndexOf(col, row)] = value;
    if (OnSetEditText)
        OnSetEditText(*this, col, row, value);
}

void TStringGrid::CloseEditor()
{
    if (!InplaceEditor.Open)
        return;
    InplaceEditor.Open = false;
    EditorChanged();
}

// ---- Input --------------------------------------------------------------------------------------

void TStringGrid::TypeChar(char key)
{
    // A printable character or Backspace typed into the grid opens the editor first.
    bool openedNow = false;
    if (!InplaceEditor.Open && (IsPrintable(key) || key == Backspace)) {
        OpenEditor(TInplaceEditor::TLoad::SelectAll);
        openedNow = InplaceEditor.Open;
    }
    // A masked editor acts on Backspace itself, before the character arrives.
    const bool masked = InplaceEditor.Open && !InplaceEditor.Mask().Empty();
    if (masked && !openedNow && key == Backspace && InplaceEditor.EraseBackward())
        EditorChanged();

    if (OnKeyPress)
        OnKeyPress(*this, key);
    if (key == '\0')
        return;

    if (key == Enter) {
        if (InplaceEditor.Open)
            CloseEditor();
        else
            OpenEditor(TInplaceEditor::TLoad::SelectAll);
        return;
    }
    if (!InplaceEditor.Open)
        return;
    if (key == Backspace) {
        if (InplaceEditor.Mask().Empty() && InplaceEditor.EraseBackward())
            EditorChanged();
        return;
    }
    // Escape and the other control characters mean nothing to the grid or its editor.
    if (IsPrintable(key) && InplaceEditor.Insert(key))
        EditorChanged();
}

bool TStringGrid::PressKey(TGridKey key)
{
    const int lastCol = Columns - 1;
    const int lastRow = Rows - 1;
    switch (key) {
    case TGridKey::F2:
        OpenEditor(TInplaceEditor::TLoad::CaretAtEnd);
        return true;
    case TGridKey::Delete:
        if (InplaceEditor.Open && InplaceEditor.EraseForward())
            EditorChanged();
        return true;
    case TGridKey::Left:
    case TGridKey::Right:
    case TGridKey::Home:
    case TGridKey::End:
        if (InplaceEditor.Open) {
            InplaceEditor.MoveCaret(key == TGridKey::Left    ? TInplaceEditor::TCaretMove::Left
                                    : key == TGridKey::Right ? TInplaceEditor::TCaretMove::Right
                                    : key == TGridKey::Home  ? TInplaceEditor::TCaretMove::Home
                                                             : TInplaceEditor::TCaretMove::End);
            return true;
        }
        if (key == TGridKey::Left)
            MoveTo(std::max(FixedColumns, CurrentCol - 1), CurrentRow);
        else if (key == TGridKey::Right)
            MoveTo(std::min(lastCol, CurrentCol + 1), CurrentRow);
        else
            MoveTo(key == TGridKey::Home ? FixedColumns : lastCol, CurrentRow);
        return true;
    case TGridKey::Up:
        MoveTo(CurrentCol, std::max(0, CurrentRow - 1));
        return true;
    case TGridKey::Down:
        MoveTo(CurrentCol, std::min(lastRow, CurrentRow + 1));
        return true;
    case TGridKey::PageUp:
    case TGridKey::PageDown: {
        // A page scrolls the view first, then moves the cursor by as many rows.
        const int page = std::max(1, VisibleRowCount) * (key == TGridKey::PageDown ? 1 : -1);
        ChangeTopLeft(std::clamp(Top + page, 0, MaxTopRow()), Left);
        MoveTo(CurrentCol, std::clamp(CurrentRow + page, 0, lastRow));
        return true;
    }
    case TGridKey::Tab:
    case TGridKey::ShiftTab:
        if (!HasOption(TGridOption::goTabs))
            return false;
        if (key == TGridKey::Tab) {
            if (CurrentCol < lastCol)
                MoveTo(CurrentCol + 1, CurrentRow);
            else if (CurrentRow < lastRow)
                MoveTo(FixedColumns, CurrentRow + 1);
        } else {
            if (CurrentCol > FixedColumns)
                MoveTo(CurrentCol - 1, CurrentRow);
            else if (CurrentRow > 0)
                MoveTo(lastCol, CurrentRow - 1);
        }
        return true;
    }
    return false;
}

void TStringGrid::ClickCell(int col, int row)
{
    CheckCell(col, row);
    if (col < FixedColumns)
        return;
    if (col == CurrentCol && row == CurrentRow)
        OpenEditor(TInplaceEditor::TLoad::SelectAll);
    else
        MoveTo(col, row);
}
