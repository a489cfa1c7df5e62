// What a grid tells its view: the one cell a change touched, and inside an update guard nothing
// until the outermost guard ends, while the grid's own events still fire.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/StringGrid.h"
#include "memblock/MemBlock.h"

namespace {

// A grid with a fixed column whose view notifications are recorded.
class GridChange : public ::testing::Test {
protected:
    GridChange()
    {
        Grid.SetFixedCols(1);
        Grid.SetOption(TGridOption::goEditing, true);
        Grid.OnChanged = [this](TStringGrid&, const TGridChange& change) { Told.push_back(change); };
    }

    static TGridChange Cell(int col, int row) { return {TGridChange::Content, TGridCell{col, row}}; }
    static TGridChange Everything(TGridChange::TKind kind) { return {kind, std::nullopt}; }

    TStringGrid Grid{5, 10};
    std::vector<TGridChange> Told;
};

TEST_F(GridChange, EachChangeOfWhatACellShowsNamesThatCell)
{
    // The cursor starts at (1, 0).
    Grid.SetCell(3, 7, "x");
    EXPECT_EQ(Told, (std::vector{Cell(3, 7)}));
    Told.clear();
    Grid.SetCol(2);
    EXPECT_EQ(Told, (std::vector{Cell(1, 0), Cell(2, 0)}));
    Told.clear();
    Grid.TypeChar('a'); // opens the editor on (2, 0) and types into it
    ASSERT_FALSE(Told.empty());
    for (const TGridChange& change : Told)
        EXPECT_EQ(change, Cell(2, 0));
    Told.clear();
    Grid.PressKey(TGridKey::Home); // the caret
    EXPECT_EQ(Told, (std::vector{Cell(2, 0)}));
    Told.clear();
    Grid.PressKey(TGridKey::Down); // the editor closes into its cell, the cursor moves
    EXPECT_EQ(Told, (std::vector{Cell(2, 0), Cell(2, 1), Cell(2, 0)}));
    Told.clear();
    Grid.SetLeftCol(3);
    EXPECT_EQ(Told, (std::vector{Everything(TGridChange::Layout)}));
    Told.clear();
    // A mark is painted, so its change is the cell's; setting it again changes nothing.
    Grid.SetMark(4, 5, TCellMark::Changed, true);
    Grid.SetMark(4, 5, TCellMark::Changed, true);
    Grid.ClearMark(TCellMark::Found);
    EXPECT_EQ(Told, (std::vector{Cell(4, 5)}));
    Told.clear();
    Grid.ClearMark(TCellMark::Changed);
    EXPECT_EQ(Told, (std::vector{Cell(4, 5)}));
}

TEST_F(GridChange, AGuardTellsOnceAtTheEndOfTheOutermostAndLetsTheEventsThrough)
{
    std::vector<std::string> events;
    Grid.OnSelectCell = [&](TStringGrid&, int col, int row, bool&) {
        events.push_back("select " + std::to_string(col) + "," + std::to_string(row));
    };
    Grid.SetRow(9);
    Told.clear();
    events.clear();
    {
        const TGridUpdateGuard outer(Grid);
        {
            const TGridUpdateGuard inner(Grid);
            Grid.SetCell(1, 1, "a");
            Grid.SetRowCount(4); // the cursor moves up with the last row: the handler hears of it
            EXPECT_EQ(events, std::vector<std::string>{"select 1,3"});
        }
        Grid.SetCell(2, 2, "b");
        EXPECT_TRUE(Told.empty());
    }
    EXPECT_EQ(Told, (std::vector{Everything(TGridChange::Layout)}));

    // Only texts: one change of any cell. Nothing changed: nothing told.
    Told.clear();
    {
        const TGridUpdateGuard update(Grid);
        Grid.SetCell(1, 1, "c");
        Grid.SetCell(2, 2, "d");
    }
    EXPECT_EQ(Told, (std::vector{Everything(TGridChange::Content)}));
    Told.clear();
    { const TGridUpdateGuard update(Grid); }
    EXPECT_TRUE(Told.empty());
}

std::unique_ptr<TRemote64> NoConnection()
{
    throw std::logic_error("The fill reads nothing from a target");
}

TEST(ShowInGridsTells, EachGridOnceWhenTheFillIsDone)
{
    TMemBlock block(NoConnection);
    block.BlockSize = 300;
    TStringGrid hex(17, 1);
    TStringGrid chars(16, 1);
    hex.SetFixedCols(1);
    std::vector<std::string> told;
    auto record = [&](const char* name) {
        return [&told, name](TStringGrid& grid, const TGridChange& change) {
            // The grid is whole and filled when it tells.
            EXPECT_EQ(grid.Cell(grid.ColCount() - 1, grid.RowCount() - 1), "**");
            told.push_back(std::string(name) + (change == TGridChange::Layout && !change.Cell ? " layout" : " ?"));
        };
    };
    hex.OnChanged = record("hex");
    chars.OnChanged = record("chars");
    block.ShowInGrids(hex, chars);
    EXPECT_EQ(told, (std::vector<std::string>{"chars layout", "hex layout"}));
}

} // namespace
