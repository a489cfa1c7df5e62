#include <string>

#include "form/FormLogic.h"
#include "form/HexEditState.h"
#include "numbers/Digits.h"

// The Hex Edit tab: the button fills both grids; each grid's cursor and top row follow the
// other's, and typing into either changes one byte of the block.

namespace {

constexpr const char* HexEditMask = ">AA";

// The keys and edited texts that the hex grid takes: hexadecimal digits of either case.
bool IsHexDigit(char c)
{
    return HexDigitValueOf(c).has_value();
}

// Sets the flag back to true when a selection handler's moves of the other grid end, also when
// one of them fails.
class TSelectSyncRestore {
public:
    explicit TSelectSyncRestore(bool& flag) : Flag(flag) { Flag = false; }
    ~TSelectSyncRestore() { Flag = true; }
    TSelectSyncRestore(const TSelectSyncRestore&) = delete;
    TSelectSyncRestore& operator=(const TSelectSyncRestore&) = delete;

private:
    bool& Flag;
};

} // namespace

void TFormLogic::Button2Click()
{
    MemBlock->ShowInGrids(HexGrid, CharGrid);
}

void TFormLogic::StringGridHexTopLeftChanged()
{
    CharGrid.SetTopRow(HexGrid.TopRow());
}

void TFormLogic::StringGridASCTopLeftChanged()
{
    HexGrid.SetTopRow(CharGrid.TopRow());
}

// Both selection handlers: a "**" cell is refused; any other brings the other grid's cursor to
// the cell of the same byte, in two moves, column first. Each move passes the other grid's own
// handler, which finds the flag down and moves nothing back.
void TFormLogic::SelectInBoth(TStringGrid& grid, TStringGrid& other, int Col, int Row, int otherCol, bool& CanSelect)
{
    if (grid.Cell(Col, Row) == NoByteMark) {
        CanSelect = false;
        return;
    }
    if (SelectSync) {
        const TSelectSyncRestore restore(SelectSync);
        other.SetCol(otherCol);
        other.SetRow(Row);
    }
}

void TFormLogic::StringGridHexSelectCell(int Col, int Row, bool& CanSelect)
{
    SelectInBoth(HexGrid, CharGrid, Col, Row, Col - 1, CanSelect);
}

void TFormLogic::StringGridASCSelectCell(int Col, int Row, bool& CanSelect)
{
    SelectInBoth(CharGrid, HexGrid, Col, Row, Col + 1, CanSelect);
}

void TFormLogic::StringGridHexGetEditMask(int /*ACol*/, int /*ARow*/, std::string& Value)
{
    Value = HexEditMask;
}

void TFormLogic::StringGridHexKeyPress(char& Key)
{
    if (HexGrid.Cell(HexGrid.Col(), HexGrid.Row()) == NoByteMark)
        Key = '\0';
    if (!IsHexDigit(Key))
        Key = '\0';
}

void TFormLogic::StringGridHexSetEditText(int ACol, int ARow, const std::string& Value)
{
    // While the editor is open each report is an edit; the report at its close stores the pair
    // once more. Where the grids show an earlier block, no cell holds a byte and nothing is stored.
    if (Value.size() >= 2 && IsHexDigit(Value[0]) && IsHexDigit(Value[1]))
        MemBlock->StoreHexCell(Value + " ", ACol, ARow, CharGrid);
    // Once the editor has closed, the cell shows what the block holds: a text that is no byte
    // (one digit, letters pasted past the key filter) or a pair typed where there is no byte
    // gives way to the byte's two digits, or to the mark. Grids that show an earlier block keep
    // what the editor left.
    if (!HexGrid.EditorOpen())
        MemBlock->ShowHexCell(ACol, ARow, HexGrid);
}

// The character grid's editor takes text past the stores (a paste, Delete, a Backspace that
// erases where the cursor cannot move on). Once it closes, a cell with a byte shows that byte's
// character again; a cell without one keeps a single character typed into it and otherwise
// shows its mark. Grids that show an earlier block keep what the editor left.
void TFormLogic::StringGridASCSetEditText(int ACol, int ARow, const std::string& Value)
{
    if (CharGrid.EditorOpen() || !HexEditStateOf(*MemBlock).GridsTakeTyping
        || MemBlock->ShowCharCell(ACol, ARow, CharGrid))
        return;
    if (ARow >= 1 && Value.size() != 1)
        CharGrid.SetCell(ACol, ARow, NoByteMark);
}

void TFormLogic::StringGridASCKeyPress(char& Key)
{
    // Grids that show an earlier block take no typing: the key is dropped, and the cursor stays.
    // (The hex grid needs no such check: all its typing goes through its editor, which stays
    // closed while the grids take no editing.)
    if (!HexEditStateOf(*MemBlock).GridsTakeTyping) {
        Key = '\0';
        return;
    }
    TStringGrid& grid = CharGrid;
    MemBlock->StoreAscKey(Key, grid.Col(), grid.Row(), HexGrid);
    grid.SetCell(grid.Col(), grid.Row(), std::string(1, Key));
    // On to the next cell, wrapping at the row's end, and from the last row to row 1 (row 0
    // holds labels). The second setting of column 0 counts only when the first was refused.
    if (grid.Col() < grid.ColCount() - 1) {
        grid.SetCol(grid.Col() + 1);
        return;
    }
    grid.SetCol(0);
    if (grid.Row() < grid.RowCount() - 1) {
        grid.SetRow(grid.Row() + 1);
    } else {
        grid.SetRow(1);
        grid.SetCol(0);
    }
}
