#pragma once

#include <QSpinBox>
#include <QWidget>
#include <cstdint>

#include "emulator/EmulatedPort.h"

class QCheckBox;
class QComboBox;
class QLabel;

// A byte that the target answers with in place of an acknowledgement. The box never holds the
// acknowledgement itself, which would be no fault at all: stepping skips it and typing it is not
// taken.
class TAnswerByteBox : public QSpinBox {
public:
    TAnswerByteBox(std::uint8_t acknowledgement, std::uint8_t initial, QWidget* parent = nullptr);

protected:
    void stepBy(int steps) override;
    QValidator::State validate(QString& text, int& position) const override;

private:
    int Acknowledgement;
};

// The demo's window onto the emulated target: its 22 x 12 screen, and the faults with which the
// user can make it fail, so that every message of the tool can be seen. Each switch says in plain
// words what the target stops doing, and makes the next command it concerns fail, whatever came
// before.
class TTargetWindow : public QWidget {
public:
    explicit TTargetWindow(TEmulatedPort& port, QWidget* parent = nullptr);

    // Shows the target's screen as it is now.
    void Refresh();

    QLabel* Screen = nullptr;
    QComboBox* SilentAtSync = nullptr;
    QCheckBox* RefuseReads = nullptr;
    TAnswerByteBox* ReadAnswer = nullptr;
    QCheckBox* OtherPrintAnswer = nullptr;
    TAnswerByteBox* PrintAnswer = nullptr;
    QCheckBox* CountAfterRead = nullptr;

private:
    void ApplyFaults();

    TEmulatedPort& Port;
};
