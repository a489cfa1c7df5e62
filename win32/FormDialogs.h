#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "form/FormSeat.h"
#include "form/UnsavedEdits.h"

// The dialogs that the Win32 window's actions open, each over the window (`owner`): the one way
// in which the window reaches them, so that tests answer them in place of a user. Each gives
// nothing when the user cancels.
class TFormDialogs {
public:
    virtual ~TFormDialogs() = default;

    // A block file to save to or load from: the common dialog with the formats of
    // form/BlockFileKinds.h.
    virtual std::optional<TChosenFile> ChooseSaveFile(HWND owner) = 0;
    virtual std::optional<TChosenFile> ChooseLoadFile(HWND owner) = 0;
    // The text typed for a number (NumberDialog), asked under a title with a prompt.
    virtual std::optional<std::wstring> AskNumber(HWND owner, const std::wstring& title, const std::wstring& prompt) = 0;
    // The question before an edited block is given up (SaveChangesBox), titled `caption`.
    virtual TSaveAnswer AskSaveChanges(HWND owner, const std::wstring& caption) = 0;
    // What to find (FindBox, AskFindDialog), opened with the last answer.
    virtual std::optional<TFindAnswer> AskFind(HWND owner, const TFindAnswer& last) = 0;
};

// The system's dialogs.
class TSystemDialogs : public TFormDialogs {
public:
    std::optional<TChosenFile> ChooseSaveFile(HWND owner) override;
    std::optional<TChosenFile> ChooseLoadFile(HWND owner) override;
    std::optional<std::wstring> AskNumber(HWND owner, const std::wstring& title, const std::wstring& prompt) override;
    TSaveAnswer AskSaveChanges(HWND owner, const std::wstring& caption) override;
    std::optional<TFindAnswer> AskFind(HWND owner, const TFindAnswer& last) override;
};
