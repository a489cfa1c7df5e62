#include <cstdint>
#include <string>

#include "form/FormLogic.h"

// The commands of the Print, Read and ASC Text tabs. Each runs to its end inside its button's
// handler, on a connection of its own that is released when the command ends, failed or not.

namespace {

std::uint8_t LowByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint16_t LowWord(std::int32_t value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

} // namespace

void TFormLogic::ButtonPrintPrintClick()
{
    // A text that the link cannot carry is refused before the port is touched.
    const std::string text = Seat.EditText(TFormEdit::PrintString);
    CheckPrintText(text);
    const std::unique_ptr<TRemote64> remote = NewRemote();
    remote->OpenPortDriver();
    remote->Connect();
    // The port is synchronised before either number is read, and y before x.
    const std::int32_t y = NumberIn(TFormEdit::PrintY);
    const std::int32_t x = NumberIn(TFormEdit::PrintX);
    remote->PrintAt(text, LowByte(x), LowByte(y));
}

void TFormLogic::ButtonPrintFillClick()
{
    const std::unique_ptr<TRemote64> remote = NewRemote();
    remote->OpenPortDriver();
    // The fill code is converted anew for every character, all before the first port access.
    std::string text;
    text.reserve(FillScreenLength);
    for (int i = 0; i < FillScreenLength; ++i)
        text.push_back(static_cast<char>(LowByte(NumberIn(TFormEdit::Fill))));
    CheckPrintText(text);
    remote->Connect();
    remote->PrintAt(text, 0, 0);
}

void TFormLogic::ButtonReadReadClick()
{
    const std::int32_t address = NumberIn(TFormEdit::ReadAddress);
    const std::int32_t length = NumberIn(TFormEdit::ReadLength);
    // An edited block is given up only as the user says; staying sends nothing to the target.
    if (!MayGiveUpBlock())
        return;
    MemBlock->ReadFromRemote(LowWord(address), LowWord(length));
}

void TFormLogic::ButtonAscAscClick()
{
    Seat.SetMemoText(MemBlock->GetPrintableText());
}
