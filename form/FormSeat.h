#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "form/FindQuestion.h"
#include "form/HexEditState.h"
#include "form/UnsavedEdits.h"
#include "memblock/BlockFile.h"

// The seat: everything that the window's logic (TFormLogic) asks of a window, and the only way in
// which it reaches one. A skin (the Qt window, the Win32 window, a test's recorder) builds its
// controls, turns its events into the logic's calls and implements this interface over its
// controls and dialogs; the logic knows no toolkit.
//
// Texts cross here as the system's 8-bit texts, Latin-1: one byte per character. Each skin does
// that crossing in one place of its own (for Qt ui/Latin1), so that a text read from an edit
// has already been crossed when it arrives, and a text handed to the skin is crossed back by it.
//
// Every call comes from the window's one thread, inside a handler that the skin runs. A call
// may throw; the failure then ends the handler as any other and goes to the error display.

// The single-line edits whose texts the commands read.
enum class TFormEdit { PrintX, PrintY, PrintString, Fill, ReadAddress, ReadLength };

// A block file that the user chose to save to or load from.
struct TChosenFile {
    // The file as the system names it, for files/WholeFile: on Linux the bytes of its name (the Qt
    // skin gives QFile::encodeName of the dialog's path), on Windows its wide characters (the
    // Win32 skin gives the common dialog's wide path as it is).
    std::filesystem::path Path;
    // The file's name as the messages show it, already crossed to Latin-1.
    std::string ShownName;
    TBlockFileFormat Format = TBlockFileFormat::IntelHex;
};

class TFormSeat {
public:
    virtual ~TFormSeat() = default;

    // ---- Texts ----
    // The whole current text of an edit.
    virtual std::string EditText(TFormEdit edit) = 0;
    // Replaces the whole text of the memo ("MemoAsc") with one line, which the memo wraps to
    // its width.
    virtual void SetMemoText(std::string_view text) = 0;
    // Puts a text on the system's clipboard.
    virtual void PutOnClipboard(std::string_view text) = 0;
    // The text on the system's clipboard; empty where it holds none.
    virtual std::string ClipboardText() = 0;

    // ---- Questions; each gives nothing when the user cancels ----
    // A file to save the block to; a dialog that lists the formats of form/BlockFileKinds.h and
    // gives a name without a suffix the chosen format's.
    virtual std::optional<TChosenFile> ChooseSaveFile() = 0;
    // An existing file to load the block from, in the format chosen in the same list.
    virtual std::optional<TChosenFile> ChooseLoadFile() = 0;
    // A number in the window's rules (decimal, or hexadecimal after "$"), asked under a title
    // with a prompt; the text typed, converted by the logic.
    virtual std::optional<std::string> AskNumber(std::string_view title, std::string_view prompt) = 0;
    // Whether to save an edited block before it is given up (before the window closes, and
    // before a read or a load replaces it): a box titled with the program's name, with the
    // answers Save, Discard and Cancel. Closing the box without an answer is Cancel.
    virtual TSaveAnswer AskSaveChanges() = 0;
    // What to find (FindBox): a small dialog of its fields, which open with the last answer.
    virtual std::optional<TFindAnswer> AskFind(const TFindAnswer& last) = 0;

    // ---- Running a command ----
    // Runs one part of a command inside the skin's error display, as a handler of an event:
    // a failure of `part` ends only that part and is shown as a failure of any other handler
    // is (the message and a full stop, in a box with the program's name as caption). It returns
    // once the part has run or failed.
    virtual void RunGuarded(const std::function<void()>& part) = 0;
    // A note beside what an action did (a search that went on from the block's other end, the
    // bytes of a paste that did not fit), shown as the error display shows a failure, in the
    // same box, once the handler has ended. The note ends with its full stop.
    virtual void ShowNote(std::string_view note) = 0;
    // The busy pointer, from BeginBusy to EndBusy; the logic pairs them, also when the command
    // between them fails.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // A command of the tabs has ended, failed or not (the demo refreshes its view of the target
    // there).
    virtual void CommandEnded() = 0;

    // ---- What the block allows ----
    // Shows what the Hex Edit tab offers now: the copies, the pastes, Go to, Undo, Redo and the
    // searches enabled or greyed, and both grids drawn dimmed (with EarlierBlockNote for those who ask why) or as
    // usual. Whether the grids take typing the logic sets on the grids itself.
    virtual void ShowHexEditState(const THexEditState& state) = 0;
};
