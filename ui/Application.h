#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>

#include "form/ErrorQueue.h"

// Shows one failure: the box's caption and its text.
using TErrorDisplay = std::function<void(const QString& caption, const QString& text)>;

// The application object. It holds the program's one error display: every failure of an event
// handler is shown when the dispatch of that event ends, after which the window goes on as
// before. Handlers throw; they do not catch. One failure is on screen at a time (TErrorQueue):
// the failures of the events that the box's own event loop dispatches wait for it to close.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one of our handlers from inside Qt's event dispatch. Qt's own frames between the
    // dispatch and the handler are built without exception support: an exception unwinding
    // through them skips their clean-up (it leaks, and can leave Qt's state half changed). So a
    // failure is taken here, on our side of those frames, and carried to the dispatch, which
    // shows it once the event is done. The failures are shown in the order they happened, but
    // for one equal to a failure on screen or waiting.
    static void RunHandler(const std::function<void()>& handler);
    // A note beside what a handler did, shown as a failure is, in the same box and queue, with
    // its own text (which ends with its full stop already).
    static void ReportNote(const std::string& note);

    // Tests replace the message box with a recorder.
    void SetErrorDisplay(TErrorDisplay display) { ErrorDisplay = std::move(display); }

    // The tool's window, over which every message box stands, whichever window was active.
    static void SetMainWindow(QWidget* window);
    static QWidget* MainWindow();

    // A modal critical box with one OK button, centred over the main window (over the active
    // window while there is none).
    static void ShowMessageBox(const QString& caption, const QString& text);

private:
    void Add(const std::exception_ptr& failure);
    // Shows the failures that wait, one after the other; nothing while one is on screen.
    void ShowWaiting();

    TErrorDisplay ErrorDisplay = ShowMessageBox;
    QPointer<QWidget> Main;
    // Failures of handlers not yet shown, and the one on screen.
    TErrorQueue Failures;
};
