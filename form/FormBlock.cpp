#include <stdexcept>
#include <string>
#include <vector>

#include "files/WholeFile.h"
#include "form/FormLogic.h"
#include "form/GoToText.h"
#include "form/HexEditState.h"
#include "numbers/StrToInt.h"
#include "memblock/HexText.h"

// The block's own actions, beside the tabs' commands: saving it to a file and loading it from
// one, going to an address, undoing and redoing byte edits, and copying bytes; RunAction also
// reaches find, paste and reading again (FormFind). A skin offers them
// in the grids' context menus and in the window's shortcuts, without a control of their own.
// An action that the Hex Edit tab does not offer at the moment (THexEditState) does nothing,
// whichever way a skin lets it through: Go to asks nothing then, and the copies, Undo and Redo
// find no byte to act on.

namespace {

// A failure to save or load (`action`) the chosen file, for the reason given.
std::runtime_error FileFailure(const char* action, const TChosenFile& file, const char* reason)
{
    return std::runtime_error(std::string("Cannot ") + action + " '" + file.ShownName + "': " + reason);
}

void SaveWholeFile(const TChosenFile& file, const std::string& contents)
{
    try {
        WriteWholeFile(file.Path, contents);
    } catch (const EFileAccess& failure) {
        throw FileFailure("save", file, failure.what());
    }
}

std::string LoadWholeFile(const TChosenFile& file)
{
    try {
        return ReadWholeFile(file.Path, LargestBlockFileBytes);
    } catch (const EFileAccess& refusal) {
        throw FileFailure("load", file, refusal.what());
    }
}

} // namespace

// ---- Files --------------------------------------------------------------------------------------

bool TFormLogic::SaveBlock()
{
    const auto file = Seat.ChooseSaveFile();
    if (!file)
        return false;
    SaveWholeFile(*file, WriteBlockFile(MemBlock->GetImage(), file->Format));
    MemBlock->History.MarkClean();
    return true;
}

void TFormLogic::LoadBlock()
{
    const auto file = Seat.ChooseLoadFile();
    if (!file)
        return;
    // Raw bytes carry no address: the user gives it, and its low 16 bits count, as on the Read tab.
    std::uint16_t start = 0;
    if (file->Format == TBlockFileFormat::RawBytes) {
        const auto text = Seat.AskNumber("Load raw bytes", "Start address:");
        if (!text)
            return;
        start = static_cast<std::uint16_t>(StrToInt(*text) & 0xFFFF);
    }
    const std::string contents = LoadWholeFile(*file);
    TBlockImage image;
    try {
        image = ReadBlockFile(contents, file->Format, start);
    } catch (const std::exception& refusal) {
        // The file's name in front of what is wrong with it.
        throw FileFailure("load", *file, refusal.what());
    }
    // Asked once the file is known to be good, so that a refused one costs no question.
    if (!MayGiveUpBlock())
        return;
    MemBlock->TakeImage(image);
}

// ---- Going to an address ------------------------------------------------------------------------

void TFormLogic::GoToAddress()
{
    // Not offered while the grids show no block, an earlier one or an empty one.
    if (!HexEditStateOf(*MemBlock).GoTo)
        return;
    const auto text = Seat.AskNumber("Go to address", GoToPrompt(*MemBlock));
    if (!text)
        return;
    const std::int32_t address = StrToInt(*text);
    const auto index = address >= 0 && address <= 0xFFFF
                           ? MemBlock->IndexOfAddress(static_cast<std::uint16_t>(address))
                           : std::nullopt;
    if (!index)
        throw std::out_of_range(OutsideBlockText(*text, *MemBlock));
    const auto cell = MemBlock->CellOfIndex(*index);
    if (!cell && MemBlock->GridsShow() == TGridsShow::CurrentBlock)
        throw std::out_of_range("Address " + *text
                                + " has no cell: the grids show the bytes in pairs from even addresses on");
    if (!cell)
        throw std::logic_error("The grids do not show the block yet: \"Button2\" shows it");
    MoveCursorsTo(*cell);
}

void TFormLogic::MoveCursorsTo(TGridCell cell)
{
    TStringGrid& hex = HexGrid;
    if (cell.Row >= hex.RowCount() || cell.Col + 1 >= hex.ColCount())
        throw std::logic_error("The grids do not show the block yet: \"Button2\" shows it");
    // Two moves of the hex grid, whose handler brings the character grid along. The cell between
    // them must hold a byte, or the handler refuses it: the column goes first where the current
    // row has a byte there, else the row; row 0 (the labels) is the way round when neither has.
    const int col = cell.Col + 1;
    const int row = cell.Row;
    auto holdsByte = [&hex](int c, int r) { return hex.Cell(c, r) != NoByteMark; };
    if (holdsByte(col, hex.Row())) {
        hex.SetCol(col);
        hex.SetRow(row);
    } else if (holdsByte(hex.Col(), row)) {
        hex.SetRow(row);
        hex.SetCol(col);
    } else {
        hex.SetRow(0);
        hex.SetCol(col);
        hex.SetRow(row);
    }
}

// ---- Undo, redo and copy ------------------------------------------------------------------------

void TFormLogic::UndoEdit()
{
    MemBlock->Undo(HexGrid, CharGrid);
}

void TFormLogic::RedoEdit()
{
    MemBlock->Redo(HexGrid, CharGrid);
}

void TFormLogic::CopyRange(const TStringGrid& grid, TCopyForm form)
{
    const std::vector<std::uint8_t> bytes = MemBlock->BytesInRange(grid, FirstByteCol(grid));
    if (bytes.empty())
        return;
    const std::string text = form == TCopyForm::Hex ? BytesHex(bytes) : std::string(bytes.begin(), bytes.end());
    Seat.PutOnClipboard(text);
}

void TFormLogic::RunAction(TWindowAction action)
{
    switch (action) {
    case TWindowAction::HexCopyHex: CopyRange(HexGrid, TCopyForm::Hex); break;
    case TWindowAction::HexCopyText: CopyRange(HexGrid, TCopyForm::Text); break;
    case TWindowAction::ASCCopyHex: CopyRange(CharGrid, TCopyForm::Hex); break;
    case TWindowAction::ASCCopyText: CopyRange(CharGrid, TCopyForm::Text); break;
    case TWindowAction::GoTo: GoToAddress(); break;
    case TWindowAction::Undo: UndoEdit(); break;
    case TWindowAction::Redo: RedoEdit(); break;
    case TWindowAction::HexPaste: PasteClipboard(HexGrid); break;
    case TWindowAction::ASCPaste: PasteClipboard(CharGrid); break;
    case TWindowAction::Find: Find(); break;
    case TWindowAction::FindNext: ShowNote(FindNext()); break;
    case TWindowAction::FindPrevious: ShowNote(FindPrevious()); break;
    case TWindowAction::NextChange: ShowNote(NextChange()); break;
    case TWindowAction::ReadAgain: ReadAgain(); break;
    case TWindowAction::Save: SaveBlock(); break;
    case TWindowAction::Load: LoadBlock(); break;
    // A text edit's own editing is its control's, which the skin runs.
    case TWindowAction::TextUndo:
    case TWindowAction::TextRedo:
    case TWindowAction::TextCut:
    case TWindowAction::TextCopy:
    case TWindowAction::TextPaste:
    case TWindowAction::TextDelete:
    case TWindowAction::TextSelectAll: break;
    }
}
