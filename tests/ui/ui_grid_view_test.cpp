// Real Qt events reach the grid behind a view: keys, clicks, the wheel, the scroll bars and the
// view's height. The grid's own behaviour is tested on the grid alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScreen>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/GridPaint.h"
#include "support/HexShapedGrid.h"
#include "support/PaintCounter.h"
#include "ui/StringGridView.h"

namespace {

// A window with a view over a grid shaped as the hex grid (a fixed address column, Tab taken,
// the mask ">AA"), the window's size, and a line edit after it in the focus chain.
class GridView : public ::testing::Test {
protected:
    GridView()
    {
        ShapeAsHexGrid(Grid);
        Grid.OnGetEditMask = [](TStringGrid&, int, int, std::string& value) { value = ">AA"; };
        Grid.OnKeyPress = [this](TStringGrid&, char& key) { Keys.push_back(key); };
        View = new TStringGridView(Grid, &Window);
        View->setGeometry(8, 16, 417, 273);
        Next = new QLineEdit(&Window);
        Next->setGeometry(8, 300, 100, 20);
        Window.resize(640, 340);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        View->setFocus();
        QApplication::processEvents();
    }

    QPoint Middle(int col, int row) const
    {
        const TGridRect cell = *Grid.CellRect(col, row);
        return {cell.X + cell.Width / 2, cell.Y + cell.Height / 2};
    }

    TStringGrid Grid{17, 2127};
    std::vector<char> Keys;
    QWidget Window;
    TStringGridView* View = nullptr;
    QLineEdit* Next = nullptr;
};

TEST_F(GridView, TypedDigitsOpenTheEditorAndGoThroughTheMask)
{
    QTest::keyClicks(View, "af");
    EXPECT_TRUE(Grid.EditorOpen());
    EXPECT_EQ(Grid.Cell(1, 0), "AF");
    EXPECT_EQ(Keys, (std::vector<char>{'a', 'f'}));
}

TEST_F(GridView, BackspaceEnterAndEscapeAreCharactersAndOnlyLatin1Passes)
{
    QTest::keyClick(View, Qt::Key_Return);
    QTest::keyClick(View, Qt::Key_Escape);
    QTest::keyClick(View, Qt::Key_Backspace);
    for (const QString& text : {QString::fromUtf16(u"\u00e9"), QString::fromUtf16(u"\u20ac")}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(View, &press);
    }
    EXPECT_EQ(Keys, (std::vector<char>{'\r', '\x1b', '\b', '\xe9'}));
}

TEST_F(GridView, AClickMovesTheCursorAndAClickOnTheFixedColumnDoesNothing)
{
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Middle(3, 2));
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.Row(), 2);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Middle(0, 5));
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.Row(), 2);
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Middle(3, 2)); // the current cell
    EXPECT_TRUE(Grid.EditorOpen());
}

TEST_F(GridView, TabMovesInAGridThatTakesItAndLeavesOneThatDoesNot)
{
    QTest::keyClick(View, Qt::Key_Tab);
    EXPECT_EQ(Grid.Col(), 2);
    QTest::keyClick(View, Qt::Key_Backtab);
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Window.focusWidget(), View);

    Grid.SetOption(TGridOption::goTabs, false);
    QTest::keyClick(View, Qt::Key_Tab);
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Window.focusWidget(), Next);
}

TEST_F(GridView, NavigationKeysReachTheGrid)
{
    QTest::keyClick(View, Qt::Key_Down);
    QTest::keyClick(View, Qt::Key_End);
    EXPECT_EQ(Grid.Col(), 16);
    EXPECT_EQ(Grid.Row(), 1);
    QTest::keyClick(View, Qt::Key_PageDown);
    EXPECT_EQ(Grid.Row(), 1 + Grid.VisibleRowCount());
    QTest::keyClick(View, Qt::Key_F2);
    EXPECT_TRUE(Grid.EditorOpen());
}

TEST_F(GridView, APasteGoesIntoTheOpenEditorThroughTheMask)
{
    QGuiApplication::clipboard()->setText("c-4x");
    QTest::keyClick(View, Qt::Key_V, Qt::ControlModifier); // the editor is closed: nothing
    EXPECT_EQ(Grid.Cell(1, 0), "");
    QTest::keyClick(View, Qt::Key_F2);
    QTest::keyClick(View, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Grid.Cell(1, 0), "C4");
    EXPECT_TRUE(Keys.empty());
}

TEST_F(GridView, TheWheelAndTheScrollBarMoveTheTopRowAndTheTopRowMovesTheScrollBar)
{
    QScrollBar& bar = *View->verticalScrollBar();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.maximum(), Grid.MaxTopRow());

    QWheelEvent down(QPointF(50, 50), View->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View->viewport(), &down);
    EXPECT_EQ(Grid.TopRow(), QApplication::wheelScrollLines());
    EXPECT_EQ(bar.value(), Grid.TopRow());

    bar.setValue(100);
    EXPECT_EQ(Grid.TopRow(), 100);
    Grid.SetTopRow(2000);
    EXPECT_EQ(bar.value(), 2000);
}

TEST_F(GridView, TheViewsHeightSetsTheVisibleRows)
{
    const int pitch = Grid.DefaultRowHeight + TStringGrid::GridLineWidth;
    EXPECT_EQ(Grid.VisibleRowCount(), View->viewport()->height() / pitch);
    View->resize(300, 273); // too narrow: the horizontal scroll bar takes a row's height
    QApplication::processEvents();
    EXPECT_TRUE(View->horizontalScrollBar()->isVisible());
    EXPECT_EQ(Grid.VisibleRowCount(), View->viewport()->height() / pitch);
    EXPECT_LT(Grid.VisibleRowCount(), 273 / pitch);
    EXPECT_EQ(View->verticalScrollBar()->pageStep(), Grid.VisibleRowCount());
    View->horizontalScrollBar()->setValue(3);
    EXPECT_EQ(Grid.LeftCol(), 3);

    // The character grid's view: no scroll bars, so the whole height holds rows.
    TStringGrid characters(16, 2127);
    characters.DefaultColWidth = 10;
    characters.DefaultRowHeight = 16;
    TStringGridView charView(characters, &Window);
    charView.SetScrollBars(TScrollStyle::ssNone);
    charView.setGeometry(424, 16, 193, 273);
    charView.show();
    QApplication::processEvents();
    EXPECT_EQ(characters.VisibleRowCount(), 273 / pitch);
    EXPECT_FALSE(charView.verticalScrollBar()->isVisible());
}

TEST_F(GridView, AScrollBarThatAFillShowsGivesTheGridTheNewHeight)
{
    Grid.SetRowCount(1);
    QApplication::processEvents();
    const int allColumns = 48 + 16 * 21 + 17;
    // Every column fits beside no vertical bar; beside one, the room is a pixel short of the
    // last column's cells.
    View->resize(allColumns + View->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2, 273);
    QApplication::processEvents();
    ASSERT_FALSE(View->horizontalScrollBar()->isVisible());
    const int rowsBefore = Grid.VisibleRowCount();

    // The vertical bar appears, narrows the view, and so brings the horizontal bar along.
    Grid.SetRowCount(2127);
    QApplication::processEvents();
    EXPECT_TRUE(View->verticalScrollBar()->isVisible());
    EXPECT_TRUE(View->horizontalScrollBar()->isVisible());
    const int pitch = Grid.DefaultRowHeight + TStringGrid::GridLineWidth;
    EXPECT_EQ(Grid.VisibleRowCount(), View->viewport()->height() / pitch);
    EXPECT_LT(Grid.VisibleRowCount(), rowsBefore);
}

TEST_F(GridView, AChangeFromOutsideSchedulesOneRepaint)
{
    TPaintCounter paints;
    View->viewport()->installEventFilter(&paints);
    QApplication::processEvents();
    paints.Count = 0;
    for (int row = 0; row < 2127; ++row)
        for (int col = 1; col < 17; ++col)
            Grid.SetCell(col, row, "7E");
    Grid.SetTopRow(40);
    QApplication::processEvents();
    EXPECT_EQ(paints.Count, 1);
    QApplication::processEvents();
    EXPECT_EQ(paints.Count, 1);
    Grid.SetCell(1, 41, "00");
    QApplication::processEvents();
    EXPECT_EQ(paints.Count, 2);
}

// ---- Repainting what changed --------------------------------------------------------------------

// The view's painted window as the screen has it, beside a fresh paint of the whole view.
class GridViewRepaint : public GridView {
protected:
    GridViewRepaint()
    {
        for (int row = 0; row < Grid.RowCount(); ++row)
            for (int col = 0; col < Grid.ColCount(); ++col)
                Grid.SetCell(col, row, col == 0 ? std::to_string(row) : std::string(1, static_cast<char>('A' + col)));
        QApplication::processEvents();
        View->viewport()->installEventFilter(&Paints);
    }

    // The viewport's pixels as last flushed to the screen.
    QImage OnScreen() const
    {
        const QPoint at = View->viewport()->mapTo(&Window, QPoint(0, 0));
        const QSize size = View->viewport()->size();
        return Window.screen()
            ->grabWindow(Window.winId(), at.x(), at.y(), size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    QImage Fresh() const { return View->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // A cell with its grid lines, in the viewport.
    QRect Box(int col, int row) const
    {
        const TGridRect cell = *Grid.CellRect(col, row);
        return {cell.X, cell.Y, cell.Width + TStringGrid::GridLineWidth, cell.Height + TStringGrid::GridLineWidth};
    }

    void Settle()
    {
        Paints.Count = 0;
        Paints.Region = {};
        QApplication::processEvents();
    }

    TPaintCounter Paints;
};

TEST_F(GridViewRepaint, AKeyRepaintsOnlyTheCellsItChanges)
{
    Settle();
    QTest::keyClick(View, Qt::Key_A); // opens the editor on the current cell (1, 0)
    Settle();
    EXPECT_EQ(Paints.Count, 1);
    EXPECT_EQ(Paints.Region, QRegion(Box(1, 0)));

    QTest::keyClick(View, Qt::Key_Down); // the editor closes, the cursor moves a row down
    Settle();
    EXPECT_EQ(Paints.Count, 1);
    EXPECT_EQ(Paints.Region, QRegion(Box(1, 0)) + Box(1, 1));

    // Out of view, nothing; a fill of many cells in view, one paint of the view.
    Grid.SetCell(5, 1000, "zz");
    Settle();
    EXPECT_EQ(Paints.Count, 0);
    for (int col = 1; col < 17; ++col)
        for (int row = 0; row < 8; ++row)
            Grid.SetCell(col, row, "..");
    Settle();
    EXPECT_EQ(Paints.Count, 1);
    EXPECT_EQ(Paints.Region, QRegion(View->viewport()->rect()));
}

// After every kind of change the screen shows what a paint of the whole view draws: no stale
// highlight, caret or text stays behind.
TEST_F(GridViewRepaint, TheScreenMatchesAFreshPaintAfterEachChange)
{
    struct TCase {
        const char* What;
        std::function<void()> Change;
    };
    QWheelEvent down(QPointF(50, 50), View->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    const TCase cases[] = {
        {"a typed digit", [&] { QTest::keyClick(View, Qt::Key_C); }},
        {"the second digit", [&] { QTest::keyClick(View, Qt::Key_4); }},
        {"the caret", [&] { QTest::keyClick(View, Qt::Key_Home); }},
        {"the editor closed by Enter", [&] { QTest::keyClick(View, Qt::Key_Return); }},
        {"a move right", [&] { QTest::keyClick(View, Qt::Key_Right); }},
        {"a move down", [&] { QTest::keyClick(View, Qt::Key_Down); }},
        {"Tab", [&] { QTest::keyClick(View, Qt::Key_Tab); }},
        {"F2", [&] { QTest::keyClick(View, Qt::Key_F2); }},
        {"a range begun with Shift", [&] { QTest::keyClick(View, Qt::Key_Down, Qt::ShiftModifier); }},
        {"the range grown", [&] { QTest::keyClick(View, Qt::Key_Right, Qt::ShiftModifier); }},
        {"the range shrunk", [&] { QTest::keyClick(View, Qt::Key_Up, Qt::ShiftModifier); }},
        {"the range cleared by a move", [&] { QTest::keyClick(View, Qt::Key_Left); }},
        {"a click elsewhere", [&] { QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Middle(9, 6)); }},
        {"a page down", [&] { QTest::keyClick(View, Qt::Key_PageDown); }},
        {"the wheel", [&] { QApplication::sendEvent(View->viewport(), &down); }},
        {"the scroll bar", [&] { View->verticalScrollBar()->setValue(View->verticalScrollBar()->value() - 3); }},
        {"a cell written from outside", [&] { Grid.SetCell(4, Grid.TopRow() + 2, "\x01"); }},
        {"the focus leaving", [&] { Next->setFocus(); }},
        {"the focus coming back", [&] { View->setFocus(); }},
        {"fewer rows", [&] { Grid.SetRowCount(Grid.TopRow() + 5); }},
        {"more rows", [&] { Grid.SetRowCount(2127); }},
        {"the editor over the fewer rows", [&] {
             QTest::keyClick(View, Qt::Key_F2);
             Grid.SetRowCount(Grid.Row());
         }},
        {"dimmed", [&] { View->SetShade(TGridShade::Dimmed); }},
        {"a move while dimmed", [&] { QTest::keyClick(View, Qt::Key_Up); }},
        {"no longer dimmed", [&] { View->SetShade(TGridShade::Normal); }},
    };
    for (const TCase& c : cases) {
        c.Change();
        Settle();
        QApplication::processEvents();
        EXPECT_EQ(OnScreen(), Fresh()) << c.What;
    }
}

// Dimmed, a cell's text stands out less from its background, which is no longer the base colour.
TEST_F(GridViewRepaint, ADimmedViewDrawsItsTextsFadedOnAGreyedBackground)
{
    // The darkest and the lightest grey inside a cell with a letter, away from the cursor.
    auto range = [this](const QImage& image) {
        const TGridRect cell = *Grid.CellRect(3, 5);
        int darkest = 255;
        int lightest = 0;
        for (int y = cell.Y; y < cell.Y + cell.Height; ++y)
            for (int x = cell.X; x < cell.X + cell.Width; ++x) {
                const int grey = qGray(image.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        return std::pair{darkest, lightest};
    };
    const auto [normalText, normalBackground] = range(Fresh());
    EXPECT_EQ(View->Shade(), TGridShade::Normal);
    View->SetShade(TGridShade::Dimmed);
    EXPECT_EQ(View->Shade(), TGridShade::Dimmed);
    const auto [dimText, dimBackground] = range(Fresh());
    EXPECT_EQ(normalBackground, qGray(View->palette().color(QPalette::Base).rgb()));
    EXPECT_NE(dimBackground, normalBackground);
    EXPECT_LT(dimBackground - dimText, (normalBackground - normalText) / 2);
}

// A changed byte and a match found each fill their cell with a colour of their own, which the
// screen shows as a fresh paint does; taking the mark off gives the cell back its base.
TEST_F(GridViewRepaint, AChangedOrFoundCellIsFilledWithItsOwnColour)
{
    const QPalette& palette = View->palette();
    const auto ColourOf = [](const QColor& colour) {
        return TGridColour{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                           static_cast<std::uint8_t>(colour.blue())};
    };
    const TGridColours colours = GridColours(
        {ColourOf(palette.color(QPalette::Base)), ColourOf(palette.color(QPalette::Text)),
         ColourOf(palette.color(QPalette::Button)), ColourOf(palette.color(QPalette::Mid)),
         ColourOf(palette.color(QPalette::Highlight)), ColourOf(palette.color(QPalette::HighlightedText)),
         ColourOf(palette.color(QPalette::Window))},
        TGridFocus::Held);
    // The top right corner of a cell's inside, where no letter reaches.
    const auto corner = [this](const QImage& image, int col, int row) {
        const TGridRect cell = *Grid.CellRect(col, row);
        const QRgb pixel = image.pixel(cell.X + cell.Width - 1, cell.Y);
        return TGridColour{static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                           static_cast<std::uint8_t>(qBlue(pixel))};
    };
    Grid.SetMark(3, 5, TCellMark::Changed, true);
    Grid.SetMark(4, 5, TCellMark::Found, true);
    Settle();
    QApplication::processEvents();
    EXPECT_EQ(OnScreen(), Fresh());
    EXPECT_EQ(corner(Fresh(), 3, 5), colours.Changed);
    EXPECT_EQ(corner(Fresh(), 4, 5), colours.Found);
    EXPECT_EQ(corner(Fresh(), 5, 5), colours.Base);
    Grid.ClearMark(TCellMark::Changed);
    Settle();
    QApplication::processEvents();
    EXPECT_EQ(OnScreen(), Fresh());
    EXPECT_EQ(corner(Fresh(), 3, 5), colours.Base);
}

TEST(GridViewText, ControlCodesDrawAsDimMarksAndTheRestAsLatin1)
{
    struct TCase {
        std::string Text;
        QString Shown;
        bool Marked;
    };
    const TCase cases[] = {
        {"AF", "AF", false},
        {std::string(1, '\0'), QString::fromUtf16(u"\u00b7"), true},
        {"\r", QString::fromUtf16(u"\u00b7"), true},
        {"\x1f", QString::fromUtf16(u"\u00b7"), true},
        {"\x7f", QString::fromUtf16(u"\u00b7"), true},
        {"\x80", QString::fromUtf16(u"\u00b7"), true},
        {"\x9f", QString::fromUtf16(u"\u00b7"), true},
        {"\xa0", QString::fromUtf16(u"\u2423"), true},
        {"\xad", "-", true},
        {"\xe9\xff", QString::fromUtf16(u"\u00e9\u00ff"), false},
        {"\xb7", QString::fromUtf16(u"\u00b7"), false}, // the middle dot itself, not dimmed
        {"**", "**", false},
    };
    for (const TCase& c : cases) {
        bool marked = false;
        EXPECT_EQ(TStringGridView::DisplayText(c.Text, marked), c.Shown) << c.Text;
        EXPECT_EQ(marked, c.Marked) << c.Text;
    }
}

TEST(GridViewText, EveryByteDrawsWithAGlyphOfTheViewsFont)
{
    TStringGrid grid(1, 1);
    const TStringGridView view(grid);
    const QFontMetrics metrics(view.font());
    for (int code = 0; code < 256; ++code) {
        bool marked = false;
        const QString shown = TStringGridView::DisplayText(std::string(1, static_cast<char>(code)), marked);
        EXPECT_TRUE(code == 32 || metrics.inFontUcs4(shown.at(0).unicode())) << "code " << code;
    }
}

} // namespace
