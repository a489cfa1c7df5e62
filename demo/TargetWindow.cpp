#include "demo/TargetWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>

#include "protocol/WireProtocol.h"
#include "ui/StringGridView.h"

namespace {

// The Sync steps whose wait the target can leave unanswered.
constexpr int SyncSteps[] = {3, 6, 8, 11, 13};

} // namespace

TTargetWindow::TTargetWindow(TEmulatedPort& port, QWidget* parent) : QWidget(parent), Port(port)
{
    setObjectName("TargetWindow");
    setWindowTitle("Emulated target");

    Screen = new QLabel(this);
    Screen->setObjectName("TargetScreen");
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    Screen->setFont(mono);
    Screen->setFrameStyle(QFrame::Box | QFrame::Plain);
    Screen->setStyleSheet("QLabel { background: #102030; color: #c0ffc0; padding: 4px; }");
    Screen->setTextFormat(Qt::PlainText);

    SilentAtSync = new QComboBox(this);
    SilentAtSync->setObjectName("SilentAtSync");
    SilentAtSync->addItem("answers every handshake", 0);
    for (int step : SyncSteps)
        SilentAtSync->addItem(QString("silent at handshake step %1").arg(step), step);

    RefuseReads = new QCheckBox("refuses reads with byte", this);
    RefuseReads->setObjectName("RefuseReads");
    ReadAnswer = new QSpinBox(this);
    ReadAnswer->setObjectName("ReadAnswer");
    ReadAnswer->setRange(0, 255);
    // At first each refusal is the other command's acknowledgement, the likeliest mix-up.
    ReadAnswer->setValue(PrintAcknowledge);

    OtherPrintAnswer = new QCheckBox("answers prints with byte", this);
    OtherPrintAnswer->setObjectName("OtherPrintAnswer");
    PrintAnswer = new QSpinBox(this);
    PrintAnswer->setObjectName("PrintAnswer");
    PrintAnswer->setRange(0, 255);
    PrintAnswer->setValue(ReadAcknowledge);

    auto* faults = new QGroupBox("The target", this);
    auto* form = new QFormLayout(faults);
    form->addRow(SilentAtSync);
    auto* read = new QHBoxLayout;
    read->addWidget(RefuseReads);
    read->addWidget(ReadAnswer);
    form->addRow(read);
    auto* print = new QHBoxLayout;
    print->addWidget(OtherPrintAnswer);
    print->addWidget(PrintAnswer);
    form->addRow(print);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Screen);
    layout->addWidget(faults);

    connect(SilentAtSync, &QComboBox::currentIndexChanged, this, [this] { ApplyFaults(); });
    connect(RefuseReads, &QCheckBox::toggled, this, [this] { ApplyFaults(); });
    connect(ReadAnswer, &QSpinBox::valueChanged, this, [this] { ApplyFaults(); });
    connect(OtherPrintAnswer, &QCheckBox::toggled, this, [this] { ApplyFaults(); });
    connect(PrintAnswer, &QSpinBox::valueChanged, this, [this] { ApplyFaults(); });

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
