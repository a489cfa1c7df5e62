#pragma once

#include "form/FormSeat.h"

class TForm1Win;

// The Win32 window's seat: how the window's logic reaches TForm1Win's controls, its questions
// (replaceable, as the Qt window's), the clipboard, the wait cursor and the error display. Texts
// cross to and from the wide API here, through win32/Latin1.
class TForm1WinSeat final : public TFormSeat {
public:
    explicit TForm1WinSeat(TForm1Win& form) : Form(form) {}

    std::string EditText(TFormEdit edit) override;
    void SetMemoText(std::string_view text) override;
    void PutOnClipboard(std::string_view text) override;
    std::optional<TChosenFile> ChooseSaveFile() override;
    std::optional<TChosenFile> ChooseLoadFile() override;
    std::optional<std::string> AskNumber(std::string_view title, std::string_view prompt) override;
    TSaveAnswer AskSaveChanges() override;
    void RunGuarded(const std::function<void()>& part) override;
    void BeginBusy() override;
    void EndBusy() override;
    void CommandEnded() override;
    void ShowHexEditState(const THexEditState& state) override;

private:
    TForm1Win& Form;
};
