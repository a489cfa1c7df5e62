/*
 * Drives the widgets of the demo's target window and checks their effect on an emulated target in
 * the same process. One fixture owns the port, the target's window is built on it, and clients
 * reach the target over the same port, so a change made at one end shows at the other. Some tests
 * compare the widgets with the target's fault fields or read its memory and screen directly.
 * Others press the tool's own buttons and compare the recorded error texts, or run the real event
 * loop to see what closing each window does.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "demo/TargetSwitches.h"
#include "demo/TargetWindow.h"
#include "remote/Remote64.h"
#include "support/ErrorRecorder.h"
#include "ui/Form1.h"

namespace {

class TargetWindowTest : public ::testing::Test {
protected:
    // Port must stay the first member: Target and Window are initialised from it, and destruction
    // in reverse order takes Window away before the port.
    TEmulatedPort Port;
    TTargetServer& Target = Port.Target();
    TTargetWindow Window{Port};
};

TEST_F(TargetWindowTest, ShowsTheScreenAsTwelveRowsOf22CellsAfterARefresh)
{
    const QStringList rows = Window.Screen->text().split('\n');
    // An assertion that stops the test, since indexing the rows below needs them to exist.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[0], "EMULATED TARGET READY ");
    for (const QString& row : rows)
        EXPECT_EQ(row.size(), 22);

    TRemote64 remote(Port, [](int) {});
    remote.Connect();
    remote.PrintAt(std::string("A\x01\xE9", 3), 0, 1);
    EXPECT_EQ(Window.Screen->text().split('\n')[1].left(3), "   ") << "nothing changes before the refresh";
    Window.Refresh();
    // The byte 0x01 is expected as a middle dot (U+00B7) and 0xE9 as é (U+00E9), so three bytes
    // still take three cells.
    EXPECT_EQ(Window.Screen->text().split('\n')[1].left(3), QString::fromUtf8("A\xC2\xB7\xC3\xA9"));
}

// The words that the command line also tells of a failed handshake, each with its step.
TEST_F(TargetWindowTest, TheHandshakesSwitchSaysWhatTheTargetDoesAtEachStep)
{
    QStringList texts;
    for (int i = 0; i < Window.SilentAtSync->count(); ++i)
        texts << Window.SilentAtSync->itemText(i);
    EXPECT_EQ(texts, (QStringList{"answers every handshake", "keeps its answer line low before the handshake (step 3)",
                                  "never answers the first pattern, 0xAA (step 6)",
                                  "takes 0xAA but never raises its answer line again (step 8)",
                                  "never answers the second pattern, 0x55 (step 11)",
                                  "takes 0x55 but never raises its answer line again (step 13)"}));
}

TEST_F(TargetWindowTest, TheControlsSetTheTargetsFaultsAndClearThemAgain)
{
    // Finds the entry by the step stored as its data, not by its position in the list: 11 is the
    // step, while the entry itself stands at index 4.
    Window.SilentAtSync->setCurrentIndex(Window.SilentAtSync->findData(11));
    EXPECT_EQ(Target.Faults.SilentAtSyncStep, 11);
    Window.SilentAtSync->setCurrentIndex(0);
    EXPECT_EQ(Target.Faults.SilentAtSyncStep, 0);

    Window.ReadAnswer->setValue(7);
    EXPECT_EQ(Target.Faults.ReadAnswer, 0xA0) << "the byte counts only while refusing";
    Window.RefuseReads->setChecked(true);
    EXPECT_EQ(Target.Faults.ReadAnswer, 7);
    Window.RefuseReads->setChecked(false);
    EXPECT_EQ(Target.Faults.ReadAnswer, 0xA0);

    // Ticked before its number is touched, the box puts the spin box's starting value, 0xA0, in
    // force. While it stays ticked a new number counts at once, and unticking brings back 0xA3.
    Window.OtherPrintAnswer->setChecked(true);
    EXPECT_EQ(Target.Faults.PrintAnswer, 0xA0);
    Window.PrintAnswer->setValue(0x12);
    EXPECT_EQ(Target.Faults.PrintAnswer, 0x12);
    Window.OtherPrintAnswer->setChecked(false);
    EXPECT_EQ(Target.Faults.PrintAnswer, 0xA3);
}

// The switch lets the target's program count its bytes up after each read, so that a user of the
// demo sees what changes between two reads; only those bytes change, and unticked nothing does.
TEST_F(TargetWindowTest, TheCountingSwitchChangesTheCountedBytesBetweenTwoReadsAndNoOther)
{
    TRemote64 remote(Port, [](int) {});
    // Makes a fresh connection for every read and returns the 64 bytes from address 0, so counted
    // addresses from 64 up would not be compared.
    const auto read = [&remote] {
        std::vector<std::uint8_t> bytes(64);
        remote.Connect();
        remote.ReadMemory(bytes, 0, static_cast<std::uint16_t>(bytes.size()));
        return bytes;
    };
    QTest::mouseClick(Window.CountAfterRead, Qt::LeftButton);
    // Proves that the click really toggled the box; otherwise the comparison below would run with
    // counting off.
    ASSERT_TRUE(Window.CountAfterRead->isChecked());
    const std::vector<std::uint8_t> first = read();
    const std::vector<std::uint8_t> second = read();
    for (std::size_t address = 0; address < first.size(); ++address) {
        const bool counted =
            std::find(CountedAddresses.begin(), CountedAddresses.end(), address) != CountedAddresses.end();
        // The sum is an int, so the cast is needed for the wrap: a counted byte of 255 becomes 256
        // and must compare as 0.
        EXPECT_EQ(second[address], static_cast<std::uint8_t>(first[address] + (counted ? 1 : 0))) << address;
    }

    QTest::mouseClick(Window.CountAfterRead, Qt::LeftButton);
    EXPECT_EQ(read(), read());
}

TEST_F(TargetWindowTest, TheAnswerBytesNeverHoldTheAcknowledgements)
{
    // Starting one below the acknowledgement, a single step up must land one above it, and a step
    // down must skip it again.
    Window.ReadAnswer->setValue(ReadAcknowledge - 1);
    Window.ReadAnswer->stepUp();
    EXPECT_EQ(Window.ReadAnswer->value(), ReadAcknowledge + 1);
    Window.ReadAnswer->stepDown();
    EXPECT_EQ(Window.ReadAnswer->value(), ReadAcknowledge - 1);
    Window.PrintAnswer->setValue(PrintAcknowledge + 1);
    Window.PrintAnswer->stepDown();
    EXPECT_EQ(Window.PrintAnswer->value(), PrintAcknowledge - 1);

    // Typed, the acknowledgement is not taken either.
    Window.PrintAnswer->setValue(7);
    Window.PrintAnswer->setFocus();
    // Selecting the old 7 makes the typed digits replace it instead of joining it, and Return then
    // ends the edit.
    Window.PrintAnswer->selectAll();
    QTest::keyClicks(Window.PrintAnswer, QString::number(PrintAcknowledge));
    QTest::keyClick(Window.PrintAnswer, Qt::Key_Return);
    EXPECT_NE(Window.PrintAnswer->value(), PrintAcknowledge);
}

TEST_F(TargetWindowTest, EachControlHasItsOwnAccessibleName)
{
    const std::vector<QWidget*> controls{Window.SilentAtSync, Window.RefuseReads,  Window.ReadAnswer,
                                         Window.OtherPrintAnswer, Window.PrintAnswer, Window.CountAfterRead};
    std::vector<QString> names;
    for (QWidget* control : controls) {
        // A check box without an accessible name goes by its label. A combo box has no text
        // property, so it would yield an empty name and fail.
        const QString name = control->accessibleName().isEmpty() ? control->property("text").toString()
                                                                 : control->accessibleName();
        EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
        // Counted before the name is added, so a control is compared only with those ahead of it.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name.toStdString();
        names.push_back(name);
    }
}

// Sees whether the application was told to quit, and ends its event loop with status 1 where it
// was not by the time a low-priority event comes, which waits for every event posted before it.
class TQuitWatch : public QObject {
public:
    // A filter on the application object sees events for all objects of its thread before they are
    // delivered, the quit event among them.
    TQuitWatch() { qApp->installEventFilter(this); }

    // The event queue takes ownership of the posted event and deletes it, hence the plain new.
    void EndUnlessQuitting() { QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority); }

    bool Quitting = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Quit)
            Quitting = true;
        // Returning false passes the event on; swallowing the quit event here would keep the loop
        // running.
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // When a quit was seen the exit status is left alone, so the loop ends with the quit's own
        // 0.
        if (!Quitting)
            QCoreApplication::exit(1);
        return true;
    }
};

// As the demo's main shows them: closing the tool's window ends the program, the target's window
// with it, and closing the target's window alone ends nothing.
TEST_F(TargetWindowTest, ClosingTheToolsWindowEndsTheProgramAndClosingTheTargetsDoesNot)
{
    TForm1 form([this] { return std::make_unique<TRemote64>(Port, [](int) {}); });
    form.show();
    Window.show();
    TQuitWatch watch;

    // The zero timer fires only once exec() runs. Closing the window and posting the marker must
    // happen inside the loop that they are to end.
    QTimer::singleShot(0, &Window, [&] {
        Window.close();
        watch.EndUnlessQuitting();
    });
    EXPECT_EQ(QApplication::exec(), 1) << "closing the target's window ended the program";
    EXPECT_FALSE(watch.Quitting);
    EXPECT_TRUE(form.isVisible());

    // The target's window is shown again so that it is still open when the form closes. Otherwise
    // the form would be the last window, and Qt's default of quitting then would hide a missing
    // rule.
    Window.show();
    QTimer::singleShot(0, &form, [&] {
        form.close();
        watch.EndUnlessQuitting();
    });
    EXPECT_EQ(QApplication::exec(), 0) << "the program runs on with the target's window alone";
    EXPECT_TRUE(watch.Quitting);
}

// Each switch of the window makes the next command that it concerns fail with the window's
// message, after commands that went through.
struct TSwitchCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    std::string Name;
    std::function<void(TTargetWindow&)> Set;
    bool Reads;
    std::string Message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const TSwitchCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Takes only the parameter interface as second base, because TestWithParam would bring in a second
// ::testing::Test.
class TargetWindowSwitch : public TargetWindowTest, public ::testing::WithParamInterface<TSwitchCase> {
protected:
    // Built after the base fixture's Port and destroyed before it, which the factory's use of Port
    // through this relies on.
    TForm1 Form{[this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
};

TEST_P(TargetWindowSwitch, FailsTheNextCommandWhateverCameBefore)
{
    Errors().Clear();
    QTest::mouseClick(Form.ButtonPrintPrint, Qt::LeftButton);
    QTest::mouseClick(Form.ButtonReadRead, Qt::LeftButton);
    // Both commands must succeed first, so that the error below can come only from the switch.
    ASSERT_EQ(Errors().Texts, std::vector<std::string>{});
    GetParam().Set(Window);
    QTest::mouseClick(GetParam().Reads ? Form.ButtonReadRead : Form.ButtonPrintPrint, Qt::LeftButton);
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{GetParam().Message});
}

std::vector<TSwitchCase> SwitchCases()
{
    const std::string timeout = "Error waiting for port response.";
    std::vector<TSwitchCase> cases;
    // Five steps, each with a print and a read, give ten cases such as SilentAtStep3Print; the two
    // answer switches below make twelve.
    for (const int step : {3, 6, 8, 11, 13})
        for (const bool reads : {false, true})
            cases.push_back({"SilentAtStep" + std::to_string(step) + (reads ? "Read" : "Print"),
                             [step](TTargetWindow& window) {
                                 // The step is captured by value because the function runs long
                                 // after the loop variable is gone.
                                 window.SilentAtSync->setCurrentIndex(window.SilentAtSync->findData(step));
                             },
                             reads, timeout});
    // Only the box is ticked, so the answer is the spin box's starting value; 163 is 0xA3 in
    // decimal.
    cases.push_back({"RefusedRead", [](TTargetWindow& window) { window.RefuseReads->setChecked(true); }, true,
                     "(163) Error waiting for port response."});
    cases.push_back({"OtherPrintAnswer", [](TTargetWindow& window) { window.OtherPrintAnswer->setChecked(true); },
                     false, timeout});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Switches, TargetWindowSwitch, ::testing::ValuesIn(SwitchCases()),
                         [](const auto& info) { return info.param.Name; });

} // namespace
