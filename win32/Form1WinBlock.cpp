#include <windows.h>
#include <windowsx.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "form/WindowShortcuts.h"
#include "win32/Form1Win.h"
#include "win32/Latin1.h"
#include "win32/WindowText.h"

// The window as the logic's seat, and the window's actions: the logic's saving and loading,
// going to an address, undoing and redoing byte edits, copying and pasting bytes, finding them
// and reading again, with the memo's own
// editing, as the entries of the context menus and the window's shortcuts that the table of the
// window's actions (WindowActions) lists.

// ---- The seat -----------------------------------------------------------------------------------

std::string TForm1Win::EditText(TFormEdit edit)
{
    HWND control = nullptr;
    switch (edit) {
    case TFormEdit::PrintX: control = EditPrintX; break;
    case TFormEdit::PrintY: control = EditPrintY; break;
    case TFormEdit::PrintString: control = EditPrintString; break;
    case TFormEdit::Fill: control = EditFill; break;
    case TFormEdit::ReadAddress: control = EditReadAddress; break;
    case TFormEdit::ReadLength: control = EditReadLength; break;
    }
    return ToLatin1(WindowText(control));
}

void TForm1Win::SetMemoText(std::string_view text)
{
    SetWindowTextW(MemoAsc, WideFromLatin1(text).c_str());
}

void TForm1Win::PutOnClipboard(std::string_view text)
{
    const std::wstring wide = WideFromLatin1(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        throw std::runtime_error("Out of memory");
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(Form1)) {
        GlobalFree(memory);
        throw std::runtime_error("The clipboard is in use");
    }
    EmptyClipboard();
    // The clipboard owns the memory once it has taken it.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
        GlobalFree(memory);
    CloseClipboard();
}

std::string TForm1Win::ClipboardText()
{
    return ToLatin1(::ClipboardText(Form1));
}

std::optional<TChosenFile> TForm1Win::ChooseSaveFile()
{
    return Dialogs->ChooseSaveFile(Form1);
}

std::optional<TChosenFile> TForm1Win::ChooseLoadFile()
{
    return Dialogs->ChooseLoadFile(Form1);
}

std::optional<std::string> TForm1Win::AskNumber(std::string_view title, std::string_view prompt)
{
    const auto text = Dialogs->AskNumber(Form1, WideFromLatin1(title), WideFromLatin1(prompt));
    if (!text)
        return std::nullopt;
    return ToLatin1(*text);
}

TSaveAnswer TForm1Win::AskSaveChanges()
{
    // Titled as the error display's boxes: with the program's name.
    return Dialogs->AskSaveChanges(Form1, Errors.Caption);
}

std::optional<TFindAnswer> TForm1Win::AskFind(const TFindAnswer& last)
{
    return Dialogs->AskFind(Form1, last);
}

void TForm1Win::RunGuarded(const std::function<void()>& part)
{
    Errors.Run(part);
}

void TForm1Win::ShowNote(std::string_view note)
{
    Errors.ReportNote(std::string(note));
}

void TForm1Win::CommandEnded()
{
    if (OnCommandEnd)
        OnCommandEnd();
}

void TForm1Win::ShowHexEditState(const THexEditState& state)
{
    // The menus take their entries' states from here as they open.
    HexEditState = state;
    const TGridShade shade = state.GridsDimmed ? TGridShade::Dimmed : TGridShade::Normal;
    for (TStringGridWindow* grid : {StringGridHexWindow.get(), StringGridASCWindow.get()})
        if (grid != nullptr)
            grid->SetShade(shade);
}

// ---- The window's actions -----------------------------------------------------------------------

int TForm1Win::CommandOf(TWindowAction action)
{
    for (std::size_t i = 0; i < std::size(WindowActions); ++i)
        if (WindowActions[i].Action == action)
            return IdFirstAction + static_cast<int>(i);
    return 0;
}

std::optional<TWindowAction> TForm1Win::ActionOf(int id)
{
    const int index = id - IdFirstAction;
    if (index < 0 || index >= static_cast<int>(std::size(WindowActions)))
        return std::nullopt;
    return WindowActions[index].Action;
}

std::optional<TShortcutKey> TForm1Win::ShortcutKeyOf(WPARAM key)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (key >= VK_F1 && key < VK_F1 + LastFunctionKey)
        return FunctionKey(static_cast<int>(key - VK_F1) + 1, ctrl, shift);
    if (ctrl && key >= 'A' && key <= 'Z')
        return CtrlKey(static_cast<char>(key), shift);
    return std::nullopt;
}

void TForm1Win::BuildAccelerators()
{
    std::vector<ACCEL> keys;
    for (const TWindowActionEntry& entry : WindowActions) {
        // A grid's own keys reach it through the grid's window (GridKey), and a text edit's are
        // its own.
        if (!WindowBindsKeys(entry) || entry.Place == TActionPlace::HexGrid || entry.Place == TActionPlace::CharGrid)
            continue;
        for (const TShortcutKey key : ShortcutsOf(entry)) {
            const auto flags = static_cast<BYTE>(FVIRTKEY | (key.Ctrl ? FCONTROL : 0) | (key.Shift ? FSHIFT : 0));
            const auto code = static_cast<WORD>(key.Function != 0 ? VK_F1 + key.Function - 1 : key.Letter);
            keys.push_back({flags, code, static_cast<WORD>(CommandOf(entry.Action))});
        }
    }
    Accelerators = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

bool TForm1Win::ShortcutMayAct(const MSG& message) const
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return true;
    const auto key = ShortcutKeyOf(message.wParam);
    if (!key)
        return true;
    // The key goes to the window with the focus. An EDIT that edits its own text takes EM_SETSEL;
    // the grids' editors take their keys to their grids and say nothing of it.
    const HWND focus = message.hwnd;
    const TShortcutFocus where{focus == TabSheetEdit || IsChild(TabSheetEdit, focus) != FALSE,
                               (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0};
    return ShortcutAction(*key, where).has_value();
}

HMENU TForm1Win::ContextMenu(TActionMenu items, const TTextEditState& text) const
{
    HMENU menu = CreatePopupMenu();
    for (const TMenuItem& item : MenuItems(items)) {
        if (item.Entry == nullptr) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const TWindowActionEntry& entry = *item.Entry;
        std::wstring caption = WideFromLatin1(entry.Caption);
        // The key that the window binds, as its menus show it; a control's own keys go unshown.
        if (WindowBindsKeys(entry) && !ShortcutsOf(entry).empty())
            caption += L'\t' + WideFromLatin1(KeyText(ShortcutsOf(entry).front()).data());
        const bool enabled = ActionEnabled(entry, HexEditState, text);
        AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), CommandOf(entry.Action), caption.c_str());
    }
    return menu;
}

HMENU TForm1Win::GridMenu(HWND grid) const
{
    return ContextMenu(grid == StringGridHex ? HexGridMenu : CharGridMenu, {});
}

void TForm1Win::ShowGridMenu(HWND grid, LPARAM at)
{
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    // From the keyboard (Shift+F10, the menu key) the menu opens at the grid's corner.
    if (point.x == -1 && point.y == -1) {
        point = {0, 0};
        ClientToScreen(grid, &point);
    }
    HMENU menu = GridMenu(grid);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, Form1, nullptr);
    DestroyMenu(menu);
}

void TForm1Win::GridKey(TShortcutKey key, TFocusGrid grid)
{
    if (const auto action = ShortcutAction(key, {true, false, grid}))
        Command(CommandOf(*action));
}

void TForm1Win::RunAction(TWindowAction action)
{
    const TWindowActionEntry& entry = WindowActionEntry(action);
    if (entry.Place == TActionPlace::TextEdit) {
        RunMemoAction(action);
        return;
    }
    // The Hex Edit tab's actions act on that tab alone; the logic itself ignores what the tab
    // does not offer now.
    if (entry.Place == TActionPlace::HexEditTab && CurrentPage() != TPage::Edit)
        return;
    Logic.RunAction(action);
}
