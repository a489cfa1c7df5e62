#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "form/FormLogic.h"
#include "form/HexEditState.h"
#include "form/UnsavedEdits.h"
#include "remote/Remote64.h"
#include "win32/Controls.h"
#include "win32/ErrorDisplay.h"
#include "win32/Form1WinSeat.h"
#include "win32/StringGridWindow.h"

// The tool's one window on Windows, a Win32 window of the common controls: a tab control with
// the four tabs, the Print tab's two panels, labels, edits, buttons and the memo, laid out in
// pixels as the Qt window is, with the same captions, tab order and start state. Every command
// runs to its end inside its button's handler on a connection of its own, made by the factory
// the window is given.
//
// The Win32 skin over the window's logic (TFormLogic): this class builds the controls, turns the
// window's messages into the logic's calls and shows what the logic sets through its seat
// (TForm1WinSeat). The wide API throughout; texts cross to Latin-1 in win32/Latin1 alone.
class TForm1Win {
    // First, so that the seat and the error display outlive the logic that uses them.
    TForm1WinSeat Seat{*this};

public:
    TErrorDisplay Errors;

private:
    TFormLogic Logic;

public:
    // The controls' identifiers: the commands that reach the window as WM_COMMAND.
    enum TCommandId : int {
        IdButtonPrintPrint = 1001,
        IdButtonPrintFill,
        IdButtonReadRead,
        IdButton2,
        IdButtonAscAsc,
        IdPageControl1,
        // The block's actions, from the shortcuts and the grids' context menus.
        IdSaveBlock = 1101,
        IdLoadBlock,
        IdGoToAddress,
        IdUndoEdit,
        IdRedoEdit,
        IdHexCopyHex,
        IdHexCopyText,
        IdASCCopyHex,
        IdASCCopyText,
        // The memo's own editing, from its context menu.
        IdMemoUndo = 1201,
        IdMemoCut,
        IdMemoCopy,
        IdMemoPaste,
        IdMemoDelete,
        IdMemoSelectAll,
    };
    // The tabs in their order.
    enum class TPage { Print, Read, Edit, Text };

    // `built` runs once the window and its controls are made, before the logic's FormCreate:
    // tests make the construction fail there, after the window exists. A constructor that fails
    // leaves nothing behind: the window is destroyed, its handles freed.
    explicit TForm1Win(TRemoteFactory newRemote, const std::function<void(TForm1Win&)>& built = nullptr);
    ~TForm1Win() = default;
    TForm1Win(const TForm1Win&) = delete;
    TForm1Win& operator=(const TForm1Win&) = delete;

    // ---- The window and its controls, under the Qt window's names ----
    HWND Form1 = nullptr;
    HWND PageControl1 = nullptr;
    HWND TabSheetPrint = nullptr;
    HWND TabSheetRead = nullptr;
    HWND TabSheetEdit = nullptr;
    HWND TabSheetText = nullptr;

    HWND Panel1 = nullptr;
    HWND Label1 = nullptr;
    HWND EditPrintX = nullptr;
    HWND Label2 = nullptr;
    HWND EditPrintY = nullptr;
    HWND EditPrintString = nullptr;
    HWND ButtonPrintPrint = nullptr;
    HWND Panel2 = nullptr;
    HWND ButtonPrintFill = nullptr;
    HWND Label3 = nullptr;
    HWND EditFill = nullptr;

    HWND Label4 = nullptr;
    HWND Label5 = nullptr;
    HWND ButtonReadRead = nullptr;
    HWND EditReadAddress = nullptr;
    HWND EditReadLength = nullptr;

    HWND PanelEditHex = nullptr;
    // The grids' windows over the logic's two grids (HexGrid and CharGrid), and their handles.
    // Declared after the logic, so that they go first: a view writes into its grid up to its end.
    std::unique_ptr<TStringGridWindow> StringGridHexWindow;
    std::unique_ptr<TStringGridWindow> StringGridASCWindow;
    HWND StringGridHex = nullptr;
    HWND StringGridASC = nullptr;
    HWND Button2 = nullptr;

    HWND MemoAsc = nullptr;
    HWND ButtonAscAsc = nullptr;

    // The logic with the window's state: the block, the guard and the grids' models.
    TFormLogic& FormLogic() { return Logic; }

    // Shows a tab as a click on it does. A control that it hides gives the focus to the shown
    // tab's first control.
    void ShowPage(TPage page);
    TPage CurrentPage() const;
    // The first control that Tab reaches on the shown tab, which the focus reaches first.
    HWND FirstControl() const;

    // Called after each command, whether it succeeded or failed (the demo refreshes its view of
    // the target there).
    std::function<void()> OnCommandEnd;
    // Called once the window is gone (a program ends its message loop there).
    std::function<void()> OnDestroyed;

    // ---- The questions that the block's actions ask: the system's dialogs, replaced in tests ----
    // Each gives nothing when the user cancels.
    std::function<std::optional<TChosenFile>()> ChooseSaveFile;
    std::function<std::optional<TChosenFile>()> ChooseLoadFile;
    std::function<std::optional<std::wstring>(const std::wstring& title, const std::wstring& prompt)> AskNumber;
    std::function<TSaveAnswer()> AskSaveChanges;

    // What the Hex Edit tab offers now, as the logic last showed it.
    THexEditState HexEditState;

    // ---- The block's actions: the grids' context menus and the window's shortcuts ----
    // Save (Ctrl+S) and Load (Ctrl+O) act anywhere in the window; Go to address (Ctrl+G), Undo
    // (Ctrl+Z) and Redo (Ctrl+Shift+Z, Ctrl+Y) while the focus is on the Hex Edit tab; an edit
    // with the focus keeps its own editing keys (WindowShortcuts). The message loop translates
    // them (RunMessageLoop), each key that ShortcutMayAct lets through.
    HACCEL Accelerators = nullptr;
    // Whether a message may go to the shortcuts: a key where its shortcut acts, or any other.
    bool ShortcutMayAct(const MSG& message) const;
    // A grid's context menu as it opens now: its pair of copies, Go to, Undo and Redo, then Save
    // and Load, each greyed while the Hex Edit tab does not offer it. The caller destroys it.
    HMENU GridMenu(HWND grid) const;
    // The memo's context menu as it opens now: its editing (Undo, Cut, Copy, Paste, Delete, Select
    // All, each greyed while the memo has nothing for it), then Save and Load as in the grids'
    // menus. The caller destroys it.
    HMENU MemoMenu() const;

    // The wait cursor from BeginBusy to EndBusy, nested.
    void BeginBusy();
    void EndBusy();
    bool Busy() const { return BusyDepth > 0; }

private:
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id);
    void BuildPrintTab();
    void BuildReadTab();
    void BuildEditTab();
    void BuildTextTab();
    HWND AddTabSheet(TPage page, const wchar_t* caption);
    void FitSheets();
    // The layout, its font and the grids at another DPI (WM_DPICHANGED).
    void ScaleTo(int dpi);
    void BuildQuestions();
    void BuildAccelerators();
    void ShowGridMenu(HWND grid, LPARAM at);
    void BlockAction(int id);
    // The block's Save and Load, at the end of a context menu.
    static void AppendFileEntries(HMENU menu);
    // The memo's EDIT control opens the memo's own menu and hands every other message on to the
    // control's procedure.
    void SubclassMemo();
    void ShowMemoMenu(LPARAM at);
    void MemoAction(int id);

    HFONT Font = nullptr;
    TControlSubclass MemoSubclass;
    // The control that had the focus when the window was last left.
    HWND FocusBeforeLeaving = nullptr;
    int BusyDepth = 0;
    HCURSOR CursorBeforeBusy = nullptr;

    // Lets go of the window and destroys it, so that no message reaches this object, and then
    // frees the accelerator table and the font, whether the object ends or its constructor fails
    // once they exist. Last, so that it goes first, before the grids' windows and the logic.
    class THandleKeeper {
    public:
        explicit THandleKeeper(TForm1Win& form) : Form(form) {}
        ~THandleKeeper();
        THandleKeeper(const THandleKeeper&) = delete;
        THandleKeeper& operator=(const THandleKeeper&) = delete;

    private:
        TForm1Win& Form;
    };
    THandleKeeper Handles{*this};
};
