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

#include "protocol/SyncSteps.h"
#include "protocol/WireProtocol.h"
#include "ui/Application.h"
#include "ui/StringGridView.h"

TAnswerByteBox::TAnswerByteBox(std::uint8_t acknowledgement, std::uint8_t initial, QWidget* parent)
    : QSpinBox(parent), Acknowledgement(acknowledgement)
{
    setRange(0, 255);
    setValue(initial == acknowledgement ? initial + 1 : initial);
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
    setWindowTitle("Emulated target");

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
    SilentAtSync->addItem("answers every handshake", 0);
    // The Sync steps whose wait the target can leave unanswered, and what the target then does.
    for (const TSyncWait& wait : SyncWaits)
        SilentAtSync->addItem(QString("%1 (step %2)").arg(wait.Silence).arg(wait.Step), wait.Step);

    RefuseReads = new QCheckBox("sends no memory: refuses every read", this);
    RefuseReads->setObjectName("RefuseReads");
    // At first each refusal is the other command's acknowledgement, the likeliest mix-up.
    ReadAnswer = new TAnswerByteBox(ReadAcknowledge, PrintAcknowledge, this);
    ReadAnswer->setObjectName("ReadAnswer");
    ReadAnswer->setAccessibleName("Byte that refuses reads");

    OtherPrintAnswer = new QCheckBox("prints nothing: refuses every print", this);
    OtherPrintAnswer->setObjectName("OtherPrintAnswer");
    PrintAnswer = new TAnswerByteBox(PrintAcknowledge, ReadAcknowledge, this);
    PrintAnswer->setObjectName("PrintAnswer");
    PrintAnswer->setAccessibleName("Byte that refuses prints");

    // Narrow enough to stand beside the tool's window on a screen 1024 pixels wide: the list of
    // steps opens wide enough for its texts, the closed box shows their start.
    SilentAtSync->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SilentAtSync->setMinimumContentsLength(24);
    SilentAtSync->view()->setMinimumWidth(SilentAtSync->view()->sizeHintForColumn(0) + 8);
    connect(SilentAtSync, &QComboBox::currentTextChanged, SilentAtSync, &QWidget::setToolTip);
    SilentAtSync->setToolTip(SilentAtSync->currentText());

    auto* faults = new QGroupBox("The target", this);
    auto* form = new QFormLayout(faults);
    form->addRow(SilentAtSync);
    form->addRow(RefuseReads);
    form->addRow("answering with byte", ReadAnswer);
    form->addRow(OtherPrintAnswer);
    form->addRow("answering with byte", PrintAnswer);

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

    Refresh();
}

void TTargetWindow::ApplyFaults()
{
    TTargetFaults& faults = Port.Target().Faults;
    faults.SilentAtSyncStep = SilentAtSync->currentData().toInt();
    faults.ReadAnswer = RefuseReads->isChecked() ? static_cast<std::uint8_t>(ReadAnswer->value()) : ReadAcknowledge;
    faults.PrintAnswer =
        OtherPrintAnswer->isChecked() ? static_cast<std::uint8_t>(PrintAnswer->value()) : PrintAcknowledge;
}

void TTargetWindow::Refresh()
{
    // The screen's bytes are drawn as the grids draw them: control codes as a middle dot.
    QString text;
    for (int y = 0; y < ScreenRows; ++y) {
        std::string row;
        for (int x = 0; x < ScreenColumns; ++x)
            row.push_back(static_cast<char>(Port.Target().ScreenCell(x, y)));
        bool marked = false;
        if (y > 0)
            text += '\n';
        text += TStringGridView::DisplayText(row, marked);
    }
    Screen->setText(text);
}
