#include "ui/Application.h"

#include <QMessageBox>
#include <exception>

#include "ui/ErrorText.h"
#include "ui/Latin1.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowError(error.what());
    } catch (...) {
        ShowError("Unknown failure");
    }
    return true;
}

void TApplication::ShowError(const char* message)
{
    // The caption is the application's name, which Qt takes from the program file's name.
    ErrorDisplay(applicationName(), FromLatin1(ErrorText(message)));
}

void TApplication::ShowMessageBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, activeWindow());
    box.exec();
}
