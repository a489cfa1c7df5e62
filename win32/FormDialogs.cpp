#include "win32/FormDialogs.h"

#include <commdlg.h>

#include <vector>

#include "form/BlockFileKinds.h"
#include "win32/Latin1.h"
#include "win32/MessageBoxOver.h"
#include "win32/NumberDialog.h"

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
    const std::wstring title = WideFromLatin1(save ? SaveBlockTitle : LoadBlockTitle);
    dialog.lpstrTitle = title.c_str();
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

std::optional<TChosenFile> TSystemDialogs::ChooseSaveFile(HWND owner)
{
    return ChooseBlockFile(owner, TFileDialogMode::Save);
}

std::optional<TChosenFile> TSystemDialogs::ChooseLoadFile(HWND owner)
{
    return ChooseBlockFile(owner, TFileDialogMode::Load);
}

std::optional<std::wstring> TSystemDialogs::AskNumber(HWND owner, const std::wstring& title, const std::wstring& prompt)
{
    return AskNumberDialog(owner, title, prompt);
}

std::optional<TFindAnswer> TSystemDialogs::AskFind(HWND owner, const TFindAnswer& last)
{
    return AskFindDialog(owner, last);
}

TSaveAnswer TSystemDialogs::AskSaveChanges(HWND owner, const std::wstring& caption)
{
    // The system's box of three buttons, its first the default, renamed to the answers' words as
    // it opens (MessageBoxOver); closing it gives its last, IDCANCEL, which the question's answer
    // on closing is. A task dialog of buttons of its own would need the common controls'
    // version 6.
    const TWindowQuestion& question = SaveChangesBox;
    constexpr int slots[] = {IDYES, IDNO, IDCANCEL};
    std::vector<TBoxButton> buttons;
    for (std::size_t i = 0; i < question.Answers.size(); ++i) {
        const TQuestionAnswer& answer = question.Answers[i];
        buttons.push_back({slots[i], (answer.AccessKey ? L"&" : L"") + WideFromLatin1(answer.Word)});
    }
    const int chosen = MessageBoxOver(owner, WideFromLatin1(question.Text), caption,
                                      MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1, buttons);
    for (std::size_t i = 0; i < question.Answers.size(); ++i)
        if (chosen == slots[i])
            return question.Answers[i].Answer;
    return question.OnClose;
}
