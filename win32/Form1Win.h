#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "form/FormLayout.h"
#include "form/FormLogic.h"
#include "form/HexEditState.h"
#include "form/UnsavedEdits.h"
#include "form/WindowActions.h"
#include "form/WindowShortcuts.h"
#include "remote/Remote64.h"
#include "win32/Controls.h"
#include "win32/ErrorDisplay.h"
#include "win32/FormDialogs.h"
#include "win32/OwnedHandles.h"
#include "win32/StringGridWindow.h"

// The tool's one window on Windows, a Win32 window of the common controls: a tab control with
// the four tabs, the Print tab's two panels, labels, edits, buttons and the memo, built from the
// window's table of controls (form/FormLayout) as the Qt window is, with the same places,
// captions, tab order and start state. Every command
// runs to its end inside its button's handler on a connection of its own, made by the factory
// the window is given.
//
// The Win32 skin over the window's logic (TFormLogic): this class builds the controls, turns the
// window's messages into the logic's calls, and is the logic's seat itself (TFormSeat): the
// logic reaches its controls, its dialogs (TFormDialogs), the clipboard, the wait cursor and the
// error display through it. The wide API throughout; texts cross to Latin-1 in win32/Latin1
// alone.
class TForm1Win final : public TFormSeat {
public:
    // The window's one error display, for its own handlers and its grids' windows alike. Before
    // the logic, so that it outlives the logic and the grids' windows that use it.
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
        // The window's actions (WindowActions), from the shortcuts and the context menus, from
        // here on in the table's order.
        IdFirstAction = 1101,
    };
    // The command of one of the window's actions, and the action of a command.
    static int CommandOf(TWindowAction action);
    static std::optional<TWindowAction> ActionOf(int id);
    // The tabs in their order.
    enum class TPage { Print, Read, Edit, Text };

    // `built` runs once the window and its controls are made, before the logic's FormCreate:
    // tests make the construction fail there, after the window exists. A constructor that fails
    // leaves nothing behind: the window is destroyed, its handles freed.
    explicit TForm1Win(TRemoteFactory newRemote, const std::function<void(TForm1Win&)>& built = nullptr);
    ~TForm1Win() override = default;
    TForm1Win(const TForm1Win&) = delete;
    TForm1Win& operator=(const TForm1Win&) = delete;

    // ---- The window and its controls, under the Qt window's names ----
    // The window itself (Form1) is the last member: it goes first.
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
    HWND LabelInspector = nullptr;
    // The byte at the cursor of either grid, as the logic reads it (ByteAtCursor), one line each.
    HWND MemoInspector = nullptr;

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
    // The control of that name in the window's table (the form's name gives the window itself);
    // throws std::out_of_range where none has it.
    HWND Control(std::string_view name) const;

    // Called after each command, whether it succeeded or failed (the demo refreshes its view of
    // the target there).
    std::function<void()> OnCommandEnd;
    // Called once the window is gone (a program ends its message loop there).
    std::function<void()> OnDestroyed;

    // ---- The dialogs that the block's actions open: the system's, or those that a test gives,
    // which must outlive the window ----
    void SetDialogs(TFormDialogs& dialogs) { Dialogs = &dialogs; }

    // ---- The seat (TFormSeat) ----
    std::string EditText(TFormEdit edit) override;
    void SetMemoText(std::string_view text) override;
    void PutOnClipboard(std::string_view text) override;
    std::string ClipboardText() override;
    std::optional<TChosenFile> ChooseSaveFile() override;
    std::optional<TChosenFile> ChooseLoadFile() override;
    std::optional<std::string> AskNumber(std::string_view title, std::string_view prompt) override;
    TSaveAnswer AskSaveChanges() override;
    std::optional<TFindAnswer> AskFind(const TFindAnswer& last) override;
    void RunGuarded(const std::function<void()>& part) override;
    void ShowNote(std::string_view note) override;
    // The wait cursor from BeginBusy to EndBusy, nested.
    void BeginBusy() override;
    void EndBusy() override;
    void CommandEnded() override;
    void ShowHexEditState(const THexEditState& state) override;

    // What the Hex Edit tab offers now, as the logic last showed it.
    THexEditState HexEditState;

    // ---- The window's actions: the context menus and the window's shortcuts, from the table of
    // the window's actions (WindowActions) ----
    // The shortcuts of the actions that the window binds, each acting where its action belongs
    // (WindowShortcuts): an edit with the focus keeps its own editing keys. The message loop
    // translates them (RunMessageLoop), each key that ShortcutMayAct lets through.
    TOwnedAccelerators Accelerators;
    // Whether a message may go to the shortcuts: a key where its shortcut acts, or any other.
    bool ShortcutMayAct(const MSG& message) const;
    // A grid's context menu as it opens now, each entry greyed while the Hex Edit tab does not
    // offer it. The caller destroys it.
    HMENU GridMenu(HWND grid) const;
    // The memo's context menu as it opens now: its editing, each entry greyed while the memo has
    // nothing for it, then the block's entries. The caller destroys it.
    HMENU MemoMenu() const;

    bool Busy() const { return BusyDepth > 0; }

private:
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id);
    // The controls of the window's table (form/FormLayout), each made by its kind's maker with
    // the placing helpers of win32/Controls.
    void BuildControls();
    HWND MakeControl(HWND parent, const TControlLayout& layout);
    HWND MakeTabSheet(HWND pages, const TControlLayout& layout);
    HWND MakeMemo(HWND parent, const TControlLayout& layout);
    HWND MakeGrid(HWND parent, const TControlLayout& layout);
    // The fields above, each the control of its name.
    void FindControls();
    void ConnectControls();
    TPage StartPage() const;
    void FitSheets();
    // The layout, its font and the grids at another DPI (WM_DPICHANGED).
    void ScaleTo(int dpi);
    void BuildAccelerators();
    // A context menu's entries, from the table, greyed as the Hex Edit tab and the memo offer them.
    HMENU ContextMenu(TActionMenu items, const TTextEditState& text) const;
    void ShowGridMenu(HWND grid, LPARAM at);
    // The copy or paste key in a grid: the action that the table gives that grid's key.
    void GridKey(TShortcutKey key, TFocusGrid grid);
    // The inspector follows the grid that changed last, once the change is over: a message that
    // the window posts to itself once for a burst of changes.
    void FollowCursor(const TStringGrid& grid);
    void ShowByteReading();
    static constexpr UINT ReadingMessage = WM_APP + 1;
    const TStringGrid* ReadingGrid = nullptr;
    bool ReadingPending = false;
    void RunAction(TWindowAction action);
    // The key of a shortcut as the message loop sees it; nothing for a key of no shortcut's kind.
    static std::optional<TShortcutKey> ShortcutKeyOf(WPARAM key);
    // The memo's EDIT control opens the memo's own menu and hands every other message on to the
    // control's procedure.
    void SubclassMemo();
    void ShowMemoMenu(LPARAM at);
    // What the memo offers for its own editing now.
    TTextEditState MemoState() const;
    void RunMemoAction(TWindowAction action);

    TSystemDialogs SystemDialogs;
    TFormDialogs* Dialogs = &SystemDialogs;
    TOwnedFont Font;
    // Every control of the table by its name.
    std::map<std::string_view, HWND, std::less<>> Controls;
    TControlSubclass MemoSubclass;
    // The EDIT control keeps one step of undo, which undoes the last undo as well: this tells
    // which way it goes now, so that the memo's menu offers Undo or Redo.
    bool MemoUndone = false;
    // The control that had the focus when the window was last left.
    HWND FocusBeforeLeaving = nullptr;
    int BusyDepth = 0;
    HCURSOR CursorBeforeBusy = nullptr;

public:
    // The window: let go of and destroyed, so that no message reaches this object, whether the
    // object ends or its constructor fails once the window exists. Last, so that it goes first,
    // before the grids' windows, the logic, the accelerators and the font.
    TOwnedObjectWindow Form1;
};
