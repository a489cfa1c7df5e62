#include "ui/Application.h"

#include <QMessageBox>

#include "ui/ErrorText.h"
#include "ui/Latin1.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = true;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        // A failure that came through Qt's frames after all: it is shown just the same.
        Show(std::current_exception());
    }
    if (Pending) {
        std::exception_ptr failure;
        std::swap(failure, Pending);
        Show(failure);
    }
    return handled;
}

void TApplication::RunHandler(const std::function<void()>& handler)
{
    auto* application = dynamic_cast<TApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        handler();
        return;
    }
    try {
        handler();
    } catch (...) {
        // A handler's failure ends that handler; a second one before the dispatch ends would
        // come from a handler run after the first, so the first is the one to show.
        if (!application->Pending)
            application->Pending = std::current_exception();
    }
}

void TApplication::Show(const std::exception_ptr& failure)
{
    std::string message = "Unknown failure";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    // The caption is the application's name, which Qt takes from the program file's name.
    ErrorDisplay(applicationName(), FromLatin1(ErrorText(message)));
}

void TApplication::ShowMessageBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, activeWindow());
    box.exec();
}
