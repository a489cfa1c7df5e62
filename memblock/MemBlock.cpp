#include "memblock/MemBlock.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "memblock/HexText.h"
#include "numbers/Digits.h"

TMemBlock::TMemBlock(TRemoteFactory newRemote) : NewRemote(std::move(newRemote))
{
    if (!NewRemote)
        throw std::invalid_argument("A memory block needs a maker of connections for its reads");
}

// ---- Display positions --------------------------------------------------------------------------

int TMemBlock::SwapOffset(std::int64_t position) const
{
    if (!SwapPairs)
        return 0;
    return ((StartAddress + position) & 1) != 0 ? -1 : +1;
}

std::optional<std::size_t> TMemBlock::IndexAt(std::int64_t position) const
{
    // BlockSize is a public field that may hold more than Data does: no byte lies past Data.
    const std::int64_t size = std::min<std::int64_t>(BlockSize, static_cast<std::int64_t>(Data.size()));
    const std::int64_t index = position + SwapOffset(position);
    if (index < 0 || index >= size)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

std::optional<std::size_t> TMemBlock::IndexOfCell(std::int32_t col, std::int32_t row) const
{
    if (Shown == TGridsShow::EarlierBlock || row < 1 || col < 0 || col >= BytesPerRow)
        return std::nullopt;
    return IndexAt(static_cast<std::int64_t>(row - 1) * BytesPerRow + col);
}

std::optional<TGridCell> TMemBlock::CellOfIndex(std::size_t Index) const
{
    if (Shown == TGridsShow::EarlierBlock || BytesPerRow < 1 || Index >= std::min<std::size_t>(BlockSize, Data.size()))
        return std::nullopt;
    // The pair swap is its own inverse: the byte at Index stands at the position that shows
    // Index's partner. At an odd start the first byte's partner lies before the block, and so
    // would its cell.
    const auto position = static_cast<std::int64_t>(Index) + SwapOffset(static_cast<std::int64_t>(Index));
    if (position < 0)
        return std::nullopt;
    return TGridCell{static_cast<int>(position % BytesPerRow), static_cast<int>(position / BytesPerRow) + 1};
}

std::optional<std::size_t> TMemBlock::IndexOfAddress(std::uint16_t Address) const
{
    // Target addresses wrap from 0xFFFF to 0x0000, and so does a block.
    const auto index = static_cast<std::uint16_t>(Address - StartAddress);
    if (index >= std::min<std::size_t>(BlockSize, Data.size()))
        return std::nullopt;
    return index;
}

// ---- Reading ------------------------------------------------------------------------------------

void TMemBlock::ReadFromRemote(std::uint16_t Address, std::uint16_t Length)
{
    if (Length > MemBlockCapacity)
        throw std::length_error("A read of " + std::to_string(Length) + " bytes does not fit the block: it holds at most "
                                + std::to_string(MemBlockCapacity) + " bytes");
    // The bytes arrive in a staging area, so that a read that fails halfway changes nothing.
    std::vector<std::uint8_t> staging(Length);
    {
        const std::unique_ptr<TRemote64> remote = NewRemote();
        if (!remote)
            throw std::logic_error("The maker of connections gave no connection");
        Remote = remote.get();
        // Remote refers to the connection only while it lives, also when the read fails.
        struct TForget {
            TRemote64*& Field;
            ~TForget() { Field = nullptr; }
        } forget{Remote};
        remote->OpenPortDriver();
        remote->Connect();
        remote->ReadMemory(staging, Address, Length);
    }
    std::copy(staging.begin(), staging.end(), Data.begin());
    StartAddress = Address;
    BlockSize = Length;
    // The read before is kept where it read the same range, for what changed between the two.
    const bool sameRange = LastRead && LastRead->StartAddress == Address && LastRead->Bytes.size() == Length;
    PreviousRead = sameRange ? std::move(LastRead) : std::nullopt;
    LastRead = TBlockImage{Address, std::move(staging)};
    Replaced();
}

bool TMemBlock::ChangedSinceLastRead(std::size_t Index) const
{
    // Both reads hold the range that the block holds: the block is the last read, unless a
    // load has replaced it since, which forgets both.
    return PreviousRead && LastRead && Index < LastRead->Bytes.size()
           && PreviousRead->Bytes[Index] != LastRead->Bytes[Index];
}

std::vector<std::size_t> TMemBlock::ChangedIndices() const
{
    std::vector<std::size_t> changed;
    if (!PreviousRead || !LastRead)
        return changed;
    for (std::size_t index = 0; index < LastRead->Bytes.size(); ++index)
        if (PreviousRead->Bytes[index] != LastRead->Bytes[index])
            changed.push_back(index);
    return changed;
}

void TMemBlock::Replaced()
{
    History.Clear();
    if (Shown != TGridsShow::NoBlock)
        Shown = TGridsShow::EarlierBlock;
    TellChanged();
}

// ---- Images -------------------------------------------------------------------------------------

TBlockImage TMemBlock::GetImage() const
{
    if (BlockSize > Data.size())
        throw std::length_error("The block's size of " + std::to_string(BlockSize)
                                + " bytes is more than it holds: at most " + std::to_string(MemBlockCapacity));
    return {StartAddress, std::vector<std::uint8_t>(Data.begin(), Data.begin() + BlockSize)};
}

void TMemBlock::TakeImage(const TBlockImage& Image)
{
    CheckFitsBlock(Image);
    std::copy(Image.Bytes.begin(), Image.Bytes.end(), Data.begin());
    StartAddress = Image.StartAddress;
    BlockSize = static_cast<std::uint16_t>(Image.Bytes.size());
    // A loaded block is no read: nothing to compare it with.
    LastRead.reset();
    PreviousRead.reset();
    Replaced();
}

// ---- Modification -------------------------------------------------------------------------------

void TMemBlock::StoreAscKey(char Key, std::int32_t ACol, std::int32_t ARow, TStringGrid& HexGrid)
{
    const auto index = IndexOfCell(ACol, ARow);
    if (!index)
        return;
    Store(*index, static_cast<std::uint8_t>(Key));
    HexGrid.SetCell(ACol + 1, ARow, ByteHex(Data[*index]));
    TellChanged();
}

void TMemBlock::StoreHexCell(std::string_view Text, std::int32_t ACol, std::int32_t ARow, TStringGrid& CharGrid)
{
    const auto index = IndexOfCell(ACol - 1, ARow);
    if (!index)
        return;
    Store(*index, HexPairToByte(Text));
    CharGrid.SetCell(ACol - 1, ARow, std::string(1, static_cast<char>(Data[*index])));
    TellChanged();
}

void TMemBlock::Store(std::size_t Index, std::uint8_t Value)
{
    History.Record(Index, Data[Index], Value);
    Data[Index] = Value;
}

bool TMemBlock::Undo(TStringGrid& HexGrid, TStringGrid& CharGrid)
{
    const std::vector<TByteEdit> step = History.Undo();
    for (const TByteEdit& edit : step)
        Show(edit.Index, edit.Before, HexGrid, CharGrid);
    if (!step.empty())
        TellChanged();
    return !step.empty();
}

bool TMemBlock::Redo(TStringGrid& HexGrid, TStringGrid& CharGrid)
{
    const std::vector<TByteEdit> step = History.Redo();
    for (const TByteEdit& edit : step)
        Show(edit.Index, edit.After, HexGrid, CharGrid);
    if (!step.empty())
        TellChanged();
    return !step.empty();
}

std::size_t TMemBlock::StoreBytes(std::size_t Index, std::span<const std::uint8_t> Bytes, TStringGrid& HexGrid,
                                  TStringGrid& CharGrid)
{
    const std::size_t size = std::min<std::size_t>(BlockSize, Data.size());
    if (Index >= size)
        return 0;
    const std::size_t stored = std::min(Bytes.size(), size - Index);
    std::vector<TByteEdit> edits;
    edits.reserve(stored);
    {
        // One notification per grid for the whole paste, not one per cell.
        const TGridUpdateGuard hexUpdate(HexGrid);
        const TGridUpdateGuard charUpdate(CharGrid);
        for (std::size_t k = 0; k < stored; ++k) {
            edits.push_back({Index + k, Data[Index + k], Bytes[k]});
            Show(Index + k, Bytes[k], HexGrid, CharGrid);
        }
    }
    History.RecordStep(std::move(edits));
    TellChanged();
    return stored;
}

void TMemBlock::Show(std::size_t Index, std::uint8_t Value, TStringGrid& HexGrid, TStringGrid& CharGrid)
{
    Data[Index] = Value;
    const auto cell = CellOfIndex(Index);
    if (!cell)
        return;
    // Grids that a newer layout has not reached yet may be smaller than the block's cells.
    if (cell->Row < HexGrid.RowCount() && cell->Col + 1 < HexGrid.ColCount())
        HexGrid.SetCell(cell->Col + 1, cell->Row, ByteHex(Value));
    if (cell->Row < CharGrid.RowCount() && cell->Col < CharGrid.ColCount())
        CharGrid.SetCell(cell->Col, cell->Row, std::string(1, static_cast<char>(Value)));
}

std::uint8_t TMemBlock::HexPairToByte(std::string_view Text)
{
    if (Text.size() < 2)
        throw std::invalid_argument("'" + std::string(Text) + "' is not a pair of hexadecimal digits");
    return static_cast<std::uint8_t>(HexDigitValue(Text[0]) * 16 + HexDigitValue(Text[1]));
}

std::uint8_t TMemBlock::HexDigitValue(char Ch)
{
    if (const auto value = HexDigitValueOf(Ch, THexLetters::UpperCaseOnly))
        return static_cast<std::uint8_t>(*value);
    throw std::invalid_argument("'" + std::string(1, Ch) + "' is not a hexadecimal digit");
}

// ---- Views --------------------------------------------------------------------------------------

std::vector<std::uint8_t> TMemBlock::BytesInRange(const TStringGrid& Grid, std::int32_t FirstByteCol) const
{
    std::vector<std::uint8_t> bytes;
    const TGridCell start = Grid.RangeStart();
    const TGridCell end = Grid.RangeEnd();
    for (int row = start.Row; row <= end.Row; ++row) {
        const int firstCol = row == start.Row ? start.Col : 0;
        const int lastCol = row == end.Row ? end.Col : Grid.ColCount() - 1;
        for (int col = firstCol; col <= lastCol; ++col)
            if (const auto index = IndexOfCell(col - FirstByteCol, row))
                bytes.push_back(Data[*index]);
    }
    return bytes;
}

std::string TMemBlock::GetPrintableText() const
{
    std::string text;
    for (std::int64_t position = 0; position < BlockSize; ++position) {
        const auto index = IndexAt(position);
        if (index && Data[*index] >= 32 && Data[*index] <= 126)
            text += static_cast<char>(Data[*index]);
    }
    return text;
}
