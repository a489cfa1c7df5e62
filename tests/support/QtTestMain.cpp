#include <gtest/gtest.h>

#include "port/HardwarePort.h"
#include "support/ErrorRecorder.h"
#include "ui/Application.h"

namespace {
TErrorRecorder* Recorder = nullptr;
} // namespace

TErrorRecorder& Errors()
{
    return *Recorder;
}

TErrorDisplay RecordingErrorDisplay()
{
    return [](const QString& caption, const QString& text) {
        Recorder->Captions.push_back(caption.toStdString());
        Recorder->Texts.push_back(text.toStdString());
    };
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
    application.SetErrorDisplay(RecordingErrorDisplay());
    return RUN_ALL_TESTS();
}
