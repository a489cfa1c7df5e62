// The rules that every view of a grid follows, without any toolkit: what a cell's text shows as,
// which keys and characters reach the grid, how the wheel and the view's size scroll it, what a
// change marks for repainting and how a paint colours the cells. The Qt and the Win32 views
// both call them, so they agree by construction; their own tests check only that they do call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/DisplayText.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridRepaint.h"
#include "grid/GridScrolling.h"
#include "grid/Latin1Text.h"
#include "grid/StringGrid.h"
#include "support/HexShapedGrid.h"

namespace {

// A grid shaped as the hex grid, with 16 byte columns and 16 rows in view; the keys that reach
// its handler are noted.
class HexShapedGrid : public ::testing::Test {
protected:
    HexShapedGrid()
    {
        ShapeAsHexGrid(Grid);
        Grid.SetVisibleRowCount(16);
        Grid.OnKeyPress = [this](TStringGrid&, char& key) { Keys.push_back(key); };
    }

    static constexpr int Pitch = 17;
    TStringGrid Grid{17, 2127};
    std::string Keys;
};

// ---- Texts --------------------------------------------------------------------------------------

TEST(GridDisplayText, ControlCodesShowAsMarksAndTheRestAsLatin1)
{
    struct TCase {
        std::string Text;
        std::u16string Shown;
        bool Marked;
    };
    const TCase cases[] = {
        {"AF", u"AF", false},
        {std::string(1, '\0'), u"\u00b7", true},
        {"\r", u"\u00b7", true},
        {"\x1f", u"\u00b7", true},
        {"\x7f", u"\u00b7", true},
        {"\x80", u"\u00b7", true},
        {"\x9f", u"\u00b7", true},
        {"\xa0", u"\u2423", true},
        {"\xad", u"-", true},
        {"\xe9\xff", u"\u00e9\u00ff", false},
        {"\xb7", u"\u00b7", false}, // the middle dot itself, not dimmed
        {"a\x01", u"a\u00b7", true}, // one mark marks the whole text
        {"**", u"**", false},
        {"", u"", false},
    };
    for (const TCase& c : cases) {
        const TDisplayText shown = GridDisplayText(c.Text);
        EXPECT_EQ(shown.Text, c.Shown) << c.Text;
        EXPECT_EQ(shown.Marked, c.Marked) << c.Text;
    }
}

TEST(GridDisplayText, EveryByteIsOneUnitItsOwnCodeUnlessItIsAMark)
{
    for (int code = 0; code < 256; ++code) {
        const TDisplayText shown = GridDisplayText(std::string(1, static_cast<char>(code)));
        ASSERT_EQ(shown.Text.size(), 1u) << code;
        const bool mark = code < 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0xAD;
        EXPECT_EQ(shown.Marked, mark) << code;
        if (!mark) {
            EXPECT_EQ(shown.Text[0], static_cast<char16_t>(code)) << code;
        }
    }
}

TEST(Latin1FromUtf16, ACharacterLatin1CannotHoldIsOneQuestionMark)
{
    struct TCase {
        std::u16string Wide;
        std::string Bytes;
    };
    const TCase cases[] = {
        {u"c-4x", "c-4x"},
        {u"\u00e9\u00ff\u0001", "\xe9\xff\x01"},
        {u"\u20ac5", "?5"},
        {u"a\U0001F600b", "a?b"},           // a pair of surrogates: one character
        {std::u16string{u'\xd83d', u'A'}, "?A"}, // a high surrogate alone
        {std::u16string{u'\xde00'}, "?"},        // a low surrogate alone
        {u"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Latin1FromUtf16(c.Wide), c.Bytes);
}

TEST(Utf16FromLatin1, EveryByteIsTheCharacterOfItsCodeAndCrossesBackUnchanged)
{
    std::string bytes;
    for (int code = 0; code < 256; ++code)
        bytes.push_back(static_cast<char>(code));
    const std::u16string wide = Utf16FromLatin1(bytes);
    ASSERT_EQ(wide.size(), 256u);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(wide[static_cast<std::size_t>(code)], static_cast<char16_t>(code));
    EXPECT_EQ(Latin1FromUtf16(wide), bytes);
}

// ---- Keys and characters ------------------------------------------------------------------------

TEST_F(HexShapedGrid, ShiftExtendsTheRangeWithTheKeysThatMoveOnly)
{
    struct TCase {
        TGridKey Key;
        bool Extends;
    };
    const TCase cases[] = {
        {TGridKey::Up, true},        {TGridKey::Down, true},     {TGridKey::Left, true},
        {TGridKey::Right, true},     {TGridKey::PageUp, true},   {TGridKey::PageDown, true},
        {TGridKey::Home, true},      {TGridKey::End, true},      {TGridKey::Tab, false},
        {TGridKey::ShiftTab, false}, {TGridKey::F2, false},      {TGridKey::Delete, false},
    };
    for (const TCase& c : cases) {
        TStringGrid grid(17, 100);
        grid.SetFixedCols(1);
        grid.SetOption(TGridOption::goTabs, true);
        grid.SetOption(TGridOption::goEditing, true);
        grid.SetCol(5);
        grid.SetRow(50);
        EXPECT_EQ(PressGridKey(grid, c.Key, TShiftKey::Held), TKeyOutcome::Taken);
        EXPECT_EQ(grid.HasRange(), c.Extends) << static_cast<int>(c.Key);
        if (c.Extends) {
            EXPECT_TRUE(grid.InRange(5, 50)) << static_cast<int>(c.Key); // the anchor stays where the key began
        }
    }
}

TEST_F(HexShapedGrid, AKeyWithoutShiftMovesAndClearsTheRange)
{
    EXPECT_EQ(PressGridKey(Grid, TGridKey::Down, TShiftKey::Held), TKeyOutcome::Taken);
    EXPECT_EQ(PressGridKey(Grid, TGridKey::Right, TShiftKey::Held), TKeyOutcome::Taken);
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{2, 1}));
    EXPECT_EQ(PressGridKey(Grid, TGridKey::Down, TShiftKey::Released), TKeyOutcome::Taken);
    EXPECT_FALSE(Grid.HasRange());
    EXPECT_EQ(Grid.Row(), 2);
}

TEST_F(HexShapedGrid, ATabTheGridDoesNotTakeMovesTheFocusOnOrBack)
{
    EXPECT_EQ(PressGridKey(Grid, TGridKey::Tab, TShiftKey::Released), TKeyOutcome::Taken);
    EXPECT_EQ(Grid.Col(), 2);
    Grid.SetOption(TGridOption::goTabs, false);
    EXPECT_EQ(PressGridKey(Grid, TGridKey::Tab, TShiftKey::Released), TKeyOutcome::FocusNext);
    EXPECT_EQ(PressGridKey(Grid, TGridKey::ShiftTab, TShiftKey::Released), TKeyOutcome::FocusPrevious);
    EXPECT_EQ(PressGridKey(Grid, TGridKey::ShiftTab, TShiftKey::Held), TKeyOutcome::FocusPrevious);
    EXPECT_EQ(Grid.Col(), 2);
}

TEST_F(HexShapedGrid, OnlyLatin1CharactersAboveTheControlCodesAreTyped)
{
    TypeGridText(Grid, u"a\u00e9\u20ac\u0001\u007f\u009f\u00a0 \U0001F600b");
    EXPECT_EQ(Keys, "a\xe9\x9f\xa0 b");
    // The first opened the editor, which took each.
    EXPECT_EQ(Grid.Cell(1, 0), Keys);
}

// ---- Scrolling ----------------------------------------------------------------------------------

TEST_F(HexShapedGrid, WholeNotchesScrollAndTheRemainderWaitsForTheNext)
{
    TGridWheel wheel;
    wheel.Turn(Grid, -120, 0, 3); // a notch down
    EXPECT_EQ(Grid.TopRow(), 3);
    wheel.Turn(Grid, -40, 0, 3);
    wheel.Turn(Grid, -40, 0, 3);
    EXPECT_EQ(Grid.TopRow(), 3);
    wheel.Turn(Grid, -50, 0, 3); // 130 in all: one notch, 10 left over
    EXPECT_EQ(Grid.TopRow(), 6);
    wheel.Turn(Grid, 110, 0, 3); // the 10 left over count against a turn up
    EXPECT_EQ(Grid.TopRow(), 6);
    wheel.Turn(Grid, 120, 0, 3);
    EXPECT_EQ(Grid.TopRow(), 3);
    wheel.Turn(Grid, 240 * 5, 0, 3); // past the top: kept inside the grid
    EXPECT_EQ(Grid.TopRow(), 0);

    wheel.Turn(Grid, 0, -120, 3); // sideways, a column at a time
    EXPECT_EQ(Grid.LeftCol(), 2);
    wheel.Turn(Grid, 0, 120, 3);
    EXPECT_EQ(Grid.LeftCol(), 1);
}

TEST_F(HexShapedGrid, TheViewsSizeGivesTheWholeRowsAndKeepsTheLeftColumnInTheWidth)
{
    FitGridToView(Grid, 400, 273);
    EXPECT_EQ(Grid.VisibleRowCount(), 273 / Pitch);
    FitGridToView(Grid, 400, 5);
    EXPECT_EQ(Grid.VisibleRowCount(), 1);

    Grid.SetLeftCol(16);
    FitGridToView(Grid, 49 + 3 * 22, 273); // room for three byte columns
    EXPECT_EQ(Grid.LeftCol(), 14);
    FitGridToView(Grid, 2000, 273);
    EXPECT_EQ(Grid.LeftCol(), 1);
}

TEST_F(HexShapedGrid, TheScrollBarsRunOverTheTopRowsAndTheLeftColumnsNeeded)
{
    Grid.SetTopRow(100);
    EXPECT_EQ(VerticalScrollRange(Grid), (TGridScrollRange{0, 2127 - 16, 16, 100}));
    EXPECT_EQ(HorizontalScrollRange(Grid, 49 + 3 * 22), (TGridScrollRange{1, 14, 1, 1}));
    // A left column past what the width needs stays reachable.
    Grid.SetLeftCol(16);
    EXPECT_EQ(HorizontalScrollRange(Grid, 2000), (TGridScrollRange{1, 16, 1, 16}));
    EXPECT_TRUE(HasVerticalScrollBar(TScrollStyle::ssBoth));
    EXPECT_FALSE(HasVerticalScrollBar(TScrollStyle::ssHorizontal));
    EXPECT_TRUE(HasHorizontalScrollBar(TScrollStyle::ssHorizontal));
    EXPECT_FALSE(HasHorizontalScrollBar(TScrollStyle::ssNone));
}

// ---- Repainting ---------------------------------------------------------------------------------

TEST_F(HexShapedGrid, AChangeOfOneCellMarksThatCellWithItsLinesAndNoMore)
{
    using TMark = TGridRepaint::TMark;
    TGridRepaint repaint;
    const int width = 400;
    const int height = 273;
    const auto cell = [&](int col, int row) {
        return repaint.Changed(Grid, {TGridChange::Content, TGridCell{col, row}}, width, height);
    };
    EXPECT_EQ(cell(2, 1), (TGridRepaint::TAction{TMark::Cell, {49 + 22, Pitch, 22, Pitch}}));
    EXPECT_EQ(cell(0, 0), (TGridRepaint::TAction{TMark::Cell, {0, 0, 49, Pitch}}));
    // Cut at the view's edges; nothing for a cell out of view, below or scrolled sideways.
    EXPECT_EQ(cell(16, 15), (TGridRepaint::TAction{TMark::Cell, {49 + 15 * 22, 15 * Pitch, 400 - 379, Pitch}}));
    EXPECT_EQ(cell(3, 16), (TGridRepaint::TAction{TMark::Cell, {93, 16 * Pitch, 22, 1}}));
    EXPECT_EQ(cell(3, 17), TGridRepaint::TAction{});
    Grid.SetLeftCol(5);
    EXPECT_EQ(cell(3, 1), TGridRepaint::TAction{});

    // A change of any cell or of the layout marks the view, once until it has painted.
    EXPECT_EQ(repaint.Changed(Grid, {TGridChange::Content, std::nullopt}, width, height).Mark, TMark::View);
    EXPECT_EQ(repaint.Changed(Grid, {TGridChange::Layout, std::nullopt}, width, height).Mark, TMark::Nothing);
    EXPECT_EQ(cell(6, 1).Mark, TMark::Nothing);
    repaint.Painted();
    EXPECT_EQ(repaint.Changed(Grid, {TGridChange::Layout, std::nullopt}, width, height).Mark, TMark::View);
}

TEST_F(HexShapedGrid, ABurstOfCellsPastTheLimitMarksTheViewOnce)
{
    using TMark = TGridRepaint::TMark;
    TGridRepaint repaint;
    std::vector<TMark> marks;
    for (int i = 0; i < TGridRepaint::MaxCells + 3; ++i)
        marks.push_back(repaint.CellChanged(Grid, {1 + i % 16, i / 16}, 400, 273).Mark);
    std::vector<TMark> expected(TGridRepaint::MaxCells, TMark::Cell);
    expected.insert(expected.end(), {TMark::View, TMark::Nothing, TMark::Nothing});
    EXPECT_EQ(marks, expected);
    repaint.Painted();
    EXPECT_EQ(repaint.CellChanged(Grid, {1, 0}, 400, 273).Mark, TMark::Cell);
}

// ---- Painting -----------------------------------------------------------------------------------

TEST_F(HexShapedGrid, EachCellTakesTheFillAndInkOfItsRole)
{
    Grid.SetCol(3);
    Grid.SetRow(2);
    Grid.ExtendKey(TGridKey::Right);
    Grid.ExtendKey(TGridKey::Right); // the range runs from (3, 2) to the cursor at (5, 2)
    struct TCase {
        int Col;
        int Row;
        bool Marked;
        TCellLook Look;
    };
    const TCase cases[] = {
        {0, 2, false, {TCellFill::Fixed, TCellInk::Text}},
        {0, 2, true, {TCellFill::Fixed, TCellInk::Mark}},
        {5, 2, false, {TCellFill::Current, TCellInk::HighlightText}},
        {5, 2, true, {TCellFill::Current, TCellInk::Mark}},
        {3, 2, false, {TCellFill::Range, TCellInk::Text}},
        {4, 2, true, {TCellFill::Range, TCellInk::Mark}},
        {6, 2, false, {TCellFill::Base, TCellInk::Text}},
        {3, 3, true, {TCellFill::Base, TCellInk::Mark}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GridCellLook(Grid, c.Col, c.Row, c.Marked), c.Look) << c.Col << "," << c.Row << " " << c.Marked;
}

TEST_F(HexShapedGrid, AFoundOrChangedCellHasAFillOfItsOwnUnderTheCursorAndTheRange)
{
    Grid.SetCol(3);
    Grid.SetRow(2);
    Grid.ExtendKey(TGridKey::Right); // the range runs from (3, 2) to the cursor at (4, 2)
    for (const TGridCell cell : {TGridCell{3, 2}, TGridCell{4, 2}, TGridCell{5, 2}, TGridCell{6, 2}})
        Grid.SetMark(cell.Col, cell.Row, TCellMark::Changed, true);
    Grid.SetMark(6, 2, TCellMark::Found, true);
    Grid.SetMark(7, 2, TCellMark::Found, true);
    EXPECT_EQ(GridCellLook(Grid, 4, 2, false).Fill, TCellFill::Current);
    EXPECT_EQ(GridCellLook(Grid, 3, 2, false).Fill, TCellFill::Range);
    EXPECT_EQ(GridCellLook(Grid, 5, 2, false), (TCellLook{TCellFill::Changed, TCellInk::Text}));
    EXPECT_EQ(GridCellLook(Grid, 6, 2, true), (TCellLook{TCellFill::Found, TCellInk::Mark}));
    EXPECT_EQ(GridCellLook(Grid, 7, 2, false).Fill, TCellFill::Found);
    // A text written keeps the marks; taking them off leaves the base.
    Grid.SetCell(5, 2, "41");
    EXPECT_TRUE(Grid.HasMark(5, 2, TCellMark::Changed));
    Grid.ClearMark(TCellMark::Changed);
    EXPECT_EQ(GridCellLook(Grid, 5, 2, false).Fill, TCellFill::Base);
    EXPECT_EQ(GridCellLook(Grid, 6, 2, false).Fill, TCellFill::Found);
    // Rows added come without marks, also where rows with marks stood before.
    Grid.SetMark(7, 9, TCellMark::Changed, true);
    Grid.SetRowCount(5);
    Grid.SetRowCount(10);
    EXPECT_FALSE(Grid.HasMark(7, 9, TCellMark::Changed));
}

TEST(GridColours, MarksAreDimmerThanTextAndTheCursorIsFainterWithoutTheFocus)
{
    // The window's colour counts only for dimmed grids.
    const TSystemColours system{.Base = {255, 255, 255},
                                .Text = {0, 0, 0},
                                .Button = {240, 240, 240},
                                .Mid = {160, 160, 160},
                                .Highlight = {0, 120, 215},
                                .HighlightText = {255, 255, 255},
                                .Window = {240, 240, 240}};
    const TGridColours held = GridColours(system, TGridFocus::Held);
    const TGridColours away = GridColours(system, TGridFocus::Away);
    EXPECT_EQ(held.Mark, (TGridColour{140, 140, 140}));
    EXPECT_EQ(held.Current, system.Highlight);
    EXPECT_EQ(held.CurrentText, system.HighlightText);
    EXPECT_EQ(away.Current, (TGridColour{153, 201, 239}));
    EXPECT_EQ(away.CurrentText, system.Text);
    EXPECT_EQ(held.Range, (TGridColour{179, 215, 243}));
    EXPECT_EQ(held.Of(TCellFill::Base), system.Base);
    EXPECT_EQ(held.Of(TCellFill::Fixed), system.Button);
    EXPECT_EQ(held.Of(TCellFill::Range), held.Range);
    EXPECT_EQ(held.Of(TCellInk::Mark), held.Mark);
    EXPECT_EQ(held.Of(TCellInk::HighlightText), system.HighlightText);
    EXPECT_EQ(held.Line, system.Mid);
    // A match and a change are tints of the background, apart from each other and from the
    // cursor and the range.
    const std::vector<TGridColour> fills{held.Of(TCellFill::Base), held.Of(TCellFill::Current),
                                         held.Of(TCellFill::Range), held.Of(TCellFill::Found),
                                         held.Of(TCellFill::Changed)};
    for (std::size_t a = 0; a < fills.size(); ++a)
        for (std::size_t b = a + 1; b < fills.size(); ++b)
            EXPECT_NE(fills[a], fills[b]) << a << " " << b;
    EXPECT_EQ(held.Changed, (TGridColour{246, 180, 180}));
    EXPECT_EQ(held.Found, (TGridColour{255, 226, 140}));
}

TEST_F(HexShapedGrid, APaintTouchesTheColumnsAndRowsOfItsArea)
{
    Grid.SetTopRow(10);
    // One cell's box: its column and row only.
    TGridPaintArea paint = GridPaintArea(Grid, 400, {49 + 22, Pitch, 22, Pitch});
    EXPECT_EQ(paint.Columns, (std::vector<TColumnInView>{{2, 71, 21}}));
    EXPECT_EQ(paint.FirstRow, 11);
    EXPECT_EQ(paint.LastRow, 11);
    // The whole view: the fixed column, then as many as begin inside the width.
    paint = GridPaintArea(Grid, 400, {0, 0, 400, 273});
    ASSERT_EQ(paint.Columns.size(), 17u);
    EXPECT_EQ(paint.Columns.front(), (TColumnInView{0, 0, 48}));
    EXPECT_EQ(paint.Columns.back(), (TColumnInView{16, 49 + 15 * 22, 21}));
    EXPECT_EQ(paint.Right, 49 + 16 * 22);
    EXPECT_EQ(paint.FirstRow, 10);
    EXPECT_EQ(paint.LastRow, 10 + 273 / Pitch);
    // Scrolled sideways: the fixed column, then from the left column on.
    Grid.SetLeftCol(15);
    paint = GridPaintArea(Grid, 400, {0, 0, 400, 273});
    EXPECT_EQ(paint.Columns, (std::vector<TColumnInView>{{0, 0, 48}, {15, 49, 21}, {16, 71, 21}}));
    // Below the last row, nothing.
    Grid.SetRowCount(12);
    paint = GridPaintArea(Grid, 400, {0, 12 * Pitch, 400, 50});
    EXPECT_GT(paint.FirstRow, paint.LastRow);
}

} // namespace
