// The Qt window: its controls, their layout and tab order, and that its buttons reach the
// window's logic, with Qt's busy pointer, the Latin-1 crossing of its edits' texts and the
// application's error display. What each command does is its logic's (form_logic_test.cpp).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/io.h>

#include "form/FormLayout.h"
#include "port/HardwarePort.h"
#include "support/CountedTarget.h"
#include "support/ErrorRecorder.h"
#include "ui/Application.h"
#include "ui/Form1.h"
#include "ui/StringGridView.h"

namespace {

// The window on the counted emulated target; a connection notes whether Qt's wait cursor shows
// while it is made.
class FormTest : public ::testing::Test, protected TCountedTarget {
protected:
    FormTest() { Errors().Clear(); }

    static bool WaitCursorShows()
    {
        return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::vector<std::string> Messages() const { return Errors().Texts; }

    TForm1 Form{[this] { return NewRemote(WaitCursorShows()); }};
};

using TMessages = std::vector<std::string>;

// ---- Layout -------------------------------------------------------------------------------------

enum class TKind { TabSheet, Panel, Label, Edit, Button, Memo, Grid };

bool IsKind(QWidget* widget, TKind kind)
{
    switch (kind) {
    case TKind::TabSheet:
        return widget->metaObject() == &QWidget::staticMetaObject;
    case TKind::Panel:
        return widget->metaObject() == &QFrame::staticMetaObject;
    case TKind::Label:
        return qobject_cast<QLabel*>(widget) != nullptr;
    case TKind::Edit:
        return qobject_cast<QLineEdit*>(widget) != nullptr;
    case TKind::Button:
        return qobject_cast<QPushButton*>(widget) != nullptr;
    case TKind::Memo:
        return qobject_cast<QPlainTextEdit*>(widget) != nullptr;
    case TKind::Grid:
        return dynamic_cast<TStringGridView*>(widget) != nullptr;
    }
    return false;
}

QString TextOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return memo->toPlainText();
    return {};
}

struct TControl {
    const char* Name;
    TKind Kind;
    const char* Parent;
    QRect Geometry;
    const char* Text;
};

TEST_F(FormTest, EveryControlStandsWhereTheLayoutPutsItWithItsNameKindAndText)
{
    const TControl layout[] = {
        {"Panel1", TKind::Panel, "TabSheetPrint", {16, 16, 185, 169}, ""},
        {"Label1", TKind::Label, "Panel1", {8, 8, 34, 13}, "X Pos :"},
        {"EditPrintX", TKind::Edit, "Panel1", {48, 8, 65, 21}, "5"},
        {"Label2", TKind::Label, "Panel1", {8, 40, 34, 13}, "Y Pos :"},
        {"EditPrintY", TKind::Edit, "Panel1", {48, 40, 65, 21}, "5"},
        {"EditPrintString", TKind::Edit, "Panel1", {8, 88, 169, 21}, "HELLO WORLD!"},
        {"ButtonPrintPrint", TKind::Button, "Panel1", {24, 120, 137, 33}, "Print"},
        {"Panel2", TKind::Panel, "TabSheetPrint", {208, 16, 137, 97}, ""},
        {"ButtonPrintFill", TKind::Button, "Panel2", {24, 8, 97, 41}, "Fill Screen"},
        {"Label3", TKind::Label, "Panel2", {8, 64, 53, 13}, "With Char :"},
        {"EditFill", TKind::Edit, "Panel2", {64, 64, 65, 21}, "32"},
        {"Label4", TKind::Label, "TabSheetRead", {152, 24, 38, 13}, "Address"},
        {"Label5", TKind::Label, "TabSheetRead", {152, 56, 33, 13}, "Length"},
        {"ButtonReadRead", TKind::Button, "TabSheetRead", {160, 88, 105, 33}, "Read"},
        {"EditReadAddress", TKind::Edit, "TabSheetRead", {192, 24, 65, 21}, "0"},
        {"EditReadLength", TKind::Edit, "TabSheetRead", {192, 56, 65, 21}, "1024"},
        {"PanelEditHex", TKind::Panel, "TabSheetEdit", {0, 56, 617, 313}, ""},
        {"StringGridHex", TKind::Grid, "PanelEditHex", {8, 16, 417, 273}, ""},
        {"StringGridASC", TKind::Grid, "PanelEditHex", {424, 16, 193, 273}, ""},
        {"Button2", TKind::Button, "TabSheetEdit", {152, 8, 105, 41}, "Button2"},
        {"MemoAsc", TKind::Memo, "TabSheetText", {64, 104, 393, 281}, ""},
        {"ButtonAscAsc", TKind::Button, "TabSheetText", {72, 32, 153, 33}, "Asc"},
    };
    for (const TControl& control : layout) {
        SCOPED_TRACE(control.Name);
        auto* widget = Form.findChild<QWidget*>(control.Name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(IsKind(widget, control.Kind));
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), control.Parent);
        if (control.Kind == TKind::Label) {
            // A label grows to its caption where the font runs wider than the layout's.
            EXPECT_EQ(widget->pos(), control.Geometry.topLeft());
            EXPECT_EQ(widget->height(), control.Geometry.height());
            EXPECT_GE(widget->width(), control.Geometry.width());
            EXPECT_GE(widget->width(), widget->sizeHint().width());
        } else {
            EXPECT_EQ(widget->geometry(), control.Geometry);
        }
        EXPECT_EQ(TextOf(widget).toStdString(), control.Text);
    }
    // The fields are the same controls.
    EXPECT_EQ(Form.findChild<QWidget*>("EditPrintX"), Form.EditPrintX);
    EXPECT_EQ(Form.findChild<QWidget*>("StringGridHex"), Form.StringGridHex);
    EXPECT_EQ(Form.findChild<QWidget*>("MemoAsc"), Form.MemoAsc);
}

// The controls of `names` in the order in which Tab walks them once round from `first`.
std::vector<std::string> WalkedByTab(QWidget* first, const std::vector<std::string>& names)
{
    std::vector<std::string> walked;
    QWidget* widget = first;
    do {
        const std::string name = widget->objectName().toStdString();
        if (std::find(names.begin(), names.end(), name) != names.end())
            walked.push_back(name);
        widget = widget->nextInFocusChain();
    } while (widget != first);
    return walked;
}

// The whole table of the window's controls, as the window builds it: a control added to the table
// stands in the window, where the table puts it, under its name.
TEST_F(FormTest, EveryControlOfTheTableStandsWhereTheTablePutsIt)
{
    const TFormLayout& layout = Form1Layout();
    for (const TControlLayout& control : layout.Controls) {
        SCOPED_TRACE(std::string(control.Name));
        const QString name = QString::fromLatin1(control.Name.data(), static_cast<qsizetype>(control.Name.size()));
        auto* widget = Form.findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr);
        if (control.Kind == TControlKind::TabSheet) {
            const std::vector<const TControlLayout*> sheets = ControlsOn(control.Parent);
            const int page = static_cast<int>(
                std::find(sheets.begin(), sheets.end(), &control) - sheets.begin());
            EXPECT_EQ(control.Parent, "PageControl1");
            EXPECT_EQ(Form.PageControl1->widget(page), widget);
            EXPECT_EQ(Form.PageControl1->tabText(page).toStdString(), control.Text);
            continue;
        }
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), control.Parent);
        const QRect placed(control.Left, control.Top, control.Width, control.Height);
        if (control.Kind == TControlKind::Label) {
            EXPECT_EQ(widget->pos(), placed.topLeft());
            EXPECT_EQ(widget->height(), placed.height());
            EXPECT_GE(widget->width(), placed.width());
        } else {
            EXPECT_EQ(widget->geometry(), placed);
        }
        EXPECT_EQ(TextOf(widget).toStdString(), control.Text);
        if (control.Kind == TControlKind::Panel) {
            auto* panel = qobject_cast<QFrame*>(widget);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->frameStyle(), control.Flat ? int(QFrame::NoFrame) : int(QFrame::Panel | QFrame::Raised));
        }
        if (control.Kind == TControlKind::TabControl) {
            EXPECT_NE(qobject_cast<QTabWidget*>(widget), nullptr);
        }
    }
    EXPECT_EQ(Form.PageControl1->currentWidget()->objectName().toStdString(), layout.StartTab);
    EXPECT_EQ(Form.font().family().toStdString(), layout.Font.Family);
    EXPECT_EQ(Form.StringGridHex->font().family().toStdString(), layout.GridFont.Family);

    // Tab walks the table's chain.
    std::vector<std::string> expected;
    for (const TControlLayout* control : TabChain())
        expected.emplace_back(control->Name);
    EXPECT_EQ(WalkedByTab(Form.PageControl1, expected), expected);
}

TEST_F(FormTest, TabWalksTheControlsInTheirOrder)
{
    const std::vector<std::string> expected{"EditPrintX",     "EditPrintY",     "EditPrintString", "ButtonPrintPrint",
                                            "ButtonPrintFill", "EditFill",      "ButtonReadRead",  "EditReadAddress",
                                            "EditReadLength", "StringGridHex", "StringGridASC",   "Button2",
                                            "MemoAsc",        "ButtonAscAsc"};
    EXPECT_EQ(WalkedByTab(Form.EditPrintX, expected), expected);
}

TEST_F(FormTest, TheWindowHasItsCaptionPlaceSizeFontsAndTabs)
{
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    EXPECT_EQ(Form.windowTitle(), "Form1");
    EXPECT_EQ(Form.frameGeometry().topLeft(), QPoint(83, 42));
    EXPECT_EQ(Form.frameGeometry().size(), QSize(646, 514));
    EXPECT_EQ(Form.font().family(), "MS Sans Serif");
    EXPECT_EQ(Form.font().pixelSize(), 11);
    EXPECT_EQ(Form.PageControl1->geometry(), QRect(8, 16, 625, 449));

    ASSERT_EQ(Form.PageControl1->count(), 4);
    const char* captions[] = {"Print", "Read", "Hex Edit", "ASC Text"};
    const QWidget* sheets[] = {Form.TabSheetPrint, Form.TabSheetRead, Form.TabSheetEdit, Form.TabSheetText};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Form.PageControl1->tabText(i).toStdString(), captions[i]);
        EXPECT_EQ(Form.PageControl1->widget(i), sheets[i]);
    }
    EXPECT_EQ(Form.PageControl1->currentWidget(), Form.TabSheetText);
    EXPECT_TRUE(Form.MemoAsc->toPlainText().isEmpty());
    EXPECT_EQ(Form.MemoAsc->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Form.MemoAsc->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(Form.MemoAsc->isReadOnly());
    EXPECT_EQ(Errors().Texts.size(), 0u);
}

TEST_F(FormTest, TheEditsTakeTextsLongerThanQtsDefaultLimit)
{
    const QString longText(40000, 'A');
    Form.EditPrintString->setText(longText);
    EXPECT_EQ(Form.EditPrintString->text().size(), 40000);
}

// ---- Print --------------------------------------------------------------------------------------

TEST_F(FormTest, PrintWithTheInitialTextsPrintsTheGreetingAtFiveFive)
{
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages(), TMessages{});
    EXPECT_EQ(ScreenRow(5).substr(5, 12), "HELLO WORLD!");
    EXPECT_EQ(Target.PrintsDone, 1);
    EXPECT_EQ(ConnectionsMade, 1);
    EXPECT_EQ(LiveConnections, 0);
    EXPECT_EQ(Counting.MostLive, 1);
    EXPECT_TRUE(BusyWhileConnecting);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FormTest, TheTextCrossesAsLatin1WithQuestionMarksForTheRest)
{
    Form.EditPrintX->setText("0");
    Form.EditPrintY->setText("0");
    Form.EditPrintString->setText(QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80!"));
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(SentAfterHeader(), (std::vector<std::uint8_t>{0, 0, 0xE9, '?', '?', '!', 0xFF}));
}

// ---- Asc ----------------------------------------------------------------------------------------

TEST_F(FormTest, AscShowsThePrintedTextReadBackFromTheScreen)
{
    Form.EditPrintX->setText("0");
    Form.EditPrintY->setText("0");
    Form.EditPrintString->setText("Hi there");
    Click(Form.ButtonPrintPrint);
    Form.EditReadAddress->setText("0");
    Form.EditReadLength->setText("8");
    Click(Form.ButtonReadRead);
    Form.MemoAsc->setPlainText("old\nlines");
    Click(Form.ButtonAscAsc);
    EXPECT_EQ(Messages(), TMessages{});
    // The pairs are swapped on the screen's even addresses.
    EXPECT_EQ(Form.MemoAsc->toPlainText(), "iHt eher");
}

// ---- Failures -----------------------------------------------------------------------------------

TEST_F(FormTest, ASilentTargetTimesOutAndTheWindowGoesOn)
{
    Target.Faults.SilentAtSyncStep = 6;
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages(), TMessages{"Error waiting for port response."});
    EXPECT_EQ(Errors().Captions, std::vector<std::string>{QCoreApplication::applicationName().toStdString()});
    EXPECT_EQ(LiveConnections, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    Target.Faults.SilentAtSyncStep = 0;
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(ScreenRow(5).substr(5, 12), "HELLO WORLD!");
}

// The notice at a command's end (the demo refreshes its target window there) runs after every
// command; a failure in it reaches the error display after the command's own and ends nothing.
TEST_F(FormTest, AFailureAtACommandsEndIsShownAfterTheCommandsOwnAndTheWindowGoesOn)
{
    int ends = 0;
    Form.OnCommandEnd = [&ends] {
        ++ends;
        throw std::runtime_error("The end notice failed");
    };
    Target.Faults.SilentAtSyncStep = 6;
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages(), (TMessages{"Error waiting for port response.", "The end notice failed."}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    Target.Faults.SilentAtSyncStep = 0;
    Errors().Clear();
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages(), TMessages{"The end notice failed."});
    EXPECT_EQ(ScreenRow(5).substr(5, 12), "HELLO WORLD!");
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(LiveConnections, 0);
}

// The message box stands centred over the tool's window, also when another window (the demo's
// target window) was the last one clicked.
TEST_F(FormTest, TheMessageBoxStandsCentredOverTheWindowWhicheverWasActive)
{
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    QWidget other;
    other.setGeometry(800, 500, 200, 150);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    ASSERT_EQ(QApplication::activeWindow(), &other);

    auto* application = static_cast<TApplication*>(QCoreApplication::instance());
    application->SetErrorDisplay(TApplication::ShowMessageBox);
    bool seen = false;
    QPoint boxCentre;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->parentWidget(), &Form);
        EXPECT_EQ(box->text(), "Error waiting for port response.");
        boxCentre = box->frameGeometry().center();
        box->accept();
    });
    Target.Faults.SilentAtSyncStep = 6;
    Click(Form.ButtonPrintPrint);
    application->SetErrorDisplay([](const QString& caption, const QString& text) {
        Errors().Captions.push_back(caption.toStdString());
        Errors().Texts.push_back(text.toStdString());
    });
    ASSERT_TRUE(seen);
    const QPoint formCentre = Form.frameGeometry().center();
    EXPECT_LE((boxCentre - formCentre).manhattanLength(), 4) << boxCentre.x() << "," << boxCentre.y() << " against "
                                                             << formCentre.x() << "," << formCentre.y();
}

TEST(FormOnTheMachinesPort, WithoutPermissionTheFirstAccessIsAPrivilegedInstruction)
{
    if (ioperm(DefaultPortBase, 3, 1) == 0) {
        ioperm(DefaultPortBase, 3, 0);
        GTEST_SKIP() << "this machine grants the ports; no test drives a real port";
    }
    Errors().Clear();
    TForm1 form([] { return std::make_unique<TRemote64>(HardwarePort()); });
    QTest::mouseClick(form.ButtonPrintPrint, Qt::LeftButton);
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{"Privileged instruction."});
}

} // namespace
