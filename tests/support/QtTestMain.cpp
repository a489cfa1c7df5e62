#include <gtest/gtest.h>

#include "link/HardwarePort.h"
#include "support/ErrorRecorder.h"
#include "ui/Application.h"

namespace {
TErrorRecorder* Recorder = nullptr;
} // namespace

TErrorRecorder& Errors()
{
    return *Recorder;
}

// The Qt tests run in one application object of the program's own kind, offscreen, with the
// error display replaced by a recorder.
int main(int argc, char** argv)
{
    InstallPortFaultHandler();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    TErrorRecorder recorder;
    Recorder = &recorder;
    application.SetErrorDisplay([&recorder](const QString& caption, const QString& text) {
        recorder.Captions.push_back(caption.toStdString());
        recorder.Texts.push_back(text.toStdString());
    });
    return RUN_ALL_TESTS();
}
