#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QPushButton>
#include <QTest>
#include <array>
#include <functional>
#include <string>

#include "emulator/EmulatedPort.h"
#include "support/ErrorRecorder.h"
#include "ui/Form1.h"
#include "support/PaintCounter.h"
#include "ui/StringGridView.h"

namespace {

// The window on the emulated target. Its Hex Edit tab's handlers are the window's logic's, tested
// through the grids' own calls in hexedit_logic_test.cpp; here real Qt events reach them
// through the views.
class HexEditTest : public ::testing::Test {
protected:
    HexEditTest() { Errors().Clear(); }

    // Reads a block as the Read tab does; target memory outside the screen holds the low byte of
    // each address.
    void Read(int address, int length)
    {
        Form.EditReadAddress->setText(QString::number(address));
        Form.EditReadLength->setText(QString::number(length));
        QTest::mouseClick(Form.ButtonReadRead, Qt::LeftButton);
        ASSERT_EQ(Errors().Texts, std::vector<std::string>{});
    }

    void Fill() { QTest::mouseClick(Form.Button2, Qt::LeftButton); }

    void ReadAndFill(int address, int length)
    {
        Read(address, length);
        Fill();
    }

    void Type(TStringGrid& grid, const std::string& keys)
    {
        for (char key : keys)
            grid.TypeChar(key);
    }

    std::pair<int, int> Cursor(const TStringGrid& grid) const { return {grid.Col(), grid.Row()}; }

    std::array<std::uint8_t, MemBlockCapacity> Bytes() const { return Form.MemBlock->Data; }

    TEmulatedPort Port;
    TForm1 Form{[this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
    TStringGrid& Hex = Form.HexGrid();
    TStringGrid& Chars = Form.CharGrid();
};

using TCell = std::pair<int, int>;

// ---- Real Qt events on the window's views ---------------------------------------------------------

class HexEditViewsTest : public HexEditTest {
protected:
    void SetUp() override
    {
        Form.PageControl1->setCurrentWidget(Form.TabSheetEdit);
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.StringGridHex->viewport()->installEventFilter(&HexPaints);
        Form.StringGridASC->viewport()->installEventFilter(&CharPaints);
    }

    // The centre of a cell of a view, in its viewport's pixels.
    static QPoint CentreOf(TStringGridView* view, int col, int row)
    {
        const auto rect = view->Grid().CellRect(col, row);
        EXPECT_TRUE(rect.has_value());
        return rect ? QPoint(rect->X + rect->Width / 2, rect->Y + rect->Height / 2) : QPoint();
    }

    void ClickOn(TStringGridView* view, int col, int row)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CentreOf(view, col, row));
    }

    void LetThemPaint()
    {
        const int hex = HexPaints.Count;
        const int chars = CharPaints.Count;
        for (int i = 0; i < 100 && (HexPaints.Count == hex || CharPaints.Count == chars); ++i)
            QTest::qWait(5);
    }

    TPaintCounter HexPaints;
    TPaintCounter CharPaints;
};

TEST_F(HexEditViewsTest, TypingAfIntoTheHexViewStores175AndBothViewsShowIt)
{
    Read(0x1000, 16);
    QTest::mouseClick(Form.Button2, Qt::LeftButton);
    ClickOn(Form.StringGridHex, 1, 1);
    LetThemPaint();
    const int hexBefore = HexPaints.Count;
    const int charsBefore = CharPaints.Count;
    QTest::keyClicks(Form.StringGridHex, "af");
    LetThemPaint();
    EXPECT_EQ(Form.MemBlock->Data[1], 175);
    EXPECT_EQ(Hex.Cell(1, 1), "AF");
    EXPECT_EQ(Chars.Cell(0, 1), "\xAF");
    EXPECT_GT(HexPaints.Count, hexBefore);
    EXPECT_GT(CharPaints.Count, charsBefore);
}

TEST_F(HexEditViewsTest, APasteOfLettersIntoTheHexViewGivesWayToTheBytesDigits)
{
    ReadAndFill(0x1000, 64);
    QGuiApplication::clipboard()->setText("zz");
    ClickOn(Form.StringGridHex, 3, 1);
    ClickOn(Form.StringGridHex, 3, 1);
    QTest::keyClick(Form.StringGridHex, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Hex.Cell(3, 1), "ZZ");
    QTest::keyClick(Form.StringGridHex, Qt::Key_Down);
    EXPECT_EQ(Hex.Cell(3, 1), "03");
    EXPECT_EQ(Form.MemBlock->Data[3], 0x03);
}

TEST_F(HexEditViewsTest, AClickOnTheAddressColumnDoesNothing)
{
    ReadAndFill(0x1000, 64);
    ClickOn(Form.StringGridHex, 3, 2);
    ClickOn(Form.StringGridHex, 0, 3);
    EXPECT_EQ(Cursor(Hex), TCell(3, 2));
    EXPECT_EQ(Cursor(Chars), TCell(2, 2));
}

TEST_F(HexEditViewsTest, TabMovesInTheHexViewAndLeavesTheCharacterView)
{
    ReadAndFill(0x1000, 64);
    Form.StringGridHex->setFocus();
    QTest::keyClick(Form.StringGridHex, Qt::Key_Tab);
    EXPECT_EQ(Cursor(Hex), TCell(2, 0));
    EXPECT_TRUE(Form.StringGridHex->hasFocus());
    Form.StringGridASC->setFocus();
    QTest::keyClick(Form.StringGridASC, Qt::Key_Tab);
    EXPECT_EQ(Cursor(Chars), TCell(1, 0));
    EXPECT_FALSE(Form.StringGridASC->hasFocus());
    EXPECT_TRUE(Form.Button2->hasFocus());
}

TEST_F(HexEditViewsTest, TheHexScrollBarMovesTheCharacterGridsTopRow)
{
    ReadAndFill(0, 2000);
    Form.StringGridHex->verticalScrollBar()->setValue(30);
    EXPECT_EQ(Hex.TopRow(), 30);
    EXPECT_EQ(Chars.TopRow(), 30);
    QWheelEvent wheel(QPointF(20, 20), Form.StringGridASC->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form.StringGridASC->viewport(), &wheel);
    EXPECT_EQ(Chars.TopRow(), 30 + QApplication::wheelScrollLines());
    EXPECT_EQ(Hex.TopRow(), Chars.TopRow());
}

// 1023 bytes fill 65 rows, 16 in view: the last full page starts at row 49, and the first column
// holds a byte in every data row, so the cursor can go down to the last. The wheel, the scroll
// bar, the arrow keys and Page Down all end there, in both grids, with the thumb at the end.
TEST_F(HexEditViewsTest, EveryWayOfScrollingStopsAtTheLastFullPage)
{
    ReadAndFill(0, 1023);
    LetThemPaint();
    QScrollBar& bar = *Form.StringGridHex->verticalScrollBar();
    auto wheelDown = [](TStringGridView* view) {
        QWheelEvent wheel(QPointF(20, 20), view->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        for (int notch = 0; notch < 40; ++notch)
            QApplication::sendEvent(view->viewport(), &wheel);
    };
    auto pressDown = [](TStringGridView* view, Qt::Key key, int times) {
        view->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(view, key);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> scrolls{
        {"wheel on the hex grid", [&] { wheelDown(Form.StringGridHex); }},
        {"wheel on the character grid", [&] { wheelDown(Form.StringGridASC); }},
        {"scroll bar to the end", [&] { bar.triggerAction(QAbstractSlider::SliderToMaximum); }},
        {"Down in the hex grid", [&] { pressDown(Form.StringGridHex, Qt::Key_Down, 70); }},
        {"Page Down in the character grid", [&] { pressDown(Form.StringGridASC, Qt::Key_PageDown, 6); }}};
    for (const auto& [name, scroll] : scrolls) {
        Hex.ClickCell(1, 0);
        Hex.SetTopRow(0);
        scroll();
        EXPECT_EQ(Hex.TopRow(), 49) << name;
        EXPECT_EQ(Chars.TopRow(), 49) << name;
        EXPECT_EQ(bar.value(), bar.maximum()) << name;
        EXPECT_EQ(bar.maximum(), 49) << name;
    }
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{});
}

// The views write into their grids up to their own destructors, so a window that closes must
// delete its views before its grids; under AddressSanitizer the other order is a use after free.
TEST(HexEditWindowClose, TheViewsGoBeforeTheirGrids)
{
    TEmulatedPort port;
    auto form = std::make_unique<TForm1>([&port] { return std::make_unique<TRemote64>(port, [](int) {}); });
    form->PageControl1->setCurrentWidget(form->TabSheetEdit);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->ButtonReadRead, Qt::LeftButton);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    form->StringGridHex->setFocus();
    QTest::keyClicks(form->StringGridHex, "4");
    ASSERT_TRUE(form->HexGrid().EditorOpen());
    form->close();
    form.reset();
}

TEST_F(HexEditViewsTest, SixteenCharactersBeforeTheFirstFillReachTheErrorDisplay)
{
    Form.StringGridASC->setFocus();
    QTest::keyClicks(Form.StringGridASC, "abcdefghijklmnop");
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{"Grid index out of range."});
    EXPECT_EQ(Cursor(Chars), TCell(0, 0));
    EXPECT_EQ(Chars.Cell(15, 0), "p");
    EXPECT_EQ(Form.MemBlock->BlockSize, 0);
    // The window goes on: the next character is typed into cell (0, 0).
    QTest::keyClicks(Form.StringGridASC, "q");
    EXPECT_EQ(Chars.Cell(0, 0), "q");
    EXPECT_EQ(Errors().Texts.size(), 1u);
}

TEST_F(HexEditViewsTest, BothViewsShowSixteenRowsAndTheCharacterGridNoScrollBar)
{
    ReadAndFill(0, 2000);
    LetThemPaint();
    EXPECT_EQ(Hex.VisibleRowCount(), 16);
    EXPECT_EQ(Chars.VisibleRowCount(), 16);
    EXPECT_FALSE(Form.StringGridASC->verticalScrollBar()->isVisible());
    EXPECT_TRUE(Form.StringGridHex->verticalScrollBar()->isVisible());
    EXPECT_EQ(Form.StringGridHex->font().family(), "Courier New");
    EXPECT_EQ(Form.StringGridHex->font().pixelSize(), 11);
}

} // namespace
