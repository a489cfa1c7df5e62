#include <windows.h>
#include <windowsx.h>

#include "win32/Form1Win.h"

// The memo's context menu, our own in place of the EDIT control's: the control's editing, as
// the control's state allows it, and the block's Save and Load, as in the grids' menus; and Tab,
// which walks on from the memo. The control is subclassed (TControlSubclass), so that its
// messages find this window.

void TForm1Win::SubclassMemo()
{
    MemoSubclass.Attach(MemoAsc, [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CONTEXTMENU) {
            ShowMemoMenu(lParam);
            return 0;
        }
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

HMENU TForm1Win::MemoMenu() const
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(MemoAsc, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selected = start != end;
    const bool editable = (GetWindowLongPtrW(MemoAsc, GWL_STYLE) & ES_READONLY) == 0;
    const bool canUndo = editable && SendMessageW(MemoAsc, EM_CANUNDO, 0, 0) != 0;
    const bool canPaste = editable && IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    const bool holdsText = GetWindowTextLengthW(MemoAsc) > 0;
    auto flags = [](bool offered) { return MF_STRING | (offered ? MF_ENABLED : MF_GRAYED); };
    // The editing entries are captioned as the control's own menu captions them: without
    // shortcuts, as the control's keys are its own.
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, flags(canUndo), IdMemoUndo, L"&Undo");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, flags(editable && selected), IdMemoCut, L"Cu&t");
    AppendMenuW(menu, flags(selected), IdMemoCopy, L"&Copy");
    AppendMenuW(menu, flags(canPaste), IdMemoPaste, L"&Paste");
    AppendMenuW(menu, flags(editable && selected), IdMemoDelete, L"&Delete");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, flags(holdsText), IdMemoSelectAll, L"Select &All");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendFileEntries(menu);
    return menu;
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

void TForm1Win::MemoAction(int id)
{
    switch (id) {
    case IdMemoUndo: SendMessageW(MemoAsc, EM_UNDO, 0, 0); break;
    case IdMemoCut: SendMessageW(MemoAsc, WM_CUT, 0, 0); break;
    case IdMemoCopy: SendMessageW(MemoAsc, WM_COPY, 0, 0); break;
    case IdMemoPaste: SendMessageW(MemoAsc, WM_PASTE, 0, 0); break;
    case IdMemoDelete: SendMessageW(MemoAsc, WM_CLEAR, 0, 0); break;
    case IdMemoSelectAll: SendMessageW(MemoAsc, EM_SETSEL, 0, -1); break;
    default: break;
    }
}
