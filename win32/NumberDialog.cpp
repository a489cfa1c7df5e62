#include "win32/NumberDialog.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "win32/Latin1.h"
#include "win32/WindowText.h"

// The dialog is built from a template in memory (no resource file): a DLGTEMPLATE, its title and
// font, then each item's DLGITEMTEMPLATE on a DWORD boundary with its class and its text.

namespace {

// The predefined classes, as a template names them.
enum class TItemClass : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082 };

class TDialogTemplate {
public:
    TDialogTemplate(const std::wstring& title, short width, short height)
    {
        DLGTEMPLATE dialog{};
        dialog.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        dialog.cx = width;
        dialog.cy = height;
        Add(&dialog, sizeof dialog);
        CountAt = offsetof(DLGTEMPLATE, cdit) / sizeof(WORD);
        Words.push_back(0); // no menu
        Words.push_back(0); // the dialog's own class
        Text(title);
        Words.push_back(8); // points
        Text(L"MS Shell Dlg");
    }

    void Item(TItemClass itemClass, int id, const std::wstring& text, DWORD style, short x, short y, short width,
              short height)
    {
        if (Words.size() % 2 != 0)
            Words.push_back(0);
        DLGITEMTEMPLATE item{};
        item.style = WS_CHILD | WS_VISIBLE | style;
        item.x = x;
        item.y = y;
        item.cx = width;
        item.cy = height;
        item.id = static_cast<WORD>(id);
        Add(&item, sizeof item);
        Words.push_back(0xFFFF);
        Words.push_back(static_cast<WORD>(itemClass));
        Text(text);
        Words.push_back(0); // no creation data
        ++Words[CountAt];
    }

    const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(Words.data()); }

private:
    void Add(const void* data, std::size_t bytes)
    {
        const std::size_t at = Words.size();
        Words.resize(at + (bytes + 1) / sizeof(WORD));
        std::memcpy(Words.data() + at, data, bytes);
    }
    void Text(const std::wstring& text)
    {
        Words.insert(Words.end(), text.begin(), text.end());
        Words.push_back(0);
    }

    // WORDs keep the template WORD-aligned; the vector's storage is aligned for DWORDs as well.
    std::vector<WORD> Words;
    std::size_t CountAt = 0;
};

struct TAnswer {
    std::wstring Text;
};

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE; // the focus to the first item that takes it: the edit
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            reinterpret_cast<TAnswer*>(GetWindowLongPtrW(dialog, DWLP_USER))->Text =
                WindowText(GetDlgItem(dialog, NumberDialogEdit));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// Find's question: the answer it opens with, and the one it gives on OK.
struct TFindExchange {
    TFindAnswer Answer;
};

void FollowFindKind(HWND dialog)
{
    // The case matters for a text alone.
    EnableWindow(GetDlgItem(dialog, FindDialogCase), IsDlgButtonChecked(dialog, FindDialogText) == BST_CHECKED);
}

INT_PTR CALLBACK FindDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const TFindAnswer& last = reinterpret_cast<TFindExchange*>(lParam)->Answer;
        SetDlgItemTextW(dialog, FindDialogEdit, WideFromLatin1(last.Text).c_str());
        CheckRadioButton(dialog, FindDialogHex, FindDialogText,
                         last.Kind == TFindKind::HexBytes ? FindDialogHex : FindDialogText);
        CheckDlgButton(dialog, FindDialogCase, last.MatchCase ? BST_CHECKED : BST_UNCHECKED);
        FollowFindKind(dialog);
        SendDlgItemMessageW(dialog, FindDialogEdit, EM_SETSEL, 0, -1);
        return TRUE; // the focus to the first item that takes it: the edit
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case FindDialogHex:
        case FindDialogText: FollowFindKind(dialog); return TRUE;
        case IDOK: {
            TFindAnswer& answer = reinterpret_cast<TFindExchange*>(GetWindowLongPtrW(dialog, DWLP_USER))->Answer;
            answer.Text = ToLatin1(WindowText(GetDlgItem(dialog, FindDialogEdit)));
            answer.Kind = IsDlgButtonChecked(dialog, FindDialogHex) == BST_CHECKED ? TFindKind::HexBytes
                                                                                  : TFindKind::Text;
            answer.MatchCase = IsDlgButtonChecked(dialog, FindDialogCase) == BST_CHECKED;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

std::optional<TFindAnswer> AskFindDialog(HWND owner, const TFindAnswer& last)
{
    const TFindQuestion& question = FindBox;
    // In dialog units, as the number's dialog.
    TDialogTemplate dialog(WideFromLatin1(question.Title), 232, 84);
    dialog.Item(TItemClass::Static, FindDialogPrompt, WideFromLatin1(question.Prompt), SS_LEFT | SS_NOPREFIX, 7, 7,
                218, 10);
    dialog.Item(TItemClass::Edit, FindDialogEdit, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 218, 12);
    dialog.Item(TItemClass::Button, FindDialogHex, WideFromLatin1(question.HexChoice),
                WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 7, 40, 60, 10);
    dialog.Item(TItemClass::Button, FindDialogText, WideFromLatin1(question.TextChoice), BS_AUTORADIOBUTTON, 72, 40,
                50, 10);
    dialog.Item(TItemClass::Button, FindDialogCase, WideFromLatin1(question.CaseChoice),
                WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 130, 40, 80, 10);
    dialog.Item(TItemClass::Button, IDOK, L"OK", WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 121, 63, 50, 14);
    dialog.Item(TItemClass::Button, IDCANCEL, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, 175, 63, 50, 14);
    TFindExchange exchange{last};
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Data(), owner,
                                                   FindDialogProcedure, reinterpret_cast<LPARAM>(&exchange));
    if (result == -1)
        throw std::runtime_error("The dialog of Find could not be opened");
    if (result != IDOK)
        return std::nullopt;
    return exchange.Answer;
}

std::optional<std::wstring> AskNumberDialog(HWND owner, const std::wstring& title, const std::wstring& prompt)
{
    // In dialog units; the prompt has room for two lines.
    TDialogTemplate dialog(title, 232, 70);
    dialog.Item(TItemClass::Static, NumberDialogPrompt, prompt, SS_LEFT | SS_NOPREFIX, 7, 7, 218, 18);
    dialog.Item(TItemClass::Edit, NumberDialogEdit, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 28, 218, 12);
    dialog.Item(TItemClass::Button, IDOK, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 121, 49, 50, 14);
    dialog.Item(TItemClass::Button, IDCANCEL, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, 175, 49, 50, 14);
    TAnswer answer;
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Data(), owner, DialogProcedure,
                                                   reinterpret_cast<LPARAM>(&answer));
    if (result == -1)
        throw std::runtime_error("The dialog for a number could not be opened");
    if (result != IDOK)
        return std::nullopt;
    return answer.Text;
}
