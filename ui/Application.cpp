#include "ui/Application.h"

#include <QMessageBox>

#include "errors/ErrorText.h"
#include "ui/Latin1.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = true;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        // A failure that came through Qt's frames after all: it is shown just the same.
        Add(std::current_exception());
    }
    ShowWaiting();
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
        application->Add(std::current_exception());
    }
}

void TApplication::ReportNote(const std::string& note)
{
    if (auto* application = dynamic_cast<TApplication*>(QCoreApplication::instance()))
        application->Failures.Add(note);
}

void TApplication::Add(const std::exception_ptr& failure)
{
    Failures.Add(ErrorText(FailureMessage(failure)));
}

void TApplication::ShowWaiting()
{
    // A box shown here runs an event loop of its own: the events it dispatches come back here,
    // and their failures wait in the queue until this box has closed.
    Failures.ShowWaiting([this](const std::string& text) {
        // The caption is the application's name, which Qt takes from the program file's name.
        ErrorDisplay(applicationName(), FromLatin1(text));
    });
}

void TApplication::SetMainWindow(QWidget* window)
{
    if (auto* application = dynamic_cast<TApplication*>(QCoreApplication::instance()))
        application->Main = window;
}

QWidget* TApplication::MainWindow()
{
    auto* application = dynamic_cast<TApplication*>(QCoreApplication::instance());
    return application != nullptr ? application->Main.data() : nullptr;
}

void TApplication::ShowMessageBox(const QString& caption, const QString& text)
{
    // A box with a parent window is centred over it.
    QWidget* over = MainWindow() != nullptr ? MainWindow() : activeWindow();
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, over);
    box.exec();
}
