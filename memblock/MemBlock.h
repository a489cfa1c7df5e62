#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid/StringGrid.h"
#include "memblock/BlockImage.h"
#include "memblock/EditHistory.h"
#include "remote/Remote64.h"

// The text of a grid cell that shows no byte; the Hex Edit handlers recognise such a cell by it.
inline constexpr const char* NoByteMark = "**";

// What the grids of the last layout (ShowInGrids) show: no block at all before the first one; the
// block as it is; or an earlier block, which a read or a load has replaced since.
enum class TGridsShow { NoBlock, CurrentBlock, EarlierBlock };

// The local copy of one block of target memory, and the one rule by which every view turns a
// display position into a byte: with SwapPairs, adjacent bytes are shown swapped in pairs
// aligned on even target addresses. Edits change only this copy.
class TMemBlock {
public:
    // Each read runs on a fresh connection from newRemote, which must not be empty.
    explicit TMemBlock(TRemoteFactory newRemote);

    TMemBlock(const TMemBlock&) = delete;
    TMemBlock& operator=(const TMemBlock&) = delete;

    // ---- Data ----
    std::uint16_t StartAddress = 0; // target address of Data[0]
    std::uint16_t BlockSize = 0;    // bytes in the block
    TRemote64* Remote = nullptr;    // the connection, only while a read runs
    bool SwapPairs = false;
    std::array<std::uint8_t, MemBlockCapacity> Data{};
    std::int32_t BytesPerRow = 0; // as laid out by the last ShowInGrids
    // The byte edits since the last read or load, and whether any is unsaved.
    TEditHistory History;
    // The bytes as the last read brought them, and as the read before it brought them where it
    // read the same range (what changed between the two); a load forgets both.
    std::optional<TBlockImage> LastRead;
    std::optional<TBlockImage> PreviousRead;

    // Called after each change of the bytes, the history or what the grids show: a read, a load,
    // a layout, a store, an undo and a redo. A window follows the block there (what it offers,
    // whether its grids take typing).
    std::function<void()> OnChanged;

    // While the grids show an earlier block, none of their cells holds a byte of this one: the
    // stores change nothing, no cell is written, and no byte has a cell, until the next layout.
    TGridsShow GridsShow() const { return Shown; }

    // ---- Display positions ----
    // The swap offset of display position p: 0, or -1 / +1 for an odd / even target address.
    int SwapOffset(std::int64_t position) const;
    // The index in Data of the byte shown at position p, or nothing if it holds no byte. Whatever
    // StartAddress, BlockSize and BytesPerRow hold, an index is always inside Data: every view
    // and store reaches the bytes through here.
    std::optional<std::size_t> IndexAt(std::int64_t position) const;
    // The same for byte column `col` (0 .. BytesPerRow - 1) of grid row `row` (data rows from 1),
    // as the character grid counts columns; the hex grid's columns are one further right.
    // Nothing while the grids show an earlier block.
    std::optional<std::size_t> IndexOfCell(std::int32_t col, std::int32_t row) const;
    // The character grid's cell (byte column, data row) that shows the byte at Data[Index] in the
    // last layout; nothing for an index outside the block, before any layout and while the grids
    // show an earlier block, and nothing for the first byte of a block at an odd address, whose
    // partner lies before the block.
    std::optional<TGridCell> CellOfIndex(std::size_t Index) const;
    // The index in Data of the byte at target address Address; nothing outside the block.
    std::optional<std::size_t> IndexOfAddress(std::uint16_t Address) const;

    // ---- Reading ----
    // Replaces the block with Length bytes of target memory from Address, with a new history;
    // grids laid out before show an earlier block from then on. A failed read leaves the block
    // as it was; a read longer than the capacity is refused before any port access.
    void ReadFromRemote(std::uint16_t Address, std::uint16_t Length);

    // ---- Images ----
    // The block as its files hold it: StartAddress and the first BlockSize bytes of Data, in the
    // target's order. A BlockSize past the capacity is refused with std::length_error.
    TBlockImage GetImage() const;
    // Replaces the block with Image, whole, as a read does: StartAddress, BlockSize and the first
    // bytes of Data, with a new history, and grids laid out before show an earlier block; the
    // rest of Data, SwapPairs and the layout stay. An image larger than the capacity is refused
    // with std::length_error and changes nothing.
    void TakeImage(const TBlockImage& Image);

    // ---- Modification ----
    // A character typed into character cell (ACol, ARow); writes the hex cell of the same byte.
    void StoreAscKey(char Key, std::int32_t ACol, std::int32_t ARow, TStringGrid& HexGrid);
    // Two hex digits typed into hex cell (ACol, ARow); writes the character cell of the same byte.
    void StoreHexCell(std::string_view Text, std::int32_t ACol, std::int32_t ARow, TStringGrid& CharGrid);

    // Takes back the last byte edit, or takes the last undone one again, showing the byte in both
    // grids at once; false when there is nothing to take.
    bool Undo(TStringGrid& HexGrid, TStringGrid& CharGrid);
    bool Redo(TStringGrid& HexGrid, TStringGrid& CharGrid);
    // Stores Bytes from Data[Index] on, in address order, as one step of undo, showing each byte
    // in both grids; stops at the block's end. Returns how many were stored.
    std::size_t StoreBytes(std::size_t Index, std::span<const std::uint8_t> Bytes, TStringGrid& HexGrid,
                           TStringGrid& CharGrid);

    static std::uint8_t HexPairToByte(std::string_view Text);
    // '0'..'9' and 'A'..'F'; anything else is refused.
    static std::uint8_t HexDigitValue(char Ch);

    // ---- Changes between reads ----
    // Whether the byte at Data[Index] differs between the last read and the read of the same range
    // before it; false without two such reads.
    bool ChangedSinceLastRead(std::size_t Index) const;
    // The indices of all such bytes, in address order.
    std::vector<std::size_t> ChangedIndices() const;

    // ---- Views ----
    // The printable bytes (32 to 126) of positions 0 .. BlockSize - 1, in display order.
    std::string GetPrintableText() const;
    // Lays the block out in a hex grid (address column and one column per byte) and a character
    // grid, marking the cells of the bytes that changed since the previous read (TCellMark) and
    // taking the marks of a match found off.
    void ShowInGrids(TStringGrid& HexGrid, TStringGrid& CharGrid);
    // Writes hex cell (ACol, ARow) of a data row as the last layout does: the two digits of its
    // byte, or the mark of a cell without one. Labels (row 0, the address column) stay as they are.
    void ShowHexCell(std::int32_t ACol, std::int32_t ARow, TStringGrid& HexGrid) const;
    // Writes character cell (ACol, ARow) as the character of its byte and returns true; returns
    // false, and writes nothing, for a cell that holds no byte.
    bool ShowCharCell(std::int32_t ACol, std::int32_t ARow, TStringGrid& CharGrid) const;

    // The bytes of the cells from the grid's range start to its end, in the order the cells stand,
    // leaving out the cells without a byte. FirstByteCol is the grid's column of byte column 0:
    // 1 in the hex grid, 0 in the character grid.
    std::vector<std::uint8_t> BytesInRange(const TStringGrid& Grid, std::int32_t FirstByteCol) const;

private:
    // Writes Value at Index as a store does, recording the edit.
    void Store(std::size_t Index, std::uint8_t Value);
    // Writes Value at Index and shows it in both grids, where they show it.
    void Show(std::size_t Index, std::uint8_t Value, TStringGrid& HexGrid, TStringGrid& CharGrid);
    // The block has been replaced: grids that showed one show an earlier one now.
    void Replaced();
    void TellChanged() const
    {
        if (OnChanged)
            OnChanged();
    }

    TRemoteFactory NewRemote;
    TGridsShow Shown = TGridsShow::NoBlock;
};
