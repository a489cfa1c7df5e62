#pragma once

#include <QWidget>

#include "emulator/EmulatedPort.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// The demo's window onto the emulated target: its 22 x 12 screen, and the faults with which the
// user can make it fail, so that every message of the tool can be seen.
class TTargetWindow : public QWidget {
public:
    explicit TTargetWindow(TEmulatedPort& port, QWidget* parent = nullptr);

    // Shows the target's screen as it is now.
    void Refresh();

    QLabel* Screen = nullptr;
    QComboBox* SilentAtSync = nullptr;
    QCheckBox* RefuseReads = nullptr;
    QSpinBox* ReadAnswer = nullptr;
    QCheckBox* OtherPrintAnswer = nullptr;
    QSpinBox* PrintAnswer = nullptr;

private:
    void ApplyFaults();

    TEmulatedPort& Port;
};
