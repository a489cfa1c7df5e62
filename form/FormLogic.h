#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/FormSeat.h"
#include "form/WindowActions.h"
#include "grid/StringGrid.h"
#include "memblock/BlockSearch.h"
#include "memblock/MemBlock.h"
#include "remote/Remote64.h"

// The commands of the tabs that run as a command: with the busy pointer, and followed by the
// command-end notice.
enum class TFormCommand { Print, FillScreen, Read, Asc };

// What a copy puts on the clipboard: the bytes' hex digits, or the bytes as Latin-1 characters.
enum class TCopyForm { Hex, Text };

// The window's logic, once for every window: the handlers of the tabs' commands and of the Hex
// Edit tab, the block's actions (save, load, copy, go to, undo, redo, and the question before
// an edited block is given up), and the window's state: the memory block, the selection guard and
// the two grids' models. A skin builds its controls over this logic, views the two grids, turns
// its toolkit's events into the calls below, and shows what the logic sets through its seat
// (TFormSeat).
//
// Handlers throw; a skin runs each of them inside its error display. The grids' own events reach
// the handlers of the Hex Edit tab directly, as the grids raise them.
class TFormLogic {
public:
    // Each command makes its connection with `newRemote`: the machine's port in the real program,
    // the emulated target's in the demo and the tests. The seat must outlive the logic. Nothing
    // is asked of the seat until FormCreate.
    TFormLogic(TFormSeat& seat, TRemoteFactory newRemote);

    TFormLogic(const TFormLogic&) = delete;
    TFormLogic& operator=(const TFormLogic&) = delete;

    // ---- The window's state ----
    std::unique_ptr<TMemBlock> MemBlock;
    bool SelectSync = false;
    // The models of "StringGridHex" and "StringGridASC", with their settings. A view writes into
    // its grid up to its own end: the views must go before the logic.
    TStringGrid HexGrid{17, 1};
    TStringGrid CharGrid{16, 1};
    // The model of the grid of that name in the window's table; throws std::out_of_range for any
    // other name, so that a grid added to the table without a model of its own is refused.
    TStringGrid& GridNamed(std::string_view name);

    // Once the skin's controls are built: the block in its initial state, the guard armed, and
    // the seat shown what the block allows.
    void FormCreate();

    // Runs a command as its button does: the busy pointer while it runs, then the command-end
    // notice, which follows every command, failed or not. Each is a part of its own in the
    // seat's error display, so that a failure of the notice is shown after the command's.
    void RunCommand(TFormCommand command);
    // Whether the window may close: an edited block that has not been saved since the last read,
    // load or save goes only as the user says (saved first, or discarded). A failure (of the
    // save, say) is shown, and the window stays.
    bool MayClose();

    // ---- Handlers of the Print, Read and ASC Text tabs ----
    void ButtonPrintPrintClick();
    void ButtonPrintFillClick();
    void ButtonReadReadClick();
    void ButtonAscAscClick();

    // ---- Handlers of the Hex Edit tab ----
    // The button fills both grids; the grids follow each other's cursor and top row, and typing
    // in either changes a byte of the block.
    void Button2Click();
    void StringGridHexTopLeftChanged();
    void StringGridASCTopLeftChanged();
    void StringGridHexSelectCell(int Col, int Row, bool& CanSelect);
    void StringGridASCSelectCell(int Col, int Row, bool& CanSelect);
    void StringGridHexGetEditMask(int ACol, int ARow, std::string& Value);
    void StringGridHexKeyPress(char& Key);
    void StringGridHexSetEditText(int ACol, int ARow, const std::string& Value);
    void StringGridASCKeyPress(char& Key);
    // Not one of the tab's own nine: it mends what the character grid's editor shows once it
    // closes on a text that no store took.
    void StringGridASCSetEditText(int ACol, int ARow, const std::string& Value);

    // ---- The block's actions ----
    // Go to, Undo, Redo and the copies do nothing while the Hex Edit tab does not offer them
    // (THexEditState, as the seat is shown it), so that a skin need not check before it calls.
    // Saves the whole block to a file that the user chooses, whole or not at all; false when the
    // user cancelled the choice.
    bool SaveBlock();
    // Replaces the block with a file's, once the whole file has been read and checked and the
    // user has let an edited block go; a refused file leaves the block as it was. As after a
    // read, the grids show it on the next "Button2".
    void LoadBlock();
    // Moves both grids' cursors to the cell of an address that the user gives.
    void GoToAddress();
    void UndoEdit();
    void RedoEdit();
    // Puts the bytes of the grid's range (or of its current cell) on the clipboard; `grid` is one
    // of the two grids above.
    void CopyRange(const TStringGrid& grid, TCopyForm form);
    // Runs one of the window's actions (WindowActions) on the block, as its menu entry or its
    // shortcut does; a text edit's own editing is the skin's and does nothing here.
    void RunAction(TWindowAction action);

    // ---- Find, paste, the byte at the cursor and the changes between reads ----
    // The searches, the move to a change and the paste return the note to show beside what they
    // did (a search that went on from the block's other end, the bytes of a paste that did not
    // fit), empty where there is none. They do nothing while the grids do not show the block (none
    // yet, an earlier one, an empty one).
    // Finds `pattern` from the cursor's byte on, in address order: both grids' cursors go to the
    // match's first byte, and its bytes are marked in both grids. ENotFound where the block does
    // not hold it.
    std::string FindPattern(const TSearchPattern& pattern);
    // Find as its action runs it: asks what to find (the seat's question, opened with the last
    // answer) and finds it, with its note shown.
    void Find();
    // The last pattern again, from the byte after, or before, the cursor's.
    std::string FindNext();
    std::string FindPrevious();
    // Moves both grids' cursors to the next byte after the cursor's that changed between the
    // last two reads of the block's range; ENotFound where none changed, or there is no such read.
    std::string NextChange();
    // Stores a pasted text from the byte at the grid's cursor on, in address order, as one step of
    // undo: hex pairs in the hex grid, characters (Latin-1) in the character grid. Refused, as
    // typing is, while the grids show an earlier block.
    std::string PasteText(const TStringGrid& grid, std::string_view text);
    // The paste as its action runs it: the clipboard's text into the grid, with its note shown.
    void PasteClipboard(const TStringGrid& grid);
    // The byte at the grid's cursor, read as numbers and as a character (InspectByte), or
    // NoByteAtCursor; `grid` is one of the two grids above.
    std::vector<std::string> ByteAtCursor(const TStringGrid& grid) const;
    // Reads the block again with the Read tab's numbers, as its button does, and shows it at
    // once, with the bytes that changed since the read before.
    void ReadAgain();

private:
    void SetUpGrids();
    void ConnectGridEvents();
    // Brings the grids' typing and the seat's actions and look to what the block allows now.
    void FollowBlock();
    // Whether the block may be given up: not edited since it was last read, loaded or saved, or
    // the user lets it go (saved first, or discarded).
    bool MayGiveUpBlock();
    void SelectInBoth(TStringGrid& grid, TStringGrid& other, int Col, int Row, int otherCol, bool& CanSelect);
    // The number in an edit, converted by StrToInt.
    std::int32_t NumberIn(TFormEdit edit);

    // The column of byte column 0 in `grid`: 1 in the hex grid, after the addresses, 0 in the
    // character grid.
    int FirstByteCol(const TStringGrid& grid) const { return &grid == &HexGrid ? 1 : 0; }
    // The index in the block of the byte at the grid's cursor; nothing on a label or a "**".
    std::optional<std::size_t> CursorIndex(const TStringGrid& grid) const;
    // Moves both grids' cursors to a character grid cell of the last layout.
    void MoveCursorsTo(TGridCell cell);
    // A search for the last pattern from a position of the block, shown.
    std::string FindFrom(std::ptrdiff_t from, TSearchWay way);
    // Shows an action's note, where it has one.
    void ShowNote(const std::string& note);

    TFormSeat& Seat;
    TRemoteFactory NewRemote;
    // What the last Find looked for, which Find Next and Find Previous look for again, and the
    // answer that asked for it, which the next question opens with.
    std::optional<TSearchPattern> LastPattern;
    TFindAnswer LastFind;
};
