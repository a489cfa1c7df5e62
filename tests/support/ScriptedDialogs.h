#pragma once

// The Win32 window's dialogs as a test answers them: each question that the test gives an answer
// for is the test's, every other the system's dialog, which a test may answer as a user would.

#include <functional>
#include <optional>
#include <string>

#include "win32/FormDialogs.h"

class TScriptedDialogs final : public TSystemDialogs {
public:
    std::function<std::optional<TChosenFile>()> SaveFile;
    std::function<std::optional<TChosenFile>()> LoadFile;
    std::function<std::optional<std::wstring>(const std::wstring& title, const std::wstring& prompt)> Number;
    std::function<TSaveAnswer()> SaveChanges;
    std::function<std::optional<TFindAnswer>(const TFindAnswer& last)> Find;

    std::optional<TChosenFile> ChooseSaveFile(HWND owner) override
    {
        return SaveFile ? SaveFile() : TSystemDialogs::ChooseSaveFile(owner);
    }
    std::optional<TChosenFile> ChooseLoadFile(HWND owner) override
    {
        return LoadFile ? LoadFile() : TSystemDialogs::ChooseLoadFile(owner);
    }
    std::optional<std::wstring> AskNumber(HWND owner, const std::wstring& title, const std::wstring& prompt) override
    {
        return Number ? Number(title, prompt) : TSystemDialogs::AskNumber(owner, title, prompt);
    }
    TSaveAnswer AskSaveChanges(HWND owner, const std::wstring& caption) override
    {
        return SaveChanges ? SaveChanges() : TSystemDialogs::AskSaveChanges(owner, caption);
    }
    std::optional<TFindAnswer> AskFind(HWND owner, const TFindAnswer& last) override
    {
        return Find ? Find(last) : TSystemDialogs::AskFind(owner, last);
    }
};
