#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "ui/Form1.h"
#include "ui/Latin1.h"
#include "ui/StrToInt.h"

// The commands of the Print, Read and ASC Text tabs. Each runs to its end inside its button's
// handler, on a connection of its own that is released when the command ends, failed or not.

namespace {

std::int32_t NumberIn(const QLineEdit* edit)
{
    return StrToInt(ToLatin1(edit->text()));
}

std::uint8_t LowByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint16_t LowWord(std::int32_t value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

} // namespace

void TForm1::ButtonPrintPrintClick()
{
    // A text that the link cannot carry is refused before the port is touched.
    const std::string text = ToLatin1(EditPrintString->text());
    CheckPrintText(text);
    const std::unique_ptr<TRemote64> remote = NewRemote();
    remote->OpenPortDriver();
    remote->Connect();
    // The port is synchronised before either number is read, and y before x.
    const std::int32_t y = NumberIn(EditPrintY);
    const std::int32_t x = NumberIn(EditPrintX);
    remote->PrintAt(text, LowByte(x), LowByte(y));
}

void TForm1::ButtonPrintFillClick()
{
    const std::unique_ptr<TRemote64> remote = NewRemote();
    remote->OpenPortDriver();
    // The fill code is converted anew for every character, all before the first port access.
    std::string text;
    text.reserve(FillScreenLength);
    for (int i = 0; i < FillScreenLength; ++i)
        text.push_back(static_cast<char>(LowByte(NumberIn(EditFill))));
    CheckPrintText(text);
    remote->Connect();
    remote->PrintAt(text, 0, 0);
}

void TForm1::ButtonReadReadClick()
{
    const std::int32_t address = NumberIn(EditReadAddress);
    const std::int32_t length = NumberIn(EditReadLength);
    // An edited block is given up only as the user says; staying sends nothing to the target.
    if (!MayGiveUpBlock())
        return;
    MemBlock->ReadFromRemote(LowWord(address), LowWord(length));
}

void TForm1::ButtonAscAscClick()
{
    MemoAsc->clear();
    const std::string text = MemBlock->GetPrintableText();
    MemoAsc->appendPlainText(FromLatin1(text));
}
