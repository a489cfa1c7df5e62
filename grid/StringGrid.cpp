#include "grid/StringGrid.h"

#include <algorithm>
#include <stdexcept>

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
      Marks(Cells.size()),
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
    Marks.resize(Cells.size());
    // Cursor, editor and top row come inside before any handler runs, as handlers of the other
    // grid may move this one again from inside the events.
    const bool cursorMoves = CurrentRow >= rows;
    if (cursorMoves) {
        // The editor's cell is gone, so it closes without a text to report.
        InplaceEditor.Open = false;
        CurrentRow = rows - 1;
    }
    Top = cursorMoves ? TopShowingCursor(Top) : std::min(Top, MaxTopRow());
    if (Anchor && (cursorMoves || Anchor->Row >= rows))
        Anchor.reset();
    LayoutChanged();
    // The handler hears of the move but cannot refuse it: the cursor must stay inside the grid.
    if (cursorMoves)
        SelectCell(CurrentCol, CurrentRow);
    ReportTopLeft();
}

void TStringGrid::SetFixedCols(int count)
{
    if (count < 0 || count >= Columns)
        throw EGridIndex();
    if (count == FixedColumns)
        return;
    FixedColumns = count;
    Left = std::max(Left, count);
    const bool cursorMoves = CurrentCol < count;
    if (cursorMoves) {
        // The editor's text is in its cell already; the cell only stops being editable.
        InplaceEditor.Open = false;
        CurrentCol = count;
    }
    if (Anchor && (cursorMoves || Anchor->Col < count))
        Anchor.reset();
    LayoutChanged();
    if (cursorMoves)
        SelectCell(CurrentCol, CurrentRow);
    ReportTopLeft();
}

int TStringGrid::ColWidth(int col) const
{
    CheckCell(col, 0);
    const int width = ColWidths[static_cast<std::size_t>(col)];
    return ScaledCell(width < 0 ? DefaultColWidth : width);
}

int TStringGrid::RowHeight() const
{
    return ScaledCell(DefaultRowHeight);
}

// A cell and the grid line after it scale together, and the line stays one pixel: the cells
// take the rest, so that a row of cells is as wide as the layout's row scaled, not a pixel
// narrower for each line.
int TStringGrid::ScaledCell(int length) const
{
    return (length + GridLineWidth) * Dpi / 96 - GridLineWidth;
}

void TStringGrid::SetPixelsPerInch(int dpi)
{
    if (dpi <= 0)
        throw std::invalid_argument("A grid's view needs a positive number of pixels per inch");
    if (dpi == Dpi)
        return;
    Dpi = dpi;
    LayoutChanged();
}

void TStringGrid::SetColWidth(int col, int width)
{
    CheckCell(col, 0);
    ColWidths[static_cast<std::size_t>(col)] = width;
    LayoutChanged();
}

void TStringGrid::SetVisibleRowCount(int rows)
{
    rows = std::max(1, rows);
    if (rows == Visible)
        return;
    const bool cursorWasInView = CursorInView();
    Visible = rows;
    Top = cursorWasInView ? TopShowingCursor(Top) : std::min(Top, MaxTopRow());
    LayoutChanged();
    ReportTopLeft();
}

void TStringGrid::SetOption(TGridOption option, bool on)
{
    const auto bit = static_cast<unsigned>(option);
    Options = on ? (Options | bit) : (Options & ~bit);
    if (option == TGridOption::goEditing && !on)
        CloseEditor();
}

int TStringGrid::MaxTopRow() const
{
    return std::max(0, Rows - Visible);
}

void TStringGrid::EndUpdate()
{
    if (--UpdateDepth > 0 || !HeldBack)
        return;
    const TGridChange change{*HeldBack, std::nullopt};
    HeldBack.reset();
    Changed(change);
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
    CellChanged(col, row);
    if (InplaceEditor.Open && InplaceEditor.Col == col && InplaceEditor.Row == row)
        LoadEditor(TInplaceEditor::TLoad::SelectAll);
}

bool TStringGrid::HasMark(int col, int row, TCellMark mark) const
{
    CheckCell(col, row);
    return (Marks[IndexOf(col, row)] & static_cast<std::uint8_t>(mark)) != 0;
}

void TStringGrid::SetMark(int col, int row, TCellMark mark, bool on)
{
    CheckCell(col, row);
    std::uint8_t& marks = Marks[IndexOf(col, row)];
    const auto bits = static_cast<std::uint8_t>(on ? marks | static_cast<std::uint8_t>(mark)
                                                   : marks & ~static_cast<std::uint8_t>(mark));
    if (bits == marks)
        return;
    marks = bits;
    CellChanged(col, row);
}

void TStringGrid::ClearMark(TCellMark mark)
{
    const auto bit = static_cast<std::uint8_t>(mark);
    for (std::size_t index = 0; index < Marks.size(); ++index) {
        if ((Marks[index] & bit) == 0)
            continue;
        Marks[index] = static_cast<std::uint8_t>(Marks[index] & ~bit);
        CellChanged(static_cast<int>(index % static_cast<std::size_t>(Columns)),
                    static_cast<int>(index / static_cast<std::size_t>(Columns)));
    }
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
    // A handler may have shrunk the grid under the target.
    CheckCell(col, row);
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
    const TGridCell previous{CurrentCol, CurrentRow};
    CurrentCol = col;
    CurrentRow = row;
    const bool hadRange = Anchor.has_value();
    if (!KeepRange)
        Anchor.reset();
    // A range that grows, shrinks or goes changes the look of every cell in it.
    if (hadRange || Anchor) {
        AnyCellChanged();
    } else {
        CellChanged(previous.Col, previous.Row);
        CellChanged(col, row);
    }
    CloseEditor();
    ScrollIntoView();
}

int TStringGrid::TopShowingCursor(int top) const
{
    if (CurrentRow < top)
        top = CurrentRow;
    else if (CurrentRow >= top + Visible)
        top = CurrentRow - Visible + 1;
    return std::clamp(top, 0, MaxTopRow());
}

bool TStringGrid::CursorInView() const
{
    return CurrentRow >= Top && CurrentRow < Top + Visible;
}

void TStringGrid::ScrollIntoView()
{
    ChangeTopLeft(TopShowingCursor(Top), Left);
}

void TStringGrid::SetTopRow(int row)
{
    ChangeTopLeft(std::clamp(row, 0, MaxTopRow()), Left);
}

void TStringGrid::SetLeftCol(int col)
{
    ChangeTopLeft(Top, std::clamp(col, FixedColumns, Columns - 1));
}

void TStringGrid::ChangeTopLeft(int top, int left)
{
    if (top == Top && left == Left)
        return;
    Top = top;
    Left = left;
    LayoutChanged();
    ReportTopLeft();
}

void TStringGrid::ReportTopLeft()
{
    if (Top == ReportedTop && Left == ReportedLeft)
        return;
    ReportedTop = Top;
    ReportedLeft = Left;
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
    // The cell's own text until the mask is known, so that a handler closing the editor from
    // inside OnGetEditMask writes back nothing but that text.
    InplaceEditor.Load(Cells[IndexOf(CurrentCol, CurrentRow)], {}, load);
    LoadEditor(load);
}

void TStringGrid::LoadEditor(TInplaceEditor::TLoad load)
{
    const int col = InplaceEditor.Col;
    const int row = InplaceEditor.Row;
    std::string mask;
    if (OnGetEditMask)
        OnGetEditMask(*this, col, row, mask);
    // A handler that closed or moved the editor meanwhile has the last word.
    if (!InplaceEditor.Open || InplaceEditor.Col != col || InplaceEditor.Row != row)
        return;
    InplaceEditor.Load(Cells[IndexOf(col, row)], mask, load);
    CellChanged(col, row);
}

// The editor's text goes into its cell, and then the event tells of it.
void TStringGrid::EditorChanged()
{
    const int col = InplaceEditor.Col;
    const int row = InplaceEditor.Row;
    CheckCell(col, row);
    const std::string value = InplaceEditor.Text();
    Cells[IndexOf(col, row)] = value;
    CellChanged(col, row);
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
            CellChanged(InplaceEditor.Col, InplaceEditor.Row);
            return true;
        }
        if (key == TGridKey::Left)
            MoveTo(std::max(FixedColumns, CurrentCol - 1), CurrentRow);
        else if (key == TGridKey::Right)
            MoveTo(std::min(Columns - 1, CurrentCol + 1), CurrentRow);
        else
            MoveTo(key == TGridKey::Home ? FixedColumns : Columns - 1, CurrentRow);
        return true;
    case TGridKey::Up:
        MoveTo(CurrentCol, std::max(0, CurrentRow - 1));
        return true;
    case TGridKey::Down:
        MoveTo(CurrentCol, std::min(Rows - 1, CurrentRow + 1));
        return true;
    case TGridKey::PageUp:
    case TGridKey::PageDown: {
        // A page scrolls the view first, then moves the cursor by as many rows.
        const int page = Visible * (key == TGridKey::PageDown ? 1 : -1);
        ChangeTopLeft(std::clamp(Top + page, 0, MaxTopRow()), Left);
        // The scroll's handlers may have changed this grid: the target is reckoned afterwards.
        MoveTo(CurrentCol, std::clamp(CurrentRow + page, 0, Rows - 1));
        return true;
    }
    case TGridKey::Tab:
    case TGridKey::ShiftTab:
        if (!HasOption(TGridOption::goTabs))
            return false;
        if (key == TGridKey::Tab) {
            if (CurrentCol < Columns - 1)
                MoveTo(CurrentCol + 1, CurrentRow);
            else if (CurrentRow < Rows - 1)
                MoveTo(FixedColumns, CurrentRow + 1);
        } else {
            if (CurrentCol > FixedColumns)
                MoveTo(CurrentCol - 1, CurrentRow);
            else if (CurrentRow > 0)
                MoveTo(Columns - 1, CurrentRow - 1);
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
    ClearRange();
    if (col == CurrentCol && row == CurrentRow)
        OpenEditor(TInplaceEditor::TLoad::SelectAll);
    else
        MoveTo(col, row);
}

void TStringGrid::RightClickCell(int col, int row)
{
    if (!InRange(col, row))
        ClickCell(col, row);
}

void TStringGrid::Paste(std::string_view text)
{
    if (!InplaceEditor.Open)
        return;
    bool changed = false;
    for (const char typed : text)
        if (IsPrintable(typed))
            changed = InplaceEditor.Insert(typed) || changed;
    if (changed)
        EditorChanged();
}

// ---- The range ----------------------------------------------------------------------------------

template <typename TMove>
auto TStringGrid::KeepingRange(TMove move)
{
    if (!Anchor)
        Anchor = TGridCell{CurrentCol, CurrentRow};
    // Set back also when a handler of the move fails.
    struct TRestore {
        bool& Flag;
        ~TRestore() { Flag = false; }
    } restore{KeepRange};
    KeepRange = true;
    return move();
}

bool TStringGrid::ExtendKey(TGridKey key)
{
    return KeepingRange([this, key] { return PressKey(key); });
}

void TStringGrid::ExtendTo(int col, int row)
{
    CheckCell(col, row);
    if (col < FixedColumns)
        return;
    KeepingRange([this, col, row] { return MoveTo(col, row); });
}

void TStringGrid::ClearRange()
{
    if (!Anchor)
        return;
    Anchor.reset();
    AnyCellChanged();
}

TGridCell TStringGrid::RangeStart() const
{
    const TGridCell current{CurrentCol, CurrentRow};
    if (!Anchor)
        return current;
    return IndexOf(Anchor->Col, Anchor->Row) < IndexOf(CurrentCol, CurrentRow) ? *Anchor : current;
}

TGridCell TStringGrid::RangeEnd() const
{
    const TGridCell current{CurrentCol, CurrentRow};
    if (!Anchor)
        return current;
    return IndexOf(Anchor->Col, Anchor->Row) < IndexOf(CurrentCol, CurrentRow) ? current : *Anchor;
}

bool TStringGrid::InRange(int col, int row) const
{
    if (col < FixedColumns || col >= Columns || row < 0 || row >= Rows)
        return false;
    const TGridCell start = RangeStart();
    const TGridCell end = RangeEnd();
    const std::size_t at = IndexOf(col, row);
    return at >= IndexOf(start.Col, start.Row) && at <= IndexOf(end.Col, end.Row);
}
