#pragma once

#include <QApplication>
#include <QString>
#include <functional>

// Shows one failure: the box's caption and its text.
using TErrorDisplay = std::function<void(const QString& caption, const QString& text)>;

// The application object. It holds the one catch of the program: every exception that an event
// handler lets out ends at the dispatch of that event and is shown by the error display, after
// which the window goes on as before. Handlers throw; nothing else catches.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Tests replace the message box with a recorder.
    void SetErrorDisplay(TErrorDisplay display) { ErrorDisplay = std::move(display); }

    // A modal critical box with one OK button.
    static void ShowMessageBox(const QString& caption, const QString& text);

private:
    void ShowError(const char* message);

    TErrorDisplay ErrorDisplay = ShowMessageBox;
};
