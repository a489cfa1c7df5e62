#include "ui/Form1Seat.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/Application.h"
#include "ui/Form1.h"
#include "ui/Latin1.h"
#include "ui/StringGridView.h"

namespace {

// The file as the logic takes it: the path as the system spells it, and as messages show it.
std::optional<TChosenFile> Chosen(const std::optional<TBlockFileChoice>& choice)
{
    if (!choice)
        return std::nullopt;
    return TChosenFile{QFile::encodeName(choice->Path).toStdString(), ToLatin1(choice->Path), choice->Format};
}

} // namespace

std::string TForm1Seat::EditText(TFormEdit edit)
{
    const QLineEdit* control = nullptr;
    switch (edit) {
    case TFormEdit::PrintX: control = Form.EditPrintX; break;
    case TFormEdit::PrintY: control = Form.EditPrintY; break;
    case TFormEdit::PrintString: control = Form.EditPrintString; break;
    case TFormEdit::Fill: control = Form.EditFill; break;
    case TFormEdit::ReadAddress: control = Form.EditReadAddress; break;
    case TFormEdit::ReadLength: control = Form.EditReadLength; break;
    }
    return ToLatin1(control->text());
}

void TForm1Seat::SetMemoText(std::string_view text)
{
    Form.MemoAsc->clear();
    Form.MemoAsc->appendPlainText(FromLatin1(text));
}

void TForm1Seat::PutOnClipboard(std::string_view text)
{
    QGuiApplication::clipboard()->setText(FromLatin1(text));
}

std::string TForm1Seat::ClipboardText()
{
    return ToLatin1(QGuiApplication::clipboard()->text());
}

std::optional<TChosenFile> TForm1Seat::ChooseSaveFile()
{
    return Chosen(Form.ChooseSaveFile());
}

std::optional<TChosenFile> TForm1Seat::ChooseLoadFile()
{
    return Chosen(Form.ChooseLoadFile());
}

std::optional<std::string> TForm1Seat::AskNumber(std::string_view title, std::string_view prompt)
{
    const auto text = Form.AskNumber(FromLatin1(title), FromLatin1(prompt));
    if (!text)
        return std::nullopt;
    return ToLatin1(*text);
}

TSaveAnswer TForm1Seat::AskSaveChanges()
{
    return Form.AskSaveChanges();
}

std::optional<TFindAnswer> TForm1Seat::AskFind(const TFindAnswer& last)
{
    return Form.AskFind(last);
}

void TForm1Seat::ShowNote(std::string_view note)
{
    TApplication::ReportNote(std::string(note));
}

void TForm1Seat::RunGuarded(const std::function<void()>& part)
{
    TApplication::RunHandler(part);
}

void TForm1Seat::BeginBusy()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TForm1Seat::EndBusy()
{
    QApplication::restoreOverrideCursor();
}

void TForm1Seat::CommandEnded()
{
    if (Form.OnCommandEnd)
        Form.OnCommandEnd();
}

void TForm1Seat::ShowHexEditState(const THexEditState& state)
{
    for (const TWindowActionEntry& entry : WindowActions)
        if (QAction* action = Form.Action(entry.Action))
            action->setEnabled(ActionEnabled(entry, state));
    for (TStringGridView* view : {Form.StringGridHex, Form.StringGridASC}) {
        view->SetShade(state.GridsDimmed ? TGridShade::Dimmed : TGridShade::Normal);
        // Why, for whom the dimming does not show.
        const QString note = state.GridsDimmed ? QString(EarlierBlockNote) : QString();
        view->setToolTip(note);
        view->setAccessibleDescription(note);
    }
}
