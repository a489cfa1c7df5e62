#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/StringGrid.h"

namespace {

using TLog = std::vector<std::string>;

// Records every event of a grid under its name; an optional refusal list names texts whose
// cells the select handler refuses.
void Record(TStringGrid& grid, const std::string& name, TLog& log)
{
    grid.OnSelectCell = [&log, name](TStringGrid& g, int col, int row, bool& canSelect) {
        log.push_back(name + " select " + std::to_string(col) + "," + std::to_string(row));
        canSelect = g.Cell(col, row) != "**";
    };
    grid.OnTopLeftChanged = [&log, name](TStringGrid& g) { log.push_back(name + " top " + std::to_string(g.TopRow())); };
    grid.OnGetEditMask = [&log, name](TStringGrid&, int col, int row, std::string&) {
        log.push_back(name + " mask " + std::to_string(col) + "," + std::to_string(row));
    };
    grid.OnKeyPress = [&log, name](TStringGrid&, char& key) {
        log.push_back(name + " key " + (key >= 32 ? std::string(1, key) : "#" + std::to_string(key)));
    };
    grid.OnSetEditText = [&log, name](TStringGrid& g, int col, int row, const std::string& value) {
        log.push_back(name + " text " + std::to_string(col) + "," + std::to_string(row) + " '" + value + "' at "
                      + std::to_string(g.Col()) + "," + std::to_string(g.Row()));
    };
}

// ---- One grid -----------------------------------------------------------------------------------

class OneGrid : public ::testing::Test {
protected:
    OneGrid()
    {
        Grid.SetFixedCols(1);
        Grid.SetOption(TGridOption::goEditing, true);
        Grid.SetOption(TGridOption::goTabs, true);
        Grid.VisibleRowCount = 4;
        Record(Grid, "g", Log);
    }

    TStringGrid Grid{5, 10};
    TLog Log;
};

TEST_F(OneGrid, StartsOnTheFirstScrollableCellWithEmptyCells)
{
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Grid.Row(), 0);
    EXPECT_EQ(Grid.Cell(4, 9), "");
    EXPECT_FALSE(Grid.EditorOpen());
}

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

TEST_F(OneGrid, ATargetOutsideTheGridFailsBeforeAnyEvent)
{
    for (auto move : std::vector<std::function<void()>>{[&] { Grid.SetRow(10); }, [&] { Grid.SetCol(5); },
                                                        [&] { Grid.SetRow(-1); }, [&] { Grid.SetTopRow(10); },
                                                        [&] { Grid.SetCell(0, 10, "x"); }, [&] { Grid.Cell(5, 0); }}) {
        try {
            move();
            ADD_FAILURE() << "no error";
        } catch (const EGridIndex& error) {
            EXPECT_STREQ(error.what(), "Grid index out of range");
        }
    }
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Grid.Row(), 0);
}

TEST_F(OneGrid, AMoveBelowTheVisibleRowsScrollsAfterTheMove)
{
    Grid.SetRow(5);
    Grid.SetRow(1);
    EXPECT_EQ(Log, (TLog{"g select 1,5", "g top 2", "g select 1,1", "g top 1"}));
}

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
    EXPECT_FALSE(Grid.PressKey(TGridKey::Tab));
}

TEST_F(OneGrid, AClickOnTheFixedColumnDoesNothingAndOnTheCurrentCellOpensTheEditor)
{
    Grid.ClickCell(0, 3);
    EXPECT_TRUE(Log.empty());
    Grid.ClickCell(2, 3);
    Grid.ClickCell(2, 3);
    EXPECT_EQ(Log, (TLog{"g select 2,3", "g mask 2,3"}));
    EXPECT_TRUE(Grid.EditorOpen());
}

TEST_F(OneGrid, ShrinkingMovesACursorBelowTheLastRowUpEvenIfRefused)
{
    Grid.SetRow(8);
    Grid.SetCell(1, 2, "**");
    Log.clear();
    Grid.SetRowCount(3);
    EXPECT_EQ(Log, (TLog{"g top 0", "g select 1,2"}));
    EXPECT_EQ(Grid.Row(), 2);
    Grid.SetRowCount(6);
    EXPECT_EQ(Grid.Cell(1, 5), "");
    EXPECT_EQ(Grid.Cell(1, 2), "**");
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

TEST_F(OneGrid, AMoveClosesTheEditorAndTheEventNamesTheOldCell)
{
    Grid.TypeChar('z');
    Log.clear();
    Grid.PressKey(TGridKey::Down);
    EXPECT_EQ(Log, (TLog{"g select 1,1", "g text 1,0 'z' at 1,1"}));
    EXPECT_FALSE(Grid.EditorOpen());
}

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
        std::vector<std::string> texts;
        for (const auto& entry : Log)
            if (entry.rfind("g text", 0) == 0)
                texts.push_back(entry.substr(entry.find('\'')));
        return texts;
    }
};

TEST_F(MaskedGrid, TwoPositionsInUpperCaseAndNothingPastTheSecond)
{
    for (char key : {'a', 'f', '7'})
        Grid.TypeChar(key);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"'A ' at 1,1", "'AF' at 1,1"}));
    EXPECT_EQ(Grid.Cell(1, 1), "AF");
}

TEST_F(MaskedGrid, OnlyLettersAndDigitsFitAPosition)
{
    for (char key : {'-', ' ', 'z'})
        Grid.TypeChar(key);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"'Z ' at 1,1"}));
}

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

TEST_F(MaskedGrid, BackspaceOnAClosedEditorOnlyOpensIt)
{
    Grid.TypeChar('\b');
    EXPECT_EQ(Log, (TLog{"g mask 1,1", "g key #8"}));
    EXPECT_EQ(Grid.Editor().Text(), "4F");
}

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

// ---- Two grids moving each other ----------------------------------------------------------------

// The hex grid and the character grid of the Hex Edit tab: each one's select handler moves the
// other's cursor (column, then row) while a guard keeps the other from moving it back, and each
// one's top row follows the other's.
class TwoGrids : public ::testing::Test {
protected:
    TwoGrids()
    {
        Hex.SetFixedCols(1);
        Hex.SetOption(TGridOption::goEditing, true);
        Asc.SetOption(TGridOption::goEditing, true);
        Hex.VisibleRowCount = Asc.VisibleRowCount = 3;
        Record(Hex, "hex", Log);
        Record(Asc, "asc", Log);
        Couple(Hex, Asc, -1);
        Couple(Asc, Hex, +1);
    }

    void Couple(TStringGrid& self, TStringGrid& other, int colShift)
    {
        auto record = self.OnSelectCell;
        self.OnSelectCell = [this, record, &other, colShift](TStringGrid& grid, int col, int row, bool& canSelect) {
            record(grid, col, row, canSelect);
            if (canSelect && Sync) {
                Sync = false;
                other.SetCol(col + colShift);
                other.SetRow(row);
                Sync = true;
            }
        };
        auto top = self.OnTopLeftChanged;
        self.OnTopLeftChanged = [top, &other](TStringGrid& grid) {
            top(grid);
            other.SetTopRow(grid.TopRow());
        };
    }

    TStringGrid Hex{5, 8};
    TStringGrid Asc{4, 8};
    bool Sync = true;
    TLog Log;
};

TEST_F(TwoGrids, AMoveOfOneGridMovesTheOtherFirstColumnThenRow)
{
    Hex.ClickCell(3, 2);
    EXPECT_EQ(Log, (TLog{"hex select 3,2", "asc select 2,0", "asc select 2,2"}));
    EXPECT_EQ(Asc.Col(), 2);
    EXPECT_EQ(Asc.Row(), 2);
    EXPECT_EQ(Hex.Col(), 3);
}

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

TEST_F(TwoGrids, ScrollingOneGridScrollsTheOtherToTheSameTopRow)
{
    Asc.SetRow(4);
    // The hex grid's column is already 1, so only its row moves.
    EXPECT_EQ(Log, (TLog{"asc select 0,4", "hex select 1,4", "hex top 2", "asc top 2"}));
    EXPECT_EQ(Hex.TopRow(), 2);
    EXPECT_EQ(Asc.TopRow(), 2);
}

TEST_F(TwoGrids, TheOtherGridsEditorClosesInsideTheHandler)
{
    Hex.SetRow(1);
    Hex.TypeChar('k');
    Log.clear();
    Asc.ClickCell(3, 1);
    EXPECT_EQ(Log, (TLog{"asc select 3,1", "hex select 4,1", "hex text 1,1 'k' at 4,1"}));
}

} // namespace
