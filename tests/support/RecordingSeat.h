#pragma once

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "errors/ErrorText.h"
#include "form/FormSeat.h"

// A seat for the window's logic without any window: the edits are texts of the test's, and
// everything that the logic asks and sets is noted. The answers to its questions are set
// beforehand; every question asked is noted in order: "save file", "load file", a number's title,
// "save changes", "find".
class TRecordingSeat final : public TFormSeat {
public:
    // The edits, with the texts that the window starts with.
    std::map<TFormEdit, std::string> Edits{
        {TFormEdit::PrintX, "5"},      {TFormEdit::PrintY, "5"},          {TFormEdit::PrintString, "HELLO WORLD!"},
        {TFormEdit::Fill, "32"},       {TFormEdit::ReadAddress, "0"},     {TFormEdit::ReadLength, "1024"}};
    std::string Memo;
    int MemoSettings = 0;
    std::string Clipboard;
    // The answer to Find's question, and the last answer that it opened with.
    std::optional<TFindAnswer> FindAnswer;
    std::optional<TFindAnswer> FindOpenedWith;
    // Each note shown, as it is.
    std::vector<std::string> Notes;

    std::optional<TChosenFile> SaveChoice;
    std::optional<TChosenFile> LoadChoice;
    std::optional<std::string> Number;
    TSaveAnswer Answer = TSaveAnswer::Cancel;
    std::vector<std::string> Asked;
    std::string Prompt;

    // Each failure shown, as the error display words it.
    std::vector<std::string> Failures;
    // How deep the busy pointer is now, and how often it was shown.
    int BusyDepth = 0;
    int BusyShown = 0;
    int CommandEnds = 0;
    // Runs at the end of each command, inside its own guarded part.
    std::function<void()> OnCommandEnd;
    // What the Hex Edit tab offers, as last shown, and how often it was shown.
    std::optional<THexEditState> State;
    int StatesShown = 0;

    std::string EditText(TFormEdit edit) override { return Edits.at(edit); }
    void SetMemoText(std::string_view text) override
    {
        Memo = text;
        ++MemoSettings;
    }
    void PutOnClipboard(std::string_view text) override { Clipboard = text; }
    std::string ClipboardText() override { return Clipboard; }

    std::optional<TChosenFile> ChooseSaveFile() override
    {
        Asked.push_back("save file");
        return SaveChoice;
    }
    std::optional<TChosenFile> ChooseLoadFile() override
    {
        Asked.push_back("load file");
        return LoadChoice;
    }
    std::optional<std::string> AskNumber(std::string_view title, std::string_view prompt) override
    {
        Asked.emplace_back(title);
        Prompt = prompt;
        return Number;
    }
    TSaveAnswer AskSaveChanges() override
    {
        Asked.push_back("save changes");
        return Answer;
    }
    std::optional<TFindAnswer> AskFind(const TFindAnswer& last) override
    {
        Asked.push_back("find");
        FindOpenedWith = last;
        return FindAnswer;
    }
    void ShowNote(std::string_view note) override { Notes.emplace_back(note); }

    void RunGuarded(const std::function<void()>& part) override
    {
        try {
            part();
        } catch (const std::exception& failure) {
            Failures.push_back(ErrorText(failure.what()));
        }
    }
    void BeginBusy() override
    {
        ++BusyDepth;
        ++BusyShown;
    }
    void EndBusy() override { --BusyDepth; }
    void CommandEnded() override
    {
        ++CommandEnds;
        if (OnCommandEnd)
            OnCommandEnd();
    }

    void ShowHexEditState(const THexEditState& state) override
    {
        State = state;
        ++StatesShown;
    }
};
