#include <string>
#include <string_view>

#include "ui/Form1.h"
#include "ui/HexEditState.h"

// The Hex Edit tab: the button fills both grids; each grid's cursor and top row follow the
// other's, and typing into either changes one byte of the block.

namespace {

// The keys and edited texts that the hex grid takes.
constexpr std::string_view HexDigits = "0123456789abcdefABCDEF";
constexpr const char* HexEditMask = ">AA";

bool IsHexDigit(char c)
{
    return HexDigits.find(c) != std::string_view::npos;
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

void TForm1::ConnectGridEvents()
{
    HexGridModel->OnTopLeftChanged = [this](TStringGrid&) { StringGridHexTopLeftChanged(); };
    HexGridModel->OnSelectCell = [this](TStringGrid&, int col, int row, bool& canSelect) {
        StringGridHexSelectCell(col, row, canSelect);
    };
    HexGridModel->OnGetEditMask = [this](TStringGrid&, int col, int row, std::string& value) {
        StringGridHexGetEditMask(col, row, value);
    };
    HexGridModel->OnKeyPress = [this](TStringGrid&, char& key) { StringGridHexKeyPress(key); };
    HexGridModel->OnSetEditText = [this](TStringGrid&, int col, int row, const std::string& value) {
        StringGridHexSetEditText(col, row, value);
    };
    CharGridModel->OnTopLeftChanged = [this](TStringGrid&) { StringGridASCTopLeftChanged(); };
    CharGridModel->OnSelectCell = [this](TStringGrid&, int col, int row, bool& canSelect) {
        StringGridASCSelectCell(col, row, canSelect);
    };
    CharGridModel->OnKeyPress = [this](TStringGrid&, char& key) { StringGridASCKeyPress(key); };
    CharGridModel->OnSetEditText = [this](TStringGrid&, int col, int row, const std::string& value) {
        StringGridASCSetEditText(col, row, value);
    };
}

void TForm1::Button2Click()
{
    MemBlock->ShowInGrids(*HexGridModel, *CharGridModel);
}

void TForm1::StringGridHexTopLeftChanged()
{
    CharGridModel->SetTopRow(HexGridModel->TopRow());
}

void TForm1::StringGridASCTopLeftChanged()
{
    HexGridModel->SetTopRow(CharGridModel->TopRow());
}

// Both selection handlers: a "**" cell is refused; any other brings the other grid's cursor to
// the cell of the same byte, in two moves, column first. Each move passes the other grid's own
// handler, which finds the flag down and moves nothing back.
void TForm1::SelectInBoth(TStringGrid& grid, TStringGrid& other, int Col, int Row, int otherCol, bool& CanSelect)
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

void TForm1::StringGridHexSelectCell(int Col, int Row, bool& CanSelect)
{
    SelectInBoth(*HexGridModel, *CharGridModel, Col, Row, Col - 1, CanSelect);
}

void TForm1::StringGridASCSelectCell(int Col, int Row, bool& CanSelect)
{
    SelectInBoth(*CharGridModel, *HexGridModel, Col, Row, Col + 1, CanSelect);
}

void TForm1::StringGridHexGetEditMask(int /*ACol*/, int /*ARow*/, std::string& Value)
{
    Value = HexEditMask;
}

void TForm1::StringGridHexKeyPress(char& Key)
{
    if (HexGridModel->Cell(HexGridModel->Col(), HexGridModel->Row()) == NoByteMark)
        Key = '\0';
    if (!IsHexDigit(Key))
        Key = '\0';
}

void TForm1::StringGridHexSetEditText(int ACol, int ARow, const std::string& Value)
{
    // While the editor is open each report is an edit; the report at its close stores the pair
    // once more. Where the grids show an earlier block, no cell holds a byte and nothing is stored.
    if (Value.size() >= 2 && IsHexDigit(Value[0]) && IsHexDigit(Value[1]))
        MemBlock->StoreHexCell(Value + " ", ACol, ARow, *CharGridModel);
    // Once the editor has closed, the cell shows what the block holds: a text that is no byte
    // (one digit, letters pasted past the key filter) or a pair typed where there is no byte
    // gives way to the byte's two digits, or to the mark. Grids that show an earlier block keep
    // what the editor left.
    if (!HexGridModel->EditorOpen())
        MemBlock->ShowHexCell(ACol, ARow, *HexGridModel);
}

// The character grid's editor takes text past the stores (a paste, Delete, a Backspace that
// erases where the cursor cannot move on). Once it closes, a cell with a byte shows that byte's
// character again; a cell without one keeps a single character typed into it and otherwise
// shows its mark. Grids that show an earlier block keep what the editor left.
void TForm1::StringGridASCSetEditText(int ACol, int ARow, const std::string& Value)
{
    if (CharGridModel->EditorOpen() || !HexEditStateOf(*MemBlock).GridsTakeTyping
        || MemBlock->ShowCharCell(ACol, ARow, *CharGridModel))
        return;
    if (ARow >= 1 && Value.size() != 1)
        CharGridModel->SetCell(ACol, ARow, NoByteMark);
}

void TForm1::StringGridASCKeyPress(char& Key)
{
    // Grids that show an earlier block take no typing: the key is dropped, and the cursor stays.
    // (The hex grid needs no such check: all its typing goes through its editor, which stays
    // closed while the grids take no editing.)
    if (!HexEditStateOf(*MemBlock).GridsTakeTyping) {
        Key = '\0';
        return;
    }
    TStringGrid& grid = *CharGridModel;
    MemBlock->StoreAscKey(Key, grid.Col(), grid.Row(), *HexGridModel);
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
