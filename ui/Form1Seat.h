#pragma once

#include "form/FormSeat.h"

class TForm1;

// The Qt window's seat: how the window's logic reaches TForm1's controls, its dialogs (through
// the window's replaceable questions), the clipboard, the busy pointer and the application's
// error display. Texts cross to and from Qt here, through ui/Latin1.
class TForm1Seat final : public TFormSeat {
public:
    explicit TForm1Seat(TForm1& form) : Form(form) {}

    std::string EditText(TFormEdit edit) override;
    void SetMemoText(std::string_view text) override;
    void PutOnClipboard(std::string_view text) override;
    std::string ClipboardText() override;
    std::optional<TChosenFile> ChooseSaveFile() override;
    std::optional<TChosenFile> ChooseLoadFile() override;
    std::optional<std::string> AskNumber(std::string_view title, std::string_view prompt) override;
    TSaveAnswer AskSaveChanges() override;
    std::optional<TFindAnswer> AskFind(const TFindAnswer& last) override;
    void RunGuarded(const std::function<void()>& part) override;
    void ShowNote(std::string_view note) override;
    void BeginBusy() override;
    void EndBusy() override;
    void CommandEnded() override;
    void ShowHexEditState(const THexEditState& state) override;

private:
    TForm1& Form;
};
