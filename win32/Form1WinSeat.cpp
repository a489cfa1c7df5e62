#include "win32/Form1WinSeat.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "win32/Form1Win.h"
#include "win32/Latin1.h"
#include "win32/WindowText.h"

std::string TForm1WinSeat::EditText(TFormEdit edit)
{
    HWND control = nullptr;
    switch (edit) {
    case TFormEdit::PrintX: control = Form.EditPrintX; break;
    case TFormEdit::PrintY: control = Form.EditPrintY; break;
    case TFormEdit::PrintString: control = Form.EditPrintString; break;
    case TFormEdit::Fill: control = Form.EditFill; break;
    case TFormEdit::ReadAddress: control = Form.EditReadAddress; break;
    case TFormEdit::ReadLength: control = Form.EditReadLength; break;
    }
    return ToLatin1(WindowText(control));
}

void TForm1WinSeat::SetMemoText(std::string_view text)
{
    SetWindowTextW(Form.MemoAsc, WideFromLatin1(text).c_str());
}

void TForm1WinSeat::PutOnClipboard(std::string_view text)
{
    const std::wstring wide = WideFromLatin1(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        throw std::runtime_error("Out of memory");
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(Form.Form1)) {
        GlobalFree(memory);
        throw std::runtime_error("The clipboard is in use");
    }
    EmptyClipboard();
    // The clipboard owns the memory once it has taken it.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
        GlobalFree(memory);
    CloseClipboard();
}

std::optional<TChosenFile> TForm1WinSeat::ChooseSaveFile()
{
    return Form.ChooseSaveFile();
}

std::optional<TChosenFile> TForm1WinSeat::ChooseLoadFile()
{
    return Form.ChooseLoadFile();
}

std::optional<std::string> TForm1WinSeat::AskNumber(std::string_view title, std::string_view prompt)
{
    const auto text = Form.AskNumber(WideFromLatin1(title), WideFromLatin1(prompt));
    if (!text)
        return std::nullopt;
    return ToLatin1(*text);
}

TSaveAnswer TForm1WinSeat::AskSaveChanges()
{
    return Form.AskSaveChanges();
}

void TForm1WinSeat::RunGuarded(const std::function<void()>& part)
{
    Form.Errors.Run(part);
}

void TForm1WinSeat::BeginBusy()
{
    Form.BeginBusy();
}

void TForm1WinSeat::EndBusy()
{
    Form.EndBusy();
}

void TForm1WinSeat::CommandEnded()
{
    if (Form.OnCommandEnd)
        Form.OnCommandEnd();
}

void TForm1WinSeat::ShowHexEditState(const THexEditState& state)
{
    // The menus take their items' states from here as they open.
    Form.HexEditState = state;
    const TGridShade shade = state.GridsDimmed ? TGridShade::Dimmed : TGridShade::Normal;
    for (TStringGridWindow* grid : {Form.StringGridHexWindow.get(), Form.StringGridASCWindow.get()})
        if (grid != nullptr)
            grid->SetShade(shade);
}
