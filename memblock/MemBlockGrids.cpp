#include <stdexcept>

#include "memblock/HexText.h"
#include "memblock/MemBlock.h"

namespace {
constexpr int AddressColumnWidth = 48;
constexpr int AddressDigits = 6;
} // namespace

void TMemBlock::ShowHexCell(std::int32_t ACol, std::int32_t ARow, TStringGrid& HexGrid) const
{
    if (Shown == TGridsShow::EarlierBlock || ARow < 1 || ACol < 1 || ACol > BytesPerRow)
        return;
    const auto index = IndexOfCell(ACol - 1, ARow);
    HexGrid.SetCell(ACol, ARow, index ? ByteHex(Data[*index]) : NoByteMark);
}

bool TMemBlock::ShowCharCell(std::int32_t ACol, std::int32_t ARow, TStringGrid& CharGrid) const
{
    const auto index = IndexOfCell(ACol, ARow);
    if (!index)
        return false;
    CharGrid.SetCell(ACol, ARow, std::string(1, static_cast<char>(Data[*index])));
    return true;
}

void TMemBlock::ShowInGrids(TStringGrid& HexGrid, TStringGrid& CharGrid)
{
    const int bytesPerRow = HexGrid.ColCount() - 1;
    if (bytesPerRow < 1 || CharGrid.ColCount() < bytesPerRow)
        throw std::invalid_argument("The hex grid needs two columns at least, and the character grid one per byte");
    BytesPerRow = bytesPerRow;
    Shown = TGridsShow::CurrentBlock;
    // Each grid tells its view once, when the fill is done, rather than once per cell. The
    // grids' events still fire as the writes raise them.
    const TGridUpdateGuard hexUpdate(HexGrid);
    const TGridUpdateGuard charUpdate(CharGrid);
    HexGrid.SetColWidth(0, AddressColumnWidth);
    // A match found belongs to the layout it was found in, and the changes to the reads before it.
    for (const TCellMark mark : {TCellMark::Found, TCellMark::Changed}) {
        HexGrid.ClearMark(mark);
        CharGrid.ClearMark(mark);
    }
    const int rows = BlockSize / BytesPerRow + 2;
    HexGrid.SetRowCount(rows);
    CharGrid.SetRowCount(rows);

    const int rowCount = HexGrid.RowCount();
    for (int row = 1; row < rowCount; ++row) {
        for (int col = 0; col < BytesPerRow; ++col) {
            if (const auto index = IndexOfCell(col, row)) {
                const std::uint8_t byte = Data[*index];
                HexGrid.SetCell(col + 1, row, ByteHex(byte));
                CharGrid.SetCell(col, row, std::string(1, static_cast<char>(byte)));
            } else {
                HexGrid.SetCell(col + 1, row, NoByteMark);
                CharGrid.SetCell(col, row, NoByteMark);
            }
            if (row == 1) {
                // The offset of the byte this column shows, from the row's address label.
                const std::string label = SignedHex(col + SwapOffset(col));
                HexGrid.SetCell(col + 1, 0, label);
                CharGrid.SetCell(col, 0, std::string(1, label[1]));
            }
        }
        const auto address = static_cast<std::uint32_t>(StartAddress) + static_cast<std::uint32_t>(row - 1) * BytesPerRow;
        HexGrid.SetCell(0, row, PaddedHex(address, AddressDigits));
    }
    // The few bytes that changed are marked by their cells, not every cell asked whether it did.
    if (PreviousRead && LastRead && PreviousRead->Bytes != LastRead->Bytes)
        for (const std::size_t index : ChangedIndices())
            if (const auto cell = CellOfIndex(index); cell && cell->Row < rowCount) {
                HexGrid.SetMark(cell->Col + 1, cell->Row, TCellMark::Changed, true);
                CharGrid.SetMark(cell->Col, cell->Row, TCellMark::Changed, true);
            }
    TellChanged();
}
