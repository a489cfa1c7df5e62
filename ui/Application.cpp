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
        Pending.push_back(std::current_exception());
    }
    // A box shown here runs an event loop of its own, whose events may fail too: each waits in
    // the list for its turn.
    while (!Pending.empty()) {
        const std::exception_ptr failure = Pending.front();
        Pending.erase(Pending.begin());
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
        application->Pending.push_back(std::current_exception());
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
