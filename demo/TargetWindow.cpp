#include "demo/TargetWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QAbstractItemView>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>

#include "demo/TargetSwitches.h"
#include "protocol/WireProtocol.h"
#include "ui/Application.h"
#include "ui/StringGridView.h"

TAnswerByteBox::TAnswerByteBox(std::uint8_t acknowledgement, std::uint8_t initial, QWidget* parent)
    : QSpinBox(parent), Acknowledgement(acknowledgement)
{
    setRange(0, 255);
    setValue(FirstAnswerByte(acknowledgement, initial));
}

void TAnswerByteBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    if (value() == Acknowledgement)
        QSpinBox::stepBy(steps > 0 ? 1 : -1);
}

QValidator::State TAnswerByteBox::validate(QString& text, int& position) const
{
    const QValidator::State state = QSpinBox::validate(text, position);
    if (state == QValidator::Acceptable && valueFromText(text) == Acknowledgement)
        return QValidator::Intermediate;
    return state;
}

TTargetWindow::TTargetWindow(TEmulatedPort& port, QWidget* parent) : QWidget(parent), Port(port)
{
    setObjectName("TargetWindow");
    setWindowTitle(TargetWindowTitle);
    // The target lives as long as the tool's window, as in the Windows demo: once that window
    // closes the program ends, though this one is open, and closing this one only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);

    Screen = new QLabel(this);
    Screen->setObjectName("TargetScreen");
    Screen->setAccessibleName("Target screen");
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    Screen->setFont(mono);
    Screen->setFrameStyle(QFrame::Box | QFrame::Plain);
    Screen->setStyleSheet("QLabel { background: #102030; color: #c0ffc0; padding: 4px; }");
    Screen->setTextFormat(Qt::PlainText);

    SilentAtSync = new QComboBox(this);
    SilentAtSync->setObjectName("SilentAtSync");
    SilentAtSync->setAccessibleName("Handshake");
    for (const TSilentStep& silent : SilentStepChoices())
        SilentAtSync->addItem(QString::fromStdString(silent.Words), silent.Step);

    RefuseReads = new QCheckBox(RefuseReadsWords, this);
    RefuseReads->setObjectName("RefuseReads");
    const TTargetSwitches initial;
    ReadAnswer = new TAnswerByteBox(ReadAcknowledge, initial.ReadAnswer, this);
    ReadAnswer->setObjectName("ReadAnswer");
    ReadAnswer->setAccessibleName("Byte that refuses reads");

    OtherPrintAnswer = new QCheckBox(RefusePrintsWords, this);
    OtherPrintAnswer->setObjectName("OtherPrintAnswer");
    PrintAnswer = new TAnswerByteBox(PrintAcknowledge, initial.PrintAnswer, this);
    PrintAnswer->setObjectName("PrintAnswer");
    PrintAnswer->setAccessibleName("Byte that refuses prints");

    CountAfterRead = new QCheckBox(CountAfterReadWords, this);
    CountAfterRead->setObjectName("CountAfterRead");

    // Narrow enough to stand beside the tool's window on a screen 1024 pixels wide: the list of
    // steps opens wide enough for its texts, the closed box shows their start.
    SilentAtSync->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SilentAtSync->setMinimumContentsLength(24);
    SilentAtSync->view()->setMinimumWidth(SilentAtSync->view()->sizeHintForColumn(0) + 8);
    connect(SilentAtSync, &QComboBox::currentTextChanged, SilentAtSync, &QWidget::setToolTip);
    SilentAtSync->setToolTip(SilentAtSync->currentText());

    auto* faults = new QGroupBox(FaultsTitle, this);
    auto* form = new QFormLayout(faults);
    form->addRow(SilentAtSync);
    form->addRow(RefuseReads);
    form->addRow(AnswerByteWords, ReadAnswer);
    form->addRow(OtherPrintAnswer);
    form->addRow(AnswerByteWords, PrintAnswer);
    form->addRow(CountAfterRead);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Screen);
    layout->addWidget(faults);

    // Slots run as handlers: a failure goes to the error display, not through Qt's frames.
    auto apply = [this] { TApplication::RunHandler([this] { ApplyFaults(); }); };
    connect(SilentAtSync, &QComboBox::currentIndexChanged, this, apply);
    connect(RefuseReads, &QCheckBox::toggled, this, apply);
    connect(ReadAnswer, &QSpinBox::valueChanged, this, apply);
    connect(OtherPrintAnswer, &QCheckBox::toggled, this, apply);
    connect(PrintAnswer, &QSpinBox::valueChanged, this, apply);
    connect(CountAfterRead, &QCheckBox::toggled, this, apply);

    Refresh();
}

void TTargetWindow::ApplyFaults()
{
    TTargetSwitches switches;
    switches.SilentAtSyncStep = SilentAtSync->currentData().toInt();
    switches.RefuseReads = RefuseReads->isChecked();
    switches.ReadAnswer = static_cast<std::uint8_t>(ReadAnswer->value());
    switches.RefusePrints = OtherPrintAnswer->isChecked();
    switches.PrintAnswer = static_cast<std::uint8_t>(PrintAnswer->value());
    switches.CountAfterRead = CountAfterRead->isChecked();
    ApplySwitches(switches, Port.Target());
}

void TTargetWindow::Refresh()
{
    // The screen's bytes are drawn as the grids draw them: control codes as a middle dot.
    QString text;
    for (int y = 0; y < ScreenRows; ++y) {
        if (y > 0)
            text += '\n';
        text += TStringGridView::DisplayText(ScreenRowBytes(Port.Target(), y));
    }
    Screen->setText(text);
}
