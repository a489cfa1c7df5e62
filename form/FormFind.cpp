#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/FormLogic.h"
#include "memblock/ByteInspector.h"
#include "memblock/HexText.h"

// The block's tools beyond typing: finding bytes, pasting them, reading the byte at the cursor as
// numbers, and the bytes that changed between two reads of the same range. Each works on the
// block as the grids show it, and does nothing while they do not show it.

namespace {

// Whether the grids show the block and it has bytes: the only state in which a search, a paste
// or a move to a change has anything to act on.
bool GridsShowBytes(const TMemBlock& block)
{
    return block.GridsShow() == TGridsShow::CurrentBlock && block.BlockSize > 0;
}

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::optional<std::size_t> TFormLogic::CursorIndex(const TStringGrid& grid) const
{
    return MemBlock->IndexOfCell(grid.Col() - FirstByteCol(grid), grid.Row());
}

// ---- Find ---------------------------------------------------------------------------------------

std::string TFormLogic::FindPattern(const TSearchPattern& pattern)
{
    if (!GridsShowBytes(*MemBlock))
        return {};
    LastPattern = pattern;
    // From the cursor's byte itself, so that a match under the cursor is found first; from the
    // block's start where the cursor stands on no byte.
    const auto index = CursorIndex(HexGrid);
    return FindFrom(index ? static_cast<std::ptrdiff_t>(*index) : 0, TSearchWay::Forward);
}

void TFormLogic::Find()
{
    // Nothing is asked while there is nothing to search.
    if (!GridsShowBytes(*MemBlock))
        return;
    const auto answer = Seat.AskFind(LastFind);
    if (!answer)
        return;
    LastFind = *answer;
    ShowNote(FindPattern(PatternOf(*answer)));
}

std::string TFormLogic::FindNext()
{
    if (!GridsShowBytes(*MemBlock))
        return {};
    const auto index = CursorIndex(HexGrid);
    return FindFrom(index ? static_cast<std::ptrdiff_t>(*index) + 1 : 0, TSearchWay::Forward);
}

std::string TFormLogic::FindPrevious()
{
    if (!GridsShowBytes(*MemBlock))
        return {};
    const auto index = CursorIndex(HexGrid);
    return FindFrom(index ? static_cast<std::ptrdiff_t>(*index) - 1 : MemBlock->BlockSize, TSearchWay::Backward);
}

std::string TFormLogic::FindFrom(std::ptrdiff_t from, TSearchWay way)
{
    if (!LastPattern)
        throw std::logic_error("There is nothing to find again: Find asks what to find");
    const TBlockMatch match = FindInBlock(*MemBlock, *LastPattern, from, way);
    if (match.Cells.empty())
        throw std::out_of_range("The match at 0x" + PaddedHex(match.Address, 4)
                                + " has no cell: the grids show the bytes in pairs from even addresses on");
    // The match before gives way to this one, in both grids.
    {
        const TGridUpdateGuard hexUpdate(HexGrid);
        const TGridUpdateGuard charUpdate(CharGrid);
        HexGrid.ClearMark(TCellMark::Found);
        CharGrid.ClearMark(TCellMark::Found);
        for (const TGridCell& cell : match.Cells) {
            HexGrid.SetMark(cell.Col + 1, cell.Row, TCellMark::Found, true);
            CharGrid.SetMark(cell.Col, cell.Row, TCellMark::Found, true);
        }
    }
    // The first byte of a block at an odd address has no cell: the cursor goes to the next one.
    MoveCursorsTo(match.Cell.value_or(match.Cells.front()));
    return match.Wrapped ? WrapNote(way) : std::string();
}

// ---- The changes between reads ------------------------------------------------------------------

std::string TFormLogic::NextChange()
{
    if (!GridsShowBytes(*MemBlock))
        return {};
    if (!MemBlock->PreviousRead)
        throw ENotFound("There is no earlier read of this range to compare with: read it again");
    std::vector<std::size_t> changed = MemBlock->ChangedIndices();
    // Only a byte with a cell can take the cursor.
    std::erase_if(changed, [this](std::size_t index) { return !MemBlock->CellOfIndex(index); });
    if (changed.empty())
        throw ENotFound("No byte changed between the last two reads of this range");
    const auto index = CursorIndex(HexGrid);
    const auto next = index ? std::ranges::upper_bound(changed, *index) : changed.begin();
    const bool wrapped = next == changed.end();
    MoveCursorsTo(*MemBlock->CellOfIndex(wrapped ? changed.front() : *next));
    return wrapped ? WrapNote(TSearchWay::Forward) : std::string();
}

void TFormLogic::ReadAgain()
{
    RunCommand(TFormCommand::Read);
    // A read that replaced the block is shown at once; a failed or declined one left it as it was.
    if (MemBlock->GridsShow() == TGridsShow::EarlierBlock)
        Button2Click();
}

// ---- Paste --------------------------------------------------------------------------------------

std::string TFormLogic::PasteText(const TStringGrid& grid, std::string_view text)
{
    // Grids that show an earlier block take no typing, and so no paste either.
    if (!GridsShowBytes(*MemBlock))
        return {};
    std::vector<std::uint8_t> bytes;
    if (&grid == &HexGrid) {
        for (const auto& pair : HexPairsIn(text, THexWildcards::Refused))
            bytes.push_back(*pair);
    } else {
        bytes.assign(text.begin(), text.end());
    }
    if (bytes.empty())
        return {};
    const auto index = CursorIndex(grid);
    if (!index)
        throw std::out_of_range("A paste goes from the byte at the cursor on, and the cursor stands on no byte");
    const std::size_t stored = MemBlock->StoreBytes(*index, bytes, HexGrid, CharGrid);
    const std::size_t left = bytes.size() - stored;
    if (left == 0)
        return {};
    const auto end = static_cast<std::uint16_t>(MemBlock->StartAddress + MemBlock->BlockSize - 1);
    return Plural(left, "byte", "bytes") + " left out: the paste runs past the block's end at 0x" + PaddedHex(end, 4)
           + ".";
}

void TFormLogic::PasteClipboard(const TStringGrid& grid)
{
    if (!GridsShowBytes(*MemBlock))
        return;
    ShowNote(PasteText(grid, Seat.ClipboardText()));
}

void TFormLogic::ShowNote(const std::string& note)
{
    if (!note.empty())
        Seat.ShowNote(note);
}

// ---- The byte at the cursor ---------------------------------------------------------------------

std::vector<std::string> TFormLogic::ByteAtCursor(const TStringGrid& grid) const
{
    const auto index = CursorIndex(grid);
    if (!index)
        return {NoByteAtCursor};
    return InspectByte(*MemBlock, *index);
}
