/*
 * Drives TStringGrid through its public calls and checks both the state it ends in and the exact
 * order of the events it raises. Handlers attached by Record turn events into short strings in a
 * shared log, and tests compare that log with an expected list, so an extra, missing or reordered
 * event fails. Most of these handlers also run Flaw, which catches a grid that is out of shape
 * while an event is still being delivered. Couple then wraps the recorded handlers so that two
 * grids move and scroll each other, with one shared flag stopping the echo. Record therefore has
 * to run before Couple, and tests clear the log after their setup steps. The last test replaces
 * the fixed scripts with seeded random calls and checks only that both grids stay whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <tuple>
#include <string>
#include <vector>

#include "grid/StringGrid.h"

namespace {

using TLog = std::vector<std::string>;

// What breaks the grid's promise to every handler: cursor, editor and top row inside the grid.
// Empty when the grid is whole.
std::string Flaw(const TStringGrid& grid)
{
    // The order matters for the message: the first broken rule is the one returned. A grid without
    // rows could not pass here, since row 0 would already equal RowCount.
    if (grid.Col() < 0 || grid.Col() >= grid.ColCount() || grid.Row() < 0 || grid.Row() >= grid.RowCount())
        return "cursor outside";
    // The editor's cell counts only while the editor is open; a closed one may still hold an old
    // position.
    if (grid.EditorOpen() && (grid.Editor().Col != grid.Col() || grid.Editor().Row != grid.Row()))
        return "editor off the cursor";
    // MaxTopRow is itself a legal top row, so the upper bound is inclusive, unlike the cursor's.
    if (grid.TopRow() < 0 || grid.TopRow() > grid.MaxTopRow())
        return "top row outside";
    // The left column is the first scrollable column shown, so it starts at FixedCols and not at
    // 0.
    if (grid.LeftCol() < grid.FixedCols() || grid.LeftCol() >= grid.ColCount())
        return "left column outside";
    return "";
}

// Records every event of a grid under its name; an optional refusal list names texts whose
// cells the select handler refuses.
void Record(TStringGrid& grid, const std::string& name, TLog& log)
{
    // The log is held by reference and must stay alive as long as the grid raises events; the name
    // is copied, so a temporary will do.
    grid.OnSelectCell = [&log, name](TStringGrid& g, int col, int row, bool& canSelect) {
        EXPECT_EQ(Flaw(g), "") << name << " select";
        // Logged before the answer is given, so a refused move leaves an entry too.
        log.push_back(name + " select " + std::to_string(col) + "," + std::to_string(row));
        // The text of the target cell decides, not that of the current one. Writing "**" into a
        // cell is how a test makes it refuse the cursor.
        canSelect = g.Cell(col, row) != "**";
    };
    grid.OnTopLeftChanged = [&log, name](TStringGrid& g) {
        EXPECT_EQ(Flaw(g), "") << name << " top";
        log.push_back(name + " top " + std::to_string(g.TopRow()));
    };
    // The mask argument is left as it came, so with this handler the editor runs without a mask
    // from the test.
    grid.OnGetEditMask = [&log, name](TStringGrid& g, int col, int row, std::string&) {
        EXPECT_EQ(Flaw(g), "") << name << " mask";
        log.push_back(name + " mask " + std::to_string(col) + "," + std::to_string(row));
    };
    grid.OnKeyPress = [&log, name](TStringGrid&, char& key) {
        // Control characters are logged by number, so Enter becomes "#13" and Escape "#27". The
        // other branch keeps the character itself.
        log.push_back(name + " key " + (key >= 32 ? std::string(1, key) : "#" + std::to_string(key)));
    };
    grid.OnSetEditText = [&log, name](TStringGrid& g, int col, int row, const std::string& value) {
        EXPECT_EQ(Flaw(g), "") << name << " text";
        // Both the reported cell and the cursor are logged because they can differ: when a move
        // closes the editor, the text belongs to the old cell while the cursor is already on the
        // new one.
        log.push_back(name + " text " + std::to_string(col) + "," + std::to_string(row) + " '" + value + "' at "
                      + std::to_string(g.Col()) + "," + std::to_string(g.Row()));
    };
}

// ---- One grid -----------------------------------------------------------------------------------

class OneGrid : public ::testing::Test {
protected:
    // The handlers are attached last, so nothing the setup raises can reach the log and each test
    // starts with an empty one.
    OneGrid()
    {
        Grid.SetFixedCols(1);
        Grid.SetOption(TGridOption::goEditing, true);
        Grid.SetOption(TGridOption::goTabs, true);
        Grid.SetVisibleRowCount(4);
        Record(Grid, "g", Log);
    }

    // Five columns and ten rows with four in view: the largest top row is 10 - 4 = 6, a number
    // many expectations below rest on.
    TStringGrid Grid{5, 10};
    TLog Log;
};

// The cursor begins in column 1 because the fixture makes column 0 fixed, and the cursor may not
// rest on a fixed column.
TEST_F(OneGrid, StartsOnTheFirstScrollableCellWithEmptyCells)
{
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Grid.Row(), 0);
    EXPECT_EQ(Grid.Cell(4, 9), "");
    EXPECT_FALSE(Grid.EditorOpen());
}

// The first event names 3,0 and not 3,2: at that moment only the column has been asked for. The
// last two calls repeat the current values and add no entries.
TEST_F(OneGrid, EachCoordinateIsAMoveOfItsOwnAndTheSameValueRaisesNothing)
{
    Grid.SetCol(3);
    Grid.SetRow(2);
    Grid.SetCol(3);
    Grid.SetRow(2);
    EXPECT_EQ(Log, (TLog{"g select 3,0", "g select 3,2"}));
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.Row(), 2);
}

TEST_F(OneGrid, ARefusedMoveLeavesTheCursor)
{
    Grid.SetCell(2, 0, "**");
    Grid.SetCol(2);
    EXPECT_EQ(Log, (TLog{"g select 2,0"}));
    EXPECT_EQ(Grid.Col(), 1);
}

// The indexes tried are the first ones past the end (row 10, column 5) and the first before the
// start. Reading and writing a cell are held to the same bounds as moving.
TEST_F(OneGrid, ATargetOutsideTheGridFailsBeforeAnyEvent)
{
    for (auto move : std::vector<std::function<void()>>{[&] { Grid.SetRow(10); }, [&] { Grid.SetCol(5); },
                                                        [&] { Grid.SetRow(-1); }, [&] { Grid.ClickCell(1, 10); },
                                                        [&] { Grid.SetCell(0, 10, "x"); }, [&] { Grid.Cell(5, 0); }}) {
        try {
            move();
            // Reached only when the call returned normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EGridIndex& error) {
            EXPECT_STREQ(error.what(), "Grid index out of range");
        }
    }
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Grid.Row(), 0);
}

// With four rows in view, row 5 becomes the bottom one at top row 5 - 4 + 1 = 2. Going back to row
// 1, which lies above the view, makes that row the top one.
TEST_F(OneGrid, AMoveBelowTheVisibleRowsScrollsAfterTheMove)
{
    Grid.SetRow(5);
    Grid.SetRow(1);
    EXPECT_EQ(Log, (TLog{"g select 1,5", "g top 2", "g select 1,1", "g top 1"}));
}

// The view jumps by 4 to 4 and then only to 6, the last top row, while the cursor goes 0, 4, 8 and
// is then held at 9. The third press cannot scroll, so it logs no top event. Page up takes 4 from
// both: 6 to 2 and 9 to 5.
TEST_F(OneGrid, PageDownScrollsAPageAndThenMovesAsFar)
{
    Grid.PressKey(TGridKey::PageDown);
    Grid.PressKey(TGridKey::PageDown);
    Grid.PressKey(TGridKey::PageDown); // the last page: the view stops at row 6, the cursor at 9
    EXPECT_EQ(Log, (TLog{"g top 4", "g select 1,4", "g top 6", "g select 1,8", "g select 1,9"}));
    Log.clear();
    Grid.PressKey(TGridKey::PageUp);
    EXPECT_EQ(Log, (TLog{"g top 2", "g select 1,5"}));
}

// Tab in the last column goes to the first scrollable column of the next row, and Shift+Tab goes
// back the same way. Column and row change in a single select event here, unlike SetCol followed
// by SetRow.
TEST_F(OneGrid, ArrowsAndTabsStayOffTheFixedColumnAndInsideTheGrid)
{
    Grid.PressKey(TGridKey::Left);
    Grid.PressKey(TGridKey::Up);
    EXPECT_TRUE(Log.empty());
    Grid.SetCol(4);
    Log.clear();
    EXPECT_TRUE(Grid.PressKey(TGridKey::Tab));
    EXPECT_EQ(Log, (TLog{"g select 1,1"}));
    Log.clear();
    Grid.PressKey(TGridKey::ShiftTab);
    EXPECT_EQ(Log, (TLog{"g select 4,0"}));

    Grid.SetOption(TGridOption::goTabs, false);
    // False tells the caller that the grid did not use the key.
    EXPECT_FALSE(Grid.PressKey(TGridKey::Tab));
}

// The first click on 2,3 only moves the cursor. The second finds it already there and opens the
// editor, which shows in the log as a request for the mask.
TEST_F(OneGrid, AClickOnTheFixedColumnDoesNothingAndOnTheCurrentCellOpensTheEditor)
{
    Grid.ClickCell(0, 3);
    EXPECT_TRUE(Log.empty());
    Grid.ClickCell(2, 3);
    Grid.ClickCell(2, 3);
    EXPECT_EQ(Log, (TLog{"g select 2,3", "g mask 2,3"}));
    EXPECT_TRUE(Grid.EditorOpen());
}

// Row 8 is gone after the shrink, so the cursor has to go to row 2 whatever the handler answers.
// The event is still raised, and its refusal is ignored. The top row drops to 0 because three rows
// fit in a view of four.
TEST_F(OneGrid, ShrinkingMovesACursorBelowTheLastRowUpEvenIfRefused)
{
    Grid.SetRow(8);
    Grid.SetCell(1, 2, "**");
    Log.clear();
    Grid.SetRowCount(3);
    EXPECT_EQ(Log, (TLog{"g select 1,2", "g top 0"}));
    EXPECT_EQ(Grid.Row(), 2);
    // Growing again brings back empty rows, while the rows that survived the shrink keep their
    // texts.
    Grid.SetRowCount(6);
    EXPECT_EQ(Grid.Cell(1, 5), "");
    EXPECT_EQ(Grid.Cell(1, 2), "**");
}

// ---- Scroll range and the view's height ---------------------------------------------------------

TEST(ScrollRange, TheLastTopRowShowsTheLastFullPage)
{
    struct TCase {
        int Rows;
        int Visible;
        int MaxTop;
    };
    // The rule is rows minus visible rows, but not below 0: 2127 - 16 = 2111, while 1 - 4 gives 0.
    // The case of 4 rows in a view of 4 is the edge where scrolling stops being possible.
    for (const TCase& c : {TCase{10, 4, 6}, TCase{5, 4, 1}, TCase{4, 4, 0}, TCase{1, 4, 0}, TCase{2127, 16, 2111}}) {
        TStringGrid grid(3, c.Rows);
        grid.SetVisibleRowCount(c.Visible);
        EXPECT_EQ(grid.MaxTopRow(), c.MaxTop) << c.Rows << " rows, " << c.Visible << " visible";
    }
}

// 100 becomes 6, so the following 6 is no change; -5 becomes 0, so the following 0 is none either.
// The comparison is made with the clamped value, not the one passed in.
TEST_F(OneGrid, ATopRowOutsideTheRangeIsClampedAndToldOnce)
{
    Grid.SetTopRow(100);
    Grid.SetTopRow(6);
    Grid.SetTopRow(-5);
    Grid.SetTopRow(0);
    EXPECT_EQ(Log, (TLog{"g top 6", "g top 0"}));
}

TEST_F(OneGrid, ASmallerViewScrollsToKeepTheCursorInView)
{
    Grid.SetRow(3); // rows 0 to 3 in view
    Log.clear();
    // Row 3 was the bottom row of four. With two rows in view the top has to be 3 - 2 + 1 = 2 to
    // keep it visible.
    Grid.SetVisibleRowCount(2);
    EXPECT_EQ(Log, (TLog{"g top 2"}));
    Grid.SetVisibleRowCount(20); // every row fits: the range shrinks to the first row
    EXPECT_EQ(Grid.TopRow(), 0);
    EXPECT_EQ(Grid.MaxTopRow(), 0);
}

// The cursor is on row 0 and the view starts at 6, so the user has scrolled away from it. A resize
// follows the cursor only if it was in view before; top row 6 is still legal, as the limit is now
// 10 - 3 = 7.
TEST_F(OneGrid, AViewResizedWhileTheCursorIsOutOfViewDoesNotJumpToIt)
{
    Grid.SetTopRow(6);
    Log.clear();
    Grid.SetVisibleRowCount(3);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Grid.TopRow(), 6);
}

// The cursor lands on the new last row, 7, and the view on 7 - 4 + 1 = 4. The editor must be
// closed before the select event, or Flaw would find it on a row that no longer exists.
TEST_F(OneGrid, ShrinkingBelowTheCursorBringsItIntoViewBeforeTheHandlersHearOfIt)
{
    Grid.SetRow(9);
    Grid.SetTopRow(0); // the cursor is out of view
    Grid.TypeChar('e');
    Log.clear();
    Grid.SetRowCount(8);
    // The editor's cell is gone, so no text is reported; the handlers find the grid whole.
    EXPECT_EQ(Log, (TLog{"g select 1,7", "g top 4"}));
    EXPECT_FALSE(Grid.EditorOpen());
}

// ---- Geometry -----------------------------------------------------------------------------------

class Geometry : public ::testing::Test {
protected:
    // Column 0 gets its own width and the other columns the default one. With a line of one pixel
    // after each cell, scrollable columns repeat every 22 pixels and rows every 17, starting at x
    // 49 and y 0.
    Geometry()
    {
        Grid.SetFixedCols(1);
        Grid.DefaultColWidth = 21;
        Grid.DefaultRowHeight = 16;
        Grid.SetColWidth(0, 48);
        Grid.SetVisibleRowCount(4);
    }

    TStringGrid Grid{5, 10};
};

TEST_F(Geometry, ThePixelUnderTheMouseNamesItsCellAndAGridLineBelongsToTheCellBefore)
{
    struct TCase {
        int X;
        int Y;
        // No value means that the point lies on no cell.
        std::optional<TGridCell> Cell;
    };
    // Column 0 spans x 0..47 and its line 48; column 1 49..69 and 70; rows are 16 pixels and a line.
    const TCase cases[] = {
        {0, 0, TGridCell{0, 0}},  {48, 16, TGridCell{0, 0}}, {49, 17, TGridCell{1, 1}},
        {70, 33, TGridCell{1, 1}}, {71, 34, TGridCell{2, 2}}, {48 + 1 + 4 * 22 - 1, 0, TGridCell{4, 0}},
        {48 + 1 + 4 * 22, 0, std::nullopt}, {-1, 0, std::nullopt}, {0, -1, std::nullopt},
        {0, 10 * 17 - 1, TGridCell{0, 9}}, {0, 10 * 17, std::nullopt},
    };
    // The last pixel of the grid is x 48 + 4 * 22 = 136, the line after column 4, and 137 is
    // outside. Downwards it is y 169. Row 9 is found there though only four rows count as visible:
    // the lookup ends at the grid's last row, not at the view's height.
    for (const TCase& c : cases)
        EXPECT_EQ(Grid.CellAt(c.X, c.Y), c.Cell) << c.X << "," << c.Y;
}

// With left column 2 and top row 3, column 2 takes the place at x 49 and row 3 the place at y 0.
// The fixed column stays at x 0 but scrolls up and down with the rest.
TEST_F(Geometry, ScrollingMovesTheCellsUnderTheMouseButNotTheFixedColumn)
{
    Grid.SetTopRow(3);
    Grid.SetLeftCol(2);
    EXPECT_EQ(Grid.CellAt(10, 0), (TGridCell{0, 3}));
    EXPECT_EQ(Grid.CellAt(49, 17), (TGridCell{2, 4}));
    EXPECT_EQ(Grid.CellAt(49 + 3 * 22, 0), std::nullopt); // columns 2 to 4 only
    EXPECT_EQ(Grid.CellRect(1, 3), std::nullopt);         // scrolled out sideways
    EXPECT_EQ(Grid.CellRect(2, 3), (TGridRect{49, 0, 21, 16}));
    // A row above the view still has a rectangle, with a negative y: row 1 is two rows above row
    // 3, so -2 * 17 = -34. Only a column scrolled out sideways yields none.
    EXPECT_EQ(Grid.CellRect(0, 1), (TGridRect{0, -2 * 17, 48, 16}));
}

TEST_F(Geometry, EveryCellRectangleLiesUnderItsOwnCell)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            const TGridRect rect = *Grid.CellRect(col, row);
            // The second point is one pixel past the cell's inside both ways, which is the grid
            // line after it. A rectangle leaves that line out, while the lookup counts it to the
            // same cell.
            for (const auto& [x, y] : {std::pair{rect.X, rect.Y}, std::pair{rect.X + rect.Width, rect.Y + rect.Height}})
                EXPECT_EQ(Grid.CellAt(x, y), (TGridCell{col, row})) << col << "," << row;
        }
}

// All columns with their lines take 49 + 88 = 137 pixels. At 136 only the last line is cut, so
// column 1 may still lead; at 135 the last column itself is cut and column 2 must. In 71 pixels
// one scrollable column fits, and a width too small even for the fixed column still gives the last
// column, 4.
TEST_F(Geometry, TheLastLeftColumnShowsTheLastColumnInTheWidthGiven)
{
    // The line after the last column edges the grid: a view may cut it off.
    const int all = 49 + 4 * 22;
    EXPECT_EQ(Grid.MaxLeftCol(all), 1);
    EXPECT_EQ(Grid.MaxLeftCol(all - 1), 1);
    EXPECT_EQ(Grid.MaxLeftCol(all - 2), 2);
    EXPECT_EQ(Grid.MaxLeftCol(49 + 22), 4);
    EXPECT_EQ(Grid.MaxLeftCol(10), 4);
    // SetLeftCol clamps as SetTopRow does, between the first scrollable column and the last
    // column.
    Grid.SetLeftCol(9);
    EXPECT_EQ(Grid.LeftCol(), 4);
    Grid.SetLeftCol(0);
    EXPECT_EQ(Grid.LeftCol(), 1);
}

// A view at 144 DPI: the layout's widths and height times 1.5, rounded down (21 to 31, 48 to 72,
// 16 to 24), with lines of one pixel still; widths given later are the layout's too.
TEST_F(Geometry, AViewAtAnotherDpiGetsTheLayoutsSizesScaled)
{
    int layoutChanges = 0;
    Grid.OnChanged = [&](TStringGrid&, const TGridChange& change) {
        layoutChanges += change == TGridChange::Layout ? 1 : 0;
    };
    // The second call with the same value is no change and must not tell the view again.
    Grid.SetPixelsPerInch(144);
    EXPECT_EQ(layoutChanges, 1);
    Grid.SetPixelsPerInch(144);
    EXPECT_EQ(layoutChanges, 1);
    EXPECT_EQ(Grid.PixelsPerInch(), 144);
    // The cell is scaled with its line and the line is taken off afterwards: 49 * 1.5 = 73.5, cut
    // to 73, less 1 is 72. Column 1 gives 22 * 1.5 - 1 = 32, and a row 17 * 1.5 = 25.5, cut to 25,
    // less 1 is 24.
    EXPECT_EQ(Grid.ColWidth(0), 72);
    // A cell and its line scale together (22 to 33 pixels), the line staying one pixel wide.
    EXPECT_EQ(Grid.ColWidth(1), 32);
    EXPECT_EQ(Grid.RowHeight(), 24);
    // Column 2 starts after column 0 with 73 pixels and column 1 with 33, row 1 after 25. The
    // point one pixel to the left and one up lies on both lines of cell 1,0.
    EXPECT_EQ(Grid.CellRect(2, 1), (TGridRect{73 + 33, 25, 32, 24}));
    EXPECT_EQ(Grid.CellAt(73 + 33, 25), (TGridCell{2, 1}));
    EXPECT_EQ(Grid.CellAt(73 + 32, 24), (TGridCell{1, 0}));
    // What fits a view at 96 fits it at 144, 1.5 times as large.
    EXPECT_EQ(Grid.MaxLeftCol((49 + 4 * 22) * 3 / 2), 1);
    // The width is given for 96 DPI and read back scaled: 11 * 1.5 = 16.5, cut to 16, less 1 is
    // 15.
    Grid.SetColWidth(1, 10);
    EXPECT_EQ(Grid.ColWidth(1), 15);
    Grid.SetPixelsPerInch(96);
    EXPECT_EQ(Grid.ColWidth(1), 10);
    EXPECT_EQ(Grid.RowHeight(), 16);
    EXPECT_THROW(Grid.SetPixelsPerInch(0), std::invalid_argument);
}

// ---- Telling the view -----------------------------------------------------------------------------

TEST_F(OneGrid, EveryChangeAViewShowsTellsItAfterTheChange)
{
    int changes = 0;
    int layoutChanges = 0;
    std::string seen;
    Grid.OnChanged = [&](TStringGrid& g, TGridChange change) {
        ++changes;
        layoutChanges += change == TGridChange::Layout ? 1 : 0;
        // Reading the cell inside the handler shows that the new text is already stored when the
        // view is told.
        seen = g.Cell(1, 0);
    };
    Grid.SetCell(1, 0, "x");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, "x");

    // MovesScrollBars says whether the change must arrive as a Layout change; the others must not,
    // or a view would redo its scroll bars on cursor moves and typing.
    struct TCase {
        std::string What;
        std::function<void()> Change;
        bool MovesScrollBars;
    };
    // The entries build on each other and must keep their order: caret, text and closing need the
    // editor that F2 opens.
    const TCase changing[] = {
        {"width", [&] { Grid.SetColWidth(2, 30); }, true},
        {"rows", [&] { Grid.SetRowCount(12); }, true},
        {"cursor", [&] { Grid.SetCol(2); }, false},
        {"top row", [&] { Grid.SetTopRow(3); }, true},
        {"left column", [&] { Grid.SetLeftCol(2); }, true},
        {"view height", [&] { Grid.SetVisibleRowCount(5); }, true},
        {"editor opens", [&] { Grid.PressKey(TGridKey::F2); }, false},
        {"caret", [&] { Grid.PressKey(TGridKey::Home); }, false},
        {"editor text", [&] { Grid.TypeChar('q'); }, false},
        {"editor closes", [&] { Grid.TypeChar('\r'); }, false},
    };
    for (const TCase& c : changing) {
        changes = layoutChanges = 0;
        c.Change();
        // More than one notice per change is allowed; only silence is an error.
        EXPECT_GT(changes, 0) << c.What;
        EXPECT_EQ(layoutChanges > 0, c.MovesScrollBars) << c.What;
    }

    // These rely on the state the table above leaves: column 2, 12 rows and a closed editor.
    const std::vector<std::pair<std::string, std::function<void()>>> unchanging = {
        {"same column", [&] { Grid.SetCol(2); }},
        {"same top row", [&] { Grid.SetTopRow(Grid.TopRow()); }},
        {"same rows", [&] { Grid.SetRowCount(12); }},
        {"reads", [&] { (void)Grid.Cell(0, 0), (void)Grid.CellAt(0, 0), (void)Grid.MaxTopRow(); }},
        {"dropped key on a closed editor", [&] { Grid.TypeChar('\x1b'); }},
    };
    for (const auto& [what, change] : unchanging) {
        changes = 0;
        change();
        EXPECT_EQ(changes, 0) << what;
    }
}

// ---- The in-place editor ------------------------------------------------------------------------

TEST_F(OneGrid, EnterOpensAndClosesTheEditorAndClosingReportsTheText)
{
    Grid.SetCell(1, 0, "ab");
    Grid.TypeChar('\r');
    EXPECT_TRUE(Grid.EditorOpen());
    EXPECT_EQ(Grid.Editor().SelLength(), 2u);
    Grid.TypeChar('\r');
    EXPECT_FALSE(Grid.EditorOpen());
    EXPECT_EQ(Log, (TLog{"g key #13", "g mask 1,0", "g key #13", "g text 1,0 'ab' at 1,0"}));
}

// A typed character works the other way round from Enter: the editor opens first, then the key
// event runs, then the text changes. The old text is selected on opening, so x replaces it and y
// is added after. The cell follows with each key, without waiting for the editor to close.
TEST_F(OneGrid, TypingOpensTheEditorBeforeTheKeyEventAndReplacesTheSelection)
{
    Grid.SetCell(1, 0, "old");
    Grid.TypeChar('x');
    Grid.TypeChar('y');
    EXPECT_EQ(Log, (TLog{"g mask 1,0", "g key x", "g text 1,0 'x' at 1,0", "g key y", "g text 1,0 'xy' at 1,0"}));
    EXPECT_EQ(Grid.Cell(1, 0), "xy");
}

TEST_F(OneGrid, ADroppedKeyStillLeavesTheEditorOpen)
{
    // Setting the key to zero is how a handler drops it. This replaces the recording handler, so
    // the keys no longer show in the log.
    Grid.OnKeyPress = [](TStringGrid&, char& key) { key = '\0'; };
    Grid.SetCell(1, 0, "keep");
    Grid.TypeChar('q');
    EXPECT_TRUE(Grid.EditorOpen());
    EXPECT_EQ(Grid.Editor().Text(), "keep");
    Grid.TypeChar('\r'); // dropped too: Enter does not close
    EXPECT_TRUE(Grid.EditorOpen());
}

TEST_F(OneGrid, EscapeReachesTheKeyEventAndDoesNothingElse)
{
    Grid.SetCell(1, 0, "v");
    Grid.PressKey(TGridKey::F2);
    Log.clear();
    Grid.TypeChar('\x1b');
    EXPECT_EQ(Log, (TLog{"g key #27"}));
    EXPECT_TRUE(Grid.EditorOpen());
    EXPECT_EQ(Grid.Cell(1, 0), "v");
}

// The new cell is asked for first. Only after the cursor has moved is the text of 1,0 reported,
// and by then the editor is already closed, as Flaw in the text handler requires.
TEST_F(OneGrid, AMoveClosesTheEditorAndTheEventNamesTheOldCell)
{
    Grid.TypeChar('z');
    Log.clear();
    Grid.PressKey(TGridKey::Down);
    EXPECT_EQ(Log, (TLog{"g select 1,1", "g text 1,0 'z' at 1,1"}));
    EXPECT_FALSE(Grid.EditorOpen());
}

// Closing through the option reports the text as any other close does, and the cell keeps it.
// Afterwards F2 and the click leave no trace at all, while the two characters still reach the key
// event.
TEST_F(OneGrid, TurningEditingOffClosesTheOpenEditorAndKeysThenOnlyReachTheKeyEvent)
{
    Grid.TypeChar('z');
    Log.clear();
    Grid.SetOption(TGridOption::goEditing, false);
    EXPECT_FALSE(Grid.EditorOpen());
    EXPECT_EQ(Log, (TLog{"g text 1,0 'z' at 1,0"}));
    Log.clear();
    Grid.TypeChar('y');
    Grid.PressKey(TGridKey::F2);
    Grid.ClickCell(1, 0);
    Grid.TypeChar('\r');
    EXPECT_FALSE(Grid.EditorOpen());
    EXPECT_EQ(Log, (TLog{"g key y", "g key #13"}));
    EXPECT_EQ(Grid.Cell(1, 0), "z");
    Grid.SetOption(TGridOption::goEditing, false); // already off: nothing to close
    EXPECT_EQ(Log.size(), 2u);
}

// F2 puts the caret at the end without a selection, unlike Enter or typing. Two steps left bring
// it from 3 to 1, Backspace leaves "bc" with the caret at 0, and Delete leaves "c". The column
// does not change, because the open editor takes the arrow keys.
TEST_F(OneGrid, LeftAndRightMoveTheCaretInsideTheOpenEditor)
{
    Grid.SetCell(1, 0, "abc");
    Grid.PressKey(TGridKey::F2); // caret after the text, nothing selected
    EXPECT_EQ(Grid.Editor().SelStart(), 3u);
    EXPECT_EQ(Grid.Editor().SelLength(), 0u);
    Grid.PressKey(TGridKey::Left);
    Grid.PressKey(TGridKey::Left);
    Grid.TypeChar('\b'); // erases the a before the caret
    Grid.PressKey(TGridKey::Delete); // and the b after it
    EXPECT_EQ(Grid.Cell(1, 0), "c");
    EXPECT_EQ(Grid.Col(), 1);
    Grid.PressKey(TGridKey::End);
    Grid.TypeChar('Q');
    EXPECT_EQ(Grid.Cell(1, 0), "cQ");
}

// A write to the cell being edited asks for the mask again and selects the new text, but raises no
// text event, since the change did not come from the editor. A write to another cell leaves the
// editor alone.
TEST_F(OneGrid, WritingTheCurrentCellReloadsTheOpenEditor)
{
    Grid.TypeChar('a');
    Log.clear();
    Grid.SetCell(1, 0, "new");
    EXPECT_EQ(Log, (TLog{"g mask 1,0"}));
    EXPECT_EQ(Grid.Editor().Text(), "new");
    EXPECT_EQ(Grid.Editor().SelLength(), 3u);
    Grid.SetCell(2, 0, "other");
    EXPECT_EQ(Grid.Editor().Text(), "new");
}

// ---- The edit mask ">AA" ------------------------------------------------------------------------

class MaskedGrid : public OneGrid {
protected:
    MaskedGrid()
    {
        // Runs after the base constructor, so this handler takes the place of the one Record
        // attached. It logs the same entry and also sets the mask.
        Grid.OnGetEditMask = [this](TStringGrid&, int col, int row, std::string& value) {
            Log.push_back("g mask " + std::to_string(col) + "," + std::to_string(row));
            value = ">AA";
        };
        Grid.SetCell(1, 1, "4F");
        Grid.SetRow(1);
        Log.clear();
    }

    std::vector<std::string> Texts() const
    {
        // Keeps only the text events and cuts each down to the quoted value and the cursor, so "g
        // text 1,1 'A ' at 1,1" becomes "'A ' at 1,1".
        std::vector<std::string> texts;
        for (const auto& entry : Log)
            if (entry.rfind("g text", 0) == 0)
                texts.push_back(entry.substr(entry.find('\'')));
        return texts;
    }
};

// Typing replaces the selected "4F", and the empty second position shows as a blank: "A ", then
// "AF". The third key finds no position left and raises no text event.
TEST_F(MaskedGrid, TwoPositionsInUpperCaseAndNothingPastTheSecond)
{
    for (char key : {'a', 'f', '7'})
        Grid.TypeChar(key);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"'A ' at 1,1", "'AF' at 1,1"}));
    EXPECT_EQ(Grid.Cell(1, 1), "AF");
}

// The dash and the blank are turned away without touching the selected text, so the z still
// replaces all of it.
TEST_F(MaskedGrid, OnlyLettersAndDigitsFitAPosition)
{
    for (char key : {'-', ' ', 'z'})
        Grid.TypeChar(key);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"'Z ' at 1,1"}));
}

// Backspace changes the text before its key event, whereas a typed character comes after it. A
// position is blanked and not removed, so the text stays two characters long. Delete comes in
// through PressKey and raises no key event.
TEST_F(MaskedGrid, BackspaceAndDeleteBlankAPositionBeforeTheKeyArrives)
{
    Grid.TypeChar('1');
    Grid.TypeChar('2');
    Log.clear();
    Grid.TypeChar('\b');
    EXPECT_EQ(Log, (TLog{"g text 1,1 '1 ' at 1,1", "g key #8"}));
    Grid.PressKey(TGridKey::Home);
    Log.clear();
    Grid.PressKey(TGridKey::Delete);
    EXPECT_EQ(Log, (TLog{"g text 1,1 '  ' at 1,1"}));
}

// The key that opens the editor does not also erase, even though the whole text is selected;
// otherwise "4F" would be lost.
TEST_F(MaskedGrid, BackspaceOnAClosedEditorOnlyOpensIt)
{
    Grid.TypeChar('\b');
    EXPECT_EQ(Log, (TLog{"g mask 1,1", "g key #8"}));
    EXPECT_EQ(Grid.Editor().Text(), "4F");
}

// The plus sign fits no position of the mask, yet merely opening and leaving the editor must not
// rewrite the cell. Only the first accepted key replaces the text, here with "C " padded to two
// positions.
TEST_F(MaskedGrid, OpeningAndClosingOnATextThatDoesNotFitChangesNoCell)
{
    Grid.SetCell(2, 0, "+1");
    Grid.SetRow(0);
    Grid.SetCol(2);
    Grid.PressKey(TGridKey::F2);
    Grid.PressKey(TGridKey::Down);
    EXPECT_EQ(Grid.Cell(2, 0), "+1");
    // Typing gives the text the mask's shape.
    Grid.SetRow(0);
    Grid.TypeChar('c');
    EXPECT_EQ(Grid.Cell(2, 0), "C ");
}

// The dash is skipped, b and c fill both positions in upper case, and the 9 finds no room. The
// whole paste makes one text event, not one per character.
TEST_F(MaskedGrid, APasteGoesThroughTheMaskWithoutKeyEventsAndIsToldOnce)
{
    Grid.TypeChar('\b'); // opens the editor on "4F" with all selected
    Log.clear();
    Grid.Paste("b-c9");
    EXPECT_EQ(Log, (TLog{"g text 1,1 'BC' at 1,1"}));
    Grid.PressKey(TGridKey::Down);
    Log.clear();
    Grid.Paste("12"); // the editor is closed
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Grid.Cell(1, 2), "");
}

// The caret is between a and d, the line break is left out, and the caret ends after the inserted
// text: 1 + 2 = 3.
TEST_F(OneGrid, APasteIntoAnUnmaskedEditorInsertsAtTheCaret)
{
    Grid.SetCell(1, 0, "ad");
    Grid.PressKey(TGridKey::F2);
    Grid.PressKey(TGridKey::Left);
    Grid.Paste("bc\n");
    EXPECT_EQ(Grid.Cell(1, 0), "abcd");
    EXPECT_EQ(Grid.Editor().SelStart(), 3u);
}

// ---- Two grids moving each other ----------------------------------------------------------------

// The hex grid and the character grid of the Hex Edit tab: each one's select handler moves the
// other's cursor (column, then row) while a guard keeps the other from moving it back, and each
// one's top row follows the other's.
void Couple(TStringGrid& self, TStringGrid& other, int colShift, bool& sync)
{
    // The handler present so far is copied out before it is replaced, so it can run first from the
    // new one. It must be set already, because calling an empty std::function throws.
    auto record = self.OnSelectCell;
    self.OnSelectCell = [record, &other, colShift, &sync](TStringGrid& grid, int col, int row, bool& canSelect) {
        record(grid, col, row, canSelect);
        // A refused move is not passed on. While the flag is down, the other grid's select handler
        // still records but does not answer with a move of its own.
        if (canSelect && sync) {
            sync = false;
            other.SetCol(col + colShift);
            other.SetRow(row);
            sync = true;
        }
    };
    auto top = self.OnTopLeftChanged;
    // No flag is needed here: setting a top row that is already in place raises nothing, so the
    // calls between the grids die out once both agree.
    self.OnTopLeftChanged = [top, &other](TStringGrid& grid) {
        top(grid);
        other.SetTopRow(grid.TopRow());
    };
}

class TwoGrids : public ::testing::Test {
protected:
    // Hex has a fixed column that Asc lacks, so column 3 there is column 2 here; hence the shifts
    // of -1 and +1. Both grids share one flag.
    TwoGrids()
    {
        Hex.SetFixedCols(1);
        Hex.SetOption(TGridOption::goEditing, true);
        Asc.SetOption(TGridOption::goEditing, true);
        Hex.SetVisibleRowCount(3);
        Asc.SetVisibleRowCount(3);
        Record(Hex, "hex", Log);
        Record(Asc, "asc", Log);
        Couple(Hex, Asc, -1, Sync);
        Couple(Asc, Hex, +1, Sync);
    }

    TStringGrid Hex{5, 8};
    TStringGrid Asc{4, 8};
    bool Sync = true;
    TLog Log;
};

// Asc passes through 2,0 on its way to 2,2, because its column and row are set by two calls, each
// with its own event.
TEST_F(TwoGrids, AMoveOfOneGridMovesTheOtherFirstColumnThenRow)
{
    Hex.ClickCell(3, 2);
    EXPECT_EQ(Log, (TLog{"hex select 3,2", "asc select 2,0", "asc select 2,2"}));
    EXPECT_EQ(Asc.Col(), 2);
    EXPECT_EQ(Asc.Row(), 2);
    EXPECT_EQ(Hex.Col(), 3);
}

// The column step is judged at row 0, where "**" refuses it. The row step then runs from column 0,
// so the two cursors end in different columns and stay so.
TEST_F(TwoGrids, ARefusedStepOfTheOtherGridStillLetsTheNextStepRun)
{
    Asc.SetCell(2, 0, "**");
    Hex.ClickCell(3, 2);
    EXPECT_EQ(Log, (TLog{"hex select 3,2", "asc select 2,0", "asc select 0,2"}));
    EXPECT_EQ(Asc.Col(), 0);
    EXPECT_EQ(Asc.Row(), 2);
    EXPECT_EQ(Hex.Col(), 3);
    EXPECT_EQ(Hex.Row(), 2);
}

// Hex scrolls to 4 - 3 + 1 = 2 inside the select handler of Asc and takes Asc with it. When Asc
// comes to scroll for its own cursor, nothing is left to do, so its top event appears once, after
// that of Hex.
TEST_F(TwoGrids, ScrollingOneGridScrollsTheOtherToTheSameTopRow)
{
    Asc.SetRow(4);
    // The hex grid's column is already 1, so only its row moves.
    EXPECT_EQ(Log, (TLog{"asc select 0,4", "hex select 1,4", "hex top 2", "asc top 2"}));
    EXPECT_EQ(Hex.TopRow(), 2);
    EXPECT_EQ(Asc.TopRow(), 2);
}

// The click in Asc moves Hex from column 1 to 4, which closes the editor of Hex. Its text is
// reported for 1,1 while the cursor already stands on 4,1.
TEST_F(TwoGrids, TheOtherGridsEditorClosesInsideTheHandler)
{
    Hex.SetRow(1);
    Hex.TypeChar('k');
    Log.clear();
    Asc.ClickCell(3, 1);
    EXPECT_EQ(Log, (TLog{"asc select 3,1", "hex select 4,1", "hex text 1,1 'k' at 4,1"}));
}

// Eight rows, three in view: the last full page starts at row 5. Every way of scrolling ends
// there, in both grids at once, with the last row at the bottom of the view.
TEST_F(TwoGrids, EveryWayOfScrollingStopsAtTheLastFullPageInBothGrids)
{
    const std::vector<std::pair<const char*, std::function<void()>>> scrolls{
        {"wheel or scroll bar far past the end", [&] { Hex.SetTopRow(100); }},
        {"the other grid's scroll bar", [&] { Asc.SetTopRow(7); }},
        {"arrow keys to the last row",
         [&] {
             // More presses than the seven steps to the last row, so the surplus ones test that
             // the cursor stops there.
             for (int i = 0; i < 10; ++i)
                 Hex.PressKey(TGridKey::Down);
         }},
        {"page down", [&] {
             for (int i = 0; i < 4; ++i)
                 Asc.PressKey(TGridKey::PageDown);
         }}};
    for (const auto& [name, scroll] : scrolls) {
        Hex.SetRow(0);
        // Needed besides SetRow: the first two ways of scrolling leave the cursor on row 0, so
        // SetRow is no change there and would not bring the view back.
        Hex.SetTopRow(0);
        scroll();
        EXPECT_EQ(Hex.TopRow(), 5) << name;
        EXPECT_EQ(Asc.TopRow(), 5) << name;
        EXPECT_EQ(Hex.MaxTopRow(), 5) << name;
    }
    // The cursor went along with the keys and stays in view at the bottom.
    EXPECT_EQ(Asc.Row(), 7);
    EXPECT_EQ(Hex.Row(), 7);
}

// The window's grids after a fill of 1000 bytes at address 0: 64 rows, rows 1 to 62 full, and
// row 63 with bytes in its first 8 columns only.
class FillAfterALongerBlock : public ::testing::Test {
protected:
    // The visible row count is left at its default, which the top row 48 expected later shows to
    // be 16, as 63 - 16 + 1 = 48.
    FillAfterALongerBlock()
    {
        Hex.SetFixedCols(1);
        Hex.SetOption(TGridOption::goEditing, true);
        Asc.SetOption(TGridOption::goEditing, true);
        Record(Hex, "hex", Log);
        Record(Asc, "asc", Log);
        Couple(Hex, Asc, -1, Sync);
        Couple(Asc, Hex, +1, Sync);
        for (int row = 1; row < 64; ++row)
            for (int col = 0; col < 16; ++col) {
                // 62 full rows of 16 make 992, and the 8 bytes of row 63 bring it to 1000. Row 0
                // stays empty.
                const bool byte = row < 63 || col < 8;
                Hex.SetCell(col + 1, row, byte ? "41" : "**");
                Asc.SetCell(col, row, byte ? "A" : "**");
            }
    }

    TStringGrid Hex{17, 64};
    TStringGrid Asc{16, 64};
    bool Sync = true;
    TLog Log;
};

TEST_F(FillAfterALongerBlock, ShrinkingUnderAFarCursorFindsBothGridsWholeInEveryHandler)
{
    // Puts Asc in column 1 of row 63, where columns from 8 on hold "**".
    Hex.ClickCell(2, 63);
    Hex.ClickCell(10, 51); // the character grid's column step onto "**" is refused
    // A check on the starting position: column 9 was refused at row 63, but the row step to 51
    // went through. Without this gap between the cursors the case below would not arise.
    ASSERT_EQ(Asc.Col(), 1);
    ASSERT_EQ(Asc.Row(), 51);
    ASSERT_EQ(Hex.TopRow(), 48);
    Log.clear();

    // The fill of an empty block: the hex grid shrinks first, then the character grid.
    Hex.SetRowCount(2);
    // Changes nothing in the log any more: the shrink of Hex has already brought the cursor of Asc
    // to row 1 and its view to row 0. Before that, Asc passed through 9,51, which still existed,
    // and top row 1, which Hex with only two rows could not follow.
    Asc.SetRowCount(2);
    EXPECT_EQ(Log, (TLog{"hex select 10,1", "asc select 9,51", "asc select 9,1", "asc top 1", "hex top 0", "asc top 0"}));
    for (int col = 0; col < 16; ++col) {
        // Both cursors now stand on cells that would refuse them. Writing a cell asks nobody and
        // moves nothing.
        Hex.SetCell(col + 1, 1, "**");
        Asc.SetCell(col, 1, "**");
    }
    EXPECT_EQ(Hex.Row(), 1);
    EXPECT_EQ(Asc.Row(), 1);
    EXPECT_EQ(Asc.TopRow(), 0);

    // A digit typed now edits the hex grid's own current cell.
    Hex.TypeChar('5');
    EXPECT_EQ(Hex.Cell(10, 1), "5");
}

// Random sequences of the calls that the window, its views and the user make on two coupled
// grids with the window's handlers. After every call, and inside every event, both are whole.
// ---- The range ----------------------------------------------------------------------------------

// A grid of 5 columns (one fixed) and 4 rows, as the hex grid is shaped.
class GridRange : public ::testing::Test {
protected:
    GridRange()
    {
        Grid.SetFixedCols(1);
        Grid.SetOption(TGridOption::goEditing, true);
        Grid.SetCol(2);
        Grid.SetRow(1);
    }

    // Collects cells row by row, so the result comes in reading order and can be compared with a
    // written list.
    std::vector<TGridCell> Cells() const
    {
        std::vector<TGridCell> cells;
        for (int row = 0; row < Grid.RowCount(); ++row)
            for (int col = 0; col < Grid.ColCount(); ++col)
                if (Grid.InRange(col, row))
                    cells.push_back({col, row});
        return cells;
    }

    TStringGrid Grid{5, 4};
};

// Down and Left lead from 2,1 to 1,2. The range follows the text, not a rectangle: it takes the
// rest of row 1, skips fixed cell 0,2 and ends at 1,2. Two steps up put the cursor at 1,0, before
// the anchor, so the anchor becomes the end of the range.
TEST_F(GridRange, ShiftMovesRunFromTheAnchorInReadingOrderAcrossRowEndsWithoutFixedCells)
{
    EXPECT_FALSE(Grid.HasRange());
    EXPECT_EQ(Cells(), (std::vector<TGridCell>{{2, 1}})) << "the current cell alone";
    Grid.ExtendKey(TGridKey::Down);
    Grid.ExtendKey(TGridKey::Left);
    EXPECT_TRUE(Grid.HasRange());
    EXPECT_EQ(Grid.RangeStart(), (TGridCell{2, 1}));
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{1, 2}));
    EXPECT_EQ(Cells(), (std::vector<TGridCell>{{2, 1}, {3, 1}, {4, 1}, {1, 2}}));
    // Back past the anchor: the range turns round it.
    Grid.ExtendKey(TGridKey::Up);
    Grid.ExtendKey(TGridKey::Up);
    EXPECT_EQ(Grid.RangeStart(), (TGridCell{1, 0}));
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{2, 1}));
    EXPECT_EQ(Cells(), (std::vector<TGridCell>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}}));
}

TEST_F(GridRange, EveryPlainMoveAndAPlainClickClearIt)
{
    const std::vector<std::function<void()>> plain{
        [this] { Grid.PressKey(TGridKey::Right); }, [this] { Grid.SetRow(3); },
        [this] { Grid.ClickCell(4, 0); }, [this] { Grid.ClickCell(Grid.Col(), Grid.Row()); }};
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        // The anchor is wherever the previous pass left the cursor: 2,1, then 4,2, 3,3 and 4,0.
        // None of them is 3,2, so a range exists in every pass.
        Grid.ExtendTo(1, 2);
        Grid.ExtendTo(3, 2);
        ASSERT_TRUE(Grid.HasRange());
        plain[i]();
        EXPECT_FALSE(Grid.HasRange());
        EXPECT_EQ(Cells(), (std::vector<TGridCell>{{Grid.Col(), Grid.Row()}}));
    }
}

// The refused step to 4,2 and the fixed cell 0,3 both leave the range at 2,1 to 3,1.
TEST_F(GridRange, ARefusedMoveKeepsTheAnchorAndAFixedCellOrAShrinkingGridEndsIt)
{
    Grid.OnSelectCell = [](TStringGrid&, int col, int, bool& canSelect) { canSelect = col != 4; };
    Grid.ExtendTo(3, 1);
    Grid.ExtendTo(4, 2);
    EXPECT_EQ(Grid.RangeStart(), (TGridCell{2, 1}));
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{3, 1}));
    Grid.ExtendTo(0, 3);
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{3, 1})) << "a fixed column is never in a range";
    Grid.SetRow(3);
    // The anchor is now 3,3 and the cursor 1,1. Cutting the grid to two rows removes the anchor's
    // row but not the cursor's, and that alone ends the range.
    Grid.ExtendTo(1, 1);
    Grid.SetRowCount(2);
    EXPECT_FALSE(Grid.HasRange());
}

TEST_F(GridRange, ARightClickInsideTheRangeKeepsItAndElsewhereIsAClickThatMovesThere)
{
    TLog log;
    Record(Grid, "g", log);
    Grid.ExtendTo(3, 2);
    log.clear();
    // Cells 4,1 and 1,2 lie outside the rectangle between the two ends but inside the range in
    // reading order, so a rectangle test would fail on them.
    for (const TGridCell inside : {TGridCell{4, 1}, TGridCell{1, 2}, TGridCell{3, 2}}) {
        Grid.RightClickCell(inside.Col, inside.Row);
        EXPECT_EQ(Grid.RangeStart(), (TGridCell{2, 1}));
        EXPECT_EQ(Grid.RangeEnd(), (TGridCell{3, 2}));
    }
    Grid.RightClickCell(0, 3); // the fixed column, as a click on it
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Grid.HasRange());

    // Cell 2,3 comes after the end of the range, so this click moves the cursor and drops the
    // range.
    Grid.RightClickCell(2, 3);
    EXPECT_EQ(log, (TLog{"g select 2,3"}));
    EXPECT_FALSE(Grid.HasRange());
    EXPECT_EQ(Grid.Col(), 2);
    EXPECT_EQ(Grid.Row(), 3);
    // The current cell is inside: the editor stays closed, where a click would open it.
    Grid.RightClickCell(2, 3);
    EXPECT_FALSE(Grid.EditorOpen());
    EXPECT_EQ(log.size(), 1u);
    EXPECT_THROW(Grid.RightClickCell(5, 0), EGridIndex);
}

// The handler moves the other grid with plain moves, which clear that grid's range, while Grid
// itself is in the middle of extending and must keep its own.
TEST_F(GridRange, AMoveThatAHandlerMakesInTheOtherGridClearsTheOthersRange)
{
    TStringGrid other{5, 4};
    other.SetFixedCols(1);
    other.ExtendTo(4, 3);
    ASSERT_TRUE(other.HasRange());
    Grid.OnSelectCell = [&other](TStringGrid&, int col, int row, bool&) {
        other.SetCol(col);
        other.SetRow(row);
    };
    Grid.ExtendTo(3, 2);
    EXPECT_TRUE(Grid.HasRange());
    EXPECT_FALSE(other.HasRange());
    EXPECT_EQ(other.Col(), 3);
    EXPECT_EQ(other.Row(), 2);
}

TEST(RandomSequences, NoSequenceOfCallsLeavesACursorOrAnEditorOutsideTheCells)
{
    for (unsigned seed = 1; seed <= 30; ++seed) {
        // The generator's sequence is fixed by the C++ standard for a given seed, and a plain
        // remainder is used in place of a library distribution, whose results may differ between
        // platforms. The seed and step in a failure message thus lead back to the same calls.
        std::mt19937 random(seed);
        auto below = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
        TStringGrid hex(5, 1);
        TStringGrid asc(4, 1);
        hex.SetFixedCols(1);
        hex.SetOption(TGridOption::goEditing, true);
        hex.SetOption(TGridOption::goTabs, true);
        asc.SetOption(TGridOption::goEditing, true);
        bool sync = true;
        TLog log;
        Record(hex, "hex", log);
        Record(asc, "asc", log);
        Couple(hex, asc, -1, sync);
        Couple(asc, hex, +1, sync);
        // Mask, text and key handlers can still be replaced here, because Couple wraps only the
        // select and top-row handlers.
        hex.OnGetEditMask = [](TStringGrid& g, int, int, std::string& value) {
            EXPECT_EQ(Flaw(g), "");
            value = ">AA";
        };
        hex.OnSetEditText = [&asc](TStringGrid& g, int col, int row, const std::string& value) {
            EXPECT_EQ(Flaw(g), "");
            // The row is checked because Hex may have more rows than Asc for a moment: fill
            // resizes Hex first. Column 0 is the fixed one and has no partner in Asc.
            if (col >= 1 && row < asc.RowCount() && g.Cell(col, row) != "**")
                asc.SetCell(col - 1, row, value.substr(0, 1));
        };
        // As the character grid's key handler: store, write the cell, move on with a wrap.
        asc.OnKeyPress = [&hex](TStringGrid& g, char& key) {
            EXPECT_EQ(Flaw(g), "");
            // Both writes come before the move, since they read the cursor that the move changes.
            hex.SetCell(g.Col() + 1, g.Row(), std::string(2, key));
            g.SetCell(g.Col(), g.Row(), std::string(1, key));
            if (g.Col() < g.ColCount() - 1)
                g.SetCol(g.Col() + 1);
            else {
                g.SetCol(0);
                // The last row wraps to row 1, not 0. In a grid of one row that target does not
                // exist and raises EGridIndex, which the loop below catches.
                g.SetRow(g.Row() < g.RowCount() - 1 ? g.Row() + 1 : 1);
            }
        };
        auto fill = [&](int rows) {
            hex.SetRowCount(rows);
            asc.SetRowCount(rows);
            for (int row = 1; row < rows; ++row)
                for (int col = 0; col < 4; ++col) {
                    // About one cell in four gets "**", so refused moves happen often.
                    const bool byte = below(4) != 0;
                    hex.SetCell(col + 1, row, byte ? "41" : "**");
                    asc.SetCell(col, row, byte ? "A" : "**");
                }
        };
        // The bounds 12 and 7 in the switch below are the sizes of these two arrays; adding an
        // entry means raising the number there.
        const TGridKey keys[] = {TGridKey::Up,       TGridKey::Down, TGridKey::Left, TGridKey::Right,
                                 TGridKey::PageUp,   TGridKey::PageDown, TGridKey::Home, TGridKey::End,
                                 TGridKey::Tab,      TGridKey::ShiftTab, TGridKey::F2,   TGridKey::Delete};
        const char typed[] = {'a', '5', '\b', '\r', '\x1b', 'z', ' '};
        for (int step = 0; step < 300; ++step) {
            log.clear();
            TStringGrid& grid = below(2) ? hex : asc;
            // Some arguments are out of range on purpose, one past the last column or row for
            // example. The error is expected and ignored, and the checks after it still run, so a
            // call that throws must also leave both grids whole.
            try {
                switch (below(10)) {
                case 0: fill(1 + below(12)); break;
                case 1: grid.ClickCell(below(grid.ColCount() + 1), below(grid.RowCount() + 1)); break;
                case 2: grid.PressKey(keys[below(12)]); break;
                case 3: grid.TypeChar(typed[below(7)]); break;
                // Runs from -2 to one past the row count, to try the clamping at both ends.
                case 4: grid.SetTopRow(below(grid.RowCount() + 4) - 2); break;
                case 5: grid.SetVisibleRowCount(1 + below(6)); break;
                case 6: grid.SetCol(below(grid.ColCount())); break;
                case 7: grid.SetRow(below(grid.RowCount() + 1)); break;
                case 8: grid.Paste("4g"); break;
                case 9: grid.SetLeftCol(below(grid.ColCount())); break;
                }
            } catch (const EGridIndex&) {
            }
            // Stops at the first flaw, as everything after a broken state would only add noise.
            ASSERT_EQ(Flaw(hex), "") << "seed " << seed << " step " << step;
            ASSERT_EQ(Flaw(asc), "") << "seed " << seed << " step " << step;
        }
    }
}

} // namespace
