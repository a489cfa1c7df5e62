#include <windows.h>
#include <windowsx.h>

#include "win32/Form1Win.h"

// The memo's context menu, our own in place of the EDIT control's, from the table of the
// window's actions: the control's editing, as the control's state allows it, Redo among it, and
// the block's Save and Load, as in the grids' menus; and Tab, which walks on from the memo. The control is subclassed (TControlSubclass), so that its
// messages find this window.

void TForm1Win::SubclassMemo()
{
    MemoSubclass.Attach(MemoAsc, [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CONTEXTMENU) {
            ShowMemoMenu(lParam);
            return 0;
        }
        if (message == WM_CHAR && (wParam == 0x1A || wParam == 0x19)) {
            // Ctrl+Z undoes and Ctrl+Shift+Z or Ctrl+Y redoes, as the memo's menu does: the
            // control's own Ctrl+Z would undo its undo unseen.
            const bool redo = wParam == 0x19 || GetKeyState(VK_SHIFT) < 0;
            RunMemoAction(redo ? TWindowAction::TextRedo : TWindowAction::TextUndo);
            return 0;
        }
        // Any other change of the text makes a new step to undo.
        if (message == WM_CHAR || message == WM_PASTE || message == WM_CUT || message == WM_CLEAR
            || message == WM_SETTEXT || (message == WM_KEYDOWN && wParam == VK_DELETE))
            MemoUndone = false;
        if (message == WM_GETDLGCODE) {
            // Tab and Shift+Tab walk on from the memo, as from every other control, rather than
            // type a tab into it: the EDIT control would want all keys. Enter stays the memo's.
            const auto* key = reinterpret_cast<const MSG*>(lParam);
            const LRESULT code = MemoSubclass.CallOwn(message, wParam, lParam);
            const bool tab = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB;
            return tab ? code & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE) : code;
        }
        return MemoSubclass.CallOwn(message, wParam, lParam);
    });
}

TTextEditState TForm1Win::MemoState() const
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(MemoAsc, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool editable = (GetWindowLongPtrW(MemoAsc, GWL_STYLE) & ES_READONLY) == 0;
    const bool step = SendMessageW(MemoAsc, EM_CANUNDO, 0, 0) != 0;
    return {editable,
            step && !MemoUndone,
            step && MemoUndone,
            start != end,
            IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE,
            GetWindowTextLengthW(MemoAsc) > 0};
}

HMENU TForm1Win::MemoMenu() const
{
    return ContextMenu(TActionMenu::MemoMenu, MemoState());
}

void TForm1Win::ShowMemoMenu(LPARAM at)
{
    // As the control's own menu: the memo takes the focus, so that its selection shows.
    if (GetFocus() != MemoAsc)
        SetFocus(MemoAsc);
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    // From the keyboard (Shift+F10, the menu key) the menu opens at the caret.
    if (point.x == -1 && point.y == -1) {
        if (!GetCaretPos(&point))
            point = {0, 0};
        ClientToScreen(MemoAsc, &point);
    }
    HMENU menu = MemoMenu();
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, 0, Form1, nullptr));
    DestroyMenu(menu);
    if (chosen != 0)
        Command(chosen);
}

void TForm1Win::RunMemoAction(TWindowAction action)
{
    const TTextEditState memo = MemoState();
    switch (action) {
    case TWindowAction::TextUndo:
    case TWindowAction::TextRedo:
        // The control's one step goes back and forth; each way only where it leads.
        if ((action == TWindowAction::TextUndo ? memo.CanUndo : memo.CanRedo)
            && SendMessageW(MemoAsc, EM_UNDO, 0, 0) != 0)
            MemoUndone = action == TWindowAction::TextUndo;
        break;
    case TWindowAction::TextCut: SendMessageW(MemoAsc, WM_CUT, 0, 0); break;
    case TWindowAction::TextCopy: SendMessageW(MemoAsc, WM_COPY, 0, 0); break;
    case TWindowAction::TextPaste: SendMessageW(MemoAsc, WM_PASTE, 0, 0); break;
    case TWindowAction::TextDelete: SendMessageW(MemoAsc, WM_CLEAR, 0, 0); break;
    case TWindowAction::TextSelectAll: SendMessageW(MemoAsc, EM_SETSEL, 0, -1); break;
    default: break;
    }
}
