#include <windows.h>
#include <commdlg.h>
#include <windowsx.h>

#include <iterator>

#include <string>
#include <vector>

#include "form/BlockFileKinds.h"
#include "form/UnsavedEdits.h"
#include "form/WindowShortcuts.h"
#include "win32/Form1Win.h"
#include "win32/Latin1.h"
#include "win32/MessageBoxOver.h"
#include "win32/NumberDialog.h"

// The block's own actions in the Win32 window, beside the tabs' commands: the logic's saving and
// loading, going to an address, undoing and redoing byte edits, and copying bytes, as items of
// the grids' context menus and the window's shortcuts; and the system's dialogs for the
// questions that they ask.

namespace {

enum class TFileDialogMode { Save, Load };

// The common dialogs' list of types: each kind's entry and its pattern, as pairs of texts ended
// by an empty one. The patterns are those in the entry's parentheses, separated by ";".
std::wstring FileFilter()
{
    std::wstring filter;
    for (const TBlockFileKind& kind : WindowBlockFileKinds) {
        const std::wstring entry = WideFromLatin1(kind.Filter);
        const std::size_t open = entry.find(L'(');
        std::wstring patterns = entry.substr(open + 1, entry.find(L')') - open - 1);
        for (wchar_t& character : patterns)
            if (character == L' ')
                character = L';';
        filter += entry + L'\0' + patterns + L'\0';
    }
    return filter + L'\0';
}

std::optional<TChosenFile> ChooseBlockFile(HWND owner, TFileDialogMode mode)
{
    const std::wstring filter = FileFilter();
    std::wstring name(32768, L'\0');
    const bool save = mode == TFileDialogMode::Save;
    const std::wstring suffix = WideFromLatin1(WindowBlockFileKinds.front().Suffix);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = save ? L"Save block" : L"Load block";
    // Saving, a name without a suffix gets the chosen type's: the dialog puts the suffix of the
    // chosen type's first pattern in place of this default.
    dialog.lpstrDefExt = suffix.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR
                   | (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen)
        return std::nullopt;
    const std::wstring path(name.c_str());
    const std::size_t kind = dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= WindowBlockFileKinds.size()
                                 ? dialog.nFilterIndex - 1
                                 : 0;
    return TChosenFile{path, ToLatin1(path), WindowBlockFileKinds[kind].Format};
}

} // namespace

void TForm1Win::BuildQuestions()
{
    ChooseSaveFile = [this] { return ChooseBlockFile(Form1, TFileDialogMode::Save); };
    ChooseLoadFile = [this] { return ChooseBlockFile(Form1, TFileDialogMode::Load); };
    AskNumber = [this](const std::wstring& title, const std::wstring& prompt) {
        return AskNumberDialog(Form1, title, prompt);
    };
    AskSaveChanges = [this] {
        // Titled as the error display's boxes: with the program's name. The system's box with
        // three buttons, Yes, No and Cancel, bears the answers' words, as the Qt window's: a task
        // dialog of custom buttons would need the common controls' version 6, which these
        // programs do not load.
        const TBoxButton answers[] = {
            {IDYES, L"&" + WideFromLatin1(SaveAnswerWord(TSaveAnswer::Save))},
            {IDNO, L"&" + WideFromLatin1(SaveAnswerWord(TSaveAnswer::Discard))},
            {IDCANCEL, WideFromLatin1(SaveAnswerWord(TSaveAnswer::Cancel))},
        };
        const int answer = MessageBoxOver(Form1, WideFromLatin1(SaveChangesQuestion), Errors.Caption,
                                          MB_YESNOCANCEL | MB_ICONQUESTION, answers);
        return answer == IDYES ? TSaveAnswer::Save : answer == IDNO ? TSaveAnswer::Discard : TSaveAnswer::Cancel;
    };
}

namespace {

// The command of a shortcut's action.
int CommandOf(TBlockShortcut action)
{
    switch (action) {
    case TBlockShortcut::Save: return TForm1Win::IdSaveBlock;
    case TBlockShortcut::Load: return TForm1Win::IdLoadBlock;
    case TBlockShortcut::GoTo: return TForm1Win::IdGoToAddress;
    case TBlockShortcut::Undo: return TForm1Win::IdUndoEdit;
    case TBlockShortcut::Redo: return TForm1Win::IdRedoEdit;
    }
    return 0;
}

} // namespace

void TForm1Win::BuildAccelerators()
{
    std::vector<ACCEL> keys;
    for (const TWindowShortcut& shortcut : WindowShortcuts)
        keys.push_back({static_cast<BYTE>(FVIRTKEY | FCONTROL | (shortcut.Key.Shift ? FSHIFT : 0)),
                        static_cast<WORD>(shortcut.Key.Letter), static_cast<WORD>(CommandOf(shortcut.Action))});
    Accelerators = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

bool TForm1Win::ShortcutMayAct(const MSG& message) const
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return true;
    if (GetKeyState(VK_CONTROL) >= 0 || message.wParam < 'A' || message.wParam > 'Z')
        return true;
    const TControlKey key{static_cast<char>(message.wParam), GetKeyState(VK_SHIFT) < 0};
    // The key goes to the window with the focus. An EDIT that edits its own text takes EM_SETSEL;
    // the grids' editors take their keys to their grids and say nothing of it.
    const HWND focus = message.hwnd;
    const TShortcutFocus where{focus == TabSheetEdit || IsChild(TabSheetEdit, focus) != FALSE,
                               (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0};
    return ShortcutAction(key, where).has_value();
}

HMENU TForm1Win::GridMenu(HWND grid) const
{
    const bool hex = grid == StringGridHex;
    auto flags = [](bool offered) { return MF_STRING | (offered ? MF_ENABLED : MF_GRAYED); };
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, flags(HexEditState.Copy), hex ? IdHexCopyHex : IdASCCopyHex,
                hex ? L"Copy as hex\tCtrl+C" : L"Copy as hex");
    AppendMenuW(menu, flags(HexEditState.Copy), hex ? IdHexCopyText : IdASCCopyText,
                hex ? L"Copy as text" : L"Copy as text\tCtrl+C");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, flags(HexEditState.GoTo), IdGoToAddress, L"Go to address...\tCtrl+G");
    AppendMenuW(menu, flags(HexEditState.Undo), IdUndoEdit, L"Undo\tCtrl+Z");
    AppendMenuW(menu, flags(HexEditState.Redo), IdRedoEdit, L"Redo\tCtrl+Shift+Z");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendFileEntries(menu);
    return menu;
}

void TForm1Win::AppendFileEntries(HMENU menu)
{
    // Offered always, as Save and Load act on any tab.
    AppendMenuW(menu, MF_STRING, IdSaveBlock, L"Save block...\tCtrl+S");
    AppendMenuW(menu, MF_STRING, IdLoadBlock, L"Load block...\tCtrl+O");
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

void TForm1Win::BlockAction(int id)
{
    // Go to, Undo and Redo belong to the Hex Edit tab; the logic itself ignores what the tab
    // does not offer now.
    const bool onEditTab = CurrentPage() == TPage::Edit;
    switch (id) {
    case IdSaveBlock: Logic.SaveBlock(); break;
    case IdLoadBlock: Logic.LoadBlock(); break;
    case IdGoToAddress:
        if (onEditTab)
            Logic.GoToAddress();
        break;
    case IdUndoEdit:
        if (onEditTab)
            Logic.UndoEdit();
        break;
    case IdRedoEdit:
        if (onEditTab)
            Logic.RedoEdit();
        break;
    case IdHexCopyHex: Logic.CopyRange(Logic.HexGrid, TCopyForm::Hex); break;
    case IdHexCopyText: Logic.CopyRange(Logic.HexGrid, TCopyForm::Text); break;
    case IdASCCopyHex: Logic.CopyRange(Logic.CharGrid, TCopyForm::Hex); break;
    case IdASCCopyText: Logic.CopyRange(Logic.CharGrid, TCopyForm::Text); break;
    default: break;
    }
}
