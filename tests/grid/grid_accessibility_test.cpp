// How assistive technology sees a grid, without any toolkit: which child is which cell, which
// role a cell has, what a cell is named, where a step leads, and which events a burst of changes makes a view tell.
// The Win32 view's tests check that the system hands these on.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "grid/GridAccessibility.h"
#include "grid/GridAccessibleEvents.h"
#include "grid/StringGrid.h"

namespace {

// A grid shaped as the hex grid, small: a fixed address column, 4 byte columns, a header row and
// 5 rows of bytes, editable.
TStringGrid HexShaped()
{
    TStringGrid grid(5, 6);
    grid.SetFixedCols(1);
    grid.SetOption(TGridOption::goEditing, true);
    grid.SetVisibleRowCount(3);
    return grid;
}

// ---- Children, roles and steps ------------------------------------------------------------------

// Each character names itself, and each code that the views draw as a mark is named by what it
// is, so that all 256 bytes give 256 names; in a longer text a name stands apart by a space.
TEST(GridAccessibility, ACellIsNamedByItsCharactersAndACodeWithoutAGlyphByWhatItIs)
{
    std::set<std::u16string> names;
    for (int code = 0; code < 256; ++code) {
        const std::u16string name = GridCellName(std::string(1, static_cast<char>(code)));
        names.insert(name);
        const bool drawnAsItself = (code >= 0x20 && code < 0x7F) || (code > 0xA0 && code != 0xAD);
        if (drawnAsItself)
            EXPECT_EQ(name, std::u16string(1, static_cast<char16_t>(code))) << code;
        else
            EXPECT_GT(name.size(), 2u) << code << ": a name, not a character";
    }
    EXPECT_EQ(names.size(), 256u);

    const std::pair<std::string, std::u16string> cases[] = {
        {std::string(1, '\0'), u"null"},
        {"\x07", u"bell"},
        {"\x7f", u"delete"},
        {"\x85", u"next line"},
        {"\x9f", u"application program command"},
        {"\xa0", u"no-break space"},
        {"\xad", u"soft hyphen"},
        {"\xb7", u"\u00b7"},
        {"7E", u"7E"},
        {"", u""},
        {"\xe9t\x01", u"\u00e9t start of heading"},
        {"\x01x\x02\x03", u"start of heading x start of text end of text"},
    };
    for (const auto& [text, name] : cases)
        EXPECT_TRUE(GridCellName(text) == name) << text;
}

TEST(GridAccessibility, TheFixedColumnsAreRowHeadersTheHeaderRowsColumnHeadersTheRestCells)
{
    const TStringGrid grid = HexShaped();
    struct TCase {
        int HeaderRows;
        TGridCell Cell;
        TGridCellRole Role;
    };
    const TCase cases[] = {
        {1, {0, 0}, TGridCellRole::RowHeader},   {1, {0, 3}, TGridCellRole::RowHeader},
        {1, {1, 0}, TGridCellRole::ColumnHeader}, {1, {4, 0}, TGridCellRole::ColumnHeader},
        {1, {1, 1}, TGridCellRole::Cell},         {1, {4, 5}, TGridCellRole::Cell},
        {0, {1, 0}, TGridCellRole::Cell},         {0, {0, 0}, TGridCellRole::RowHeader},
        {2, {2, 1}, TGridCellRole::ColumnHeader},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GridCellRole(grid, c.HeaderRows, c.Cell), c.Role) << c.Cell.Col << "," << c.Cell.Row;
}

TEST(GridAccessibility, ACellsDescriptionTellsWhatItsColourShows)
{
    TStringGrid grid = HexShaped();
    grid.SetMark(2, 1, TCellMark::Changed, true);
    grid.SetMark(3, 1, TCellMark::Found, true);
    grid.SetMark(3, 1, TCellMark::Changed, true);
    EXPECT_TRUE(GridCellDescription(grid, {1, 1}).empty());
    EXPECT_TRUE(GridCellDescription(grid, {2, 1}) == u"changed since the previous read");
    EXPECT_TRUE(GridCellDescription(grid, {3, 1}) == u"part of the match found, changed since the previous read");
    EXPECT_TRUE(GridCellDescription(grid, {99, 1}).empty()) << "outside the grid";
}

TEST(GridAccessibility, ChildrenAreTheCellsRowByRowAndNothingOutside)
{
    const TStringGrid grid = HexShaped();
    EXPECT_EQ(GridChildCount(grid), 30);
    for (int index = 0; index < GridChildCount(grid); ++index) {
        const auto cell = GridChildCell(grid, index);
        ASSERT_TRUE(cell) << index;
        EXPECT_EQ(*cell, (TGridCell{index % 5, index / 5}));
        EXPECT_EQ(GridChildIndex(grid, *cell), index);
    }
    EXPECT_EQ(GridChildCell(grid, -1), std::nullopt);
    EXPECT_EQ(GridChildCell(grid, 30), std::nullopt);
}

TEST(GridAccessibility, AStepLeadsToTheNeighbourInsideTheGridAndTheTableToItsEnds)
{
    const TStringGrid grid = HexShaped();
    using D = TGridDirection;
    struct TCase {
        std::optional<TGridCell> From;
        TGridDirection Direction;
        std::optional<TGridCell> To;
    };
    const TCase cases[] = {
        {TGridCell{2, 2}, D::Up, TGridCell{2, 1}},
        {TGridCell{2, 2}, D::Down, TGridCell{2, 3}},
        {TGridCell{2, 2}, D::Left, TGridCell{1, 2}},
        {TGridCell{2, 2}, D::Right, TGridCell{3, 2}},
        // Headers are cells like any other: the steps reach them.
        {TGridCell{1, 2}, D::Left, TGridCell{0, 2}},
        {TGridCell{2, 1}, D::Up, TGridCell{2, 0}},
        // Nothing past an edge.
        {TGridCell{2, 0}, D::Up, std::nullopt},
        {TGridCell{2, 5}, D::Down, std::nullopt},
        {TGridCell{0, 2}, D::Left, std::nullopt},
        {TGridCell{4, 2}, D::Right, std::nullopt},
        // Next and Previous run across row ends, and stop at the first and the last cell.
        {TGridCell{4, 2}, D::Next, TGridCell{0, 3}},
        {TGridCell{0, 3}, D::Previous, TGridCell{4, 2}},
        {TGridCell{4, 5}, D::Next, std::nullopt},
        {TGridCell{0, 0}, D::Previous, std::nullopt},
        // The table's first and last children; a cell has none, the table no neighbours here.
        {std::nullopt, D::FirstChild, TGridCell{0, 0}},
        {std::nullopt, D::LastChild, TGridCell{4, 5}},
        {TGridCell{2, 2}, D::FirstChild, std::nullopt},
        {TGridCell{2, 2}, D::LastChild, std::nullopt},
        {std::nullopt, D::Down, std::nullopt},
        {std::nullopt, D::Next, std::nullopt},
        // From outside the grid, nowhere.
        {TGridCell{5, 2}, D::Left, std::nullopt},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(GridNavigate(grid, c.From, c.Direction), c.To)
            << (c.From ? std::to_string(c.From->Col) + "," + std::to_string(c.From->Row) : "table") << " step "
            << static_cast<int>(c.Direction);
    }
}

// ---- Events -------------------------------------------------------------------------------------

// A grid whose every change notification reaches the events, as a view hands them on.
class GridAccessibleEvents : public ::testing::Test {
protected:
    GridAccessibleEvents()
    {
        for (int row = 0; row < Grid.RowCount(); ++row)
            for (int col = 0; col < Grid.ColCount(); ++col)
                Grid.SetCell(col, row, std::to_string(col) + std::to_string(row));
        Grid.SetCol(1);
        Grid.SetRow(1);
        Events.emplace(Grid);
        Grid.OnChanged = [this](TStringGrid& grid, const TGridChange& change) {
            if (Events->Note(grid, change))
                ++Bursts;
        };
    }

    TGridAccessibleEvents::TEvents Take() { return Events->Take(Grid); }

    TStringGrid Grid = HexShaped();
    std::optional<TGridAccessibleEvents> Events;
    int Bursts = 0;
};

TEST_F(GridAccessibleEvents, AMoveTellsTheNewCellOnceAndNoNames)
{
    Grid.PressKey(TGridKey::Right);
    EXPECT_EQ(Bursts, 1);
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{TGridCell{2, 1}, {}, false}));
    // Told: nothing more until the next change.
    EXPECT_EQ(Take(), TGridAccessibleEvents::TEvents{});
}

TEST_F(GridAccessibleEvents, MovesInOneBurstTellOnlyWhereTheyEndAndARangeIsNoReorder)
{
    // As a selection handler of the other grid moves this one: column first, then row.
    Grid.SetCol(3);
    Grid.SetRow(2);
    Grid.ExtendKey(TGridKey::Up);
    Grid.ExtendKey(TGridKey::Left);
    EXPECT_EQ(Bursts, 1) << "one burst asks once to take its events";
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{TGridCell{2, 1}, {}, false}));
}

TEST_F(GridAccessibleEvents, AFillIsOneEventForTheWholeGridNotOnePerCell)
{
    {
        const TGridUpdateGuard guard(Grid);
        for (int row = 0; row < Grid.RowCount(); ++row)
            for (int col = 0; col < Grid.ColCount(); ++col)
                Grid.SetCell(col, row, "x" + std::to_string(col));
    }
    // The current cell's text is new as well: it is told by name, for whom it has the focus.
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{std::nullopt, {TGridCell{1, 1}}, true}));
}

TEST_F(GridAccessibleEvents, TextsSetOneByOneAreEachTheirCellsNameOnceUntilTooMany)
{
    Grid.SetCell(3, 4, "a");
    Grid.SetCell(2, 0, "b");
    Grid.SetCell(3, 4, "c");
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{std::nullopt, {TGridCell{3, 4}, TGridCell{2, 0}}, false}));

    for (int col = 0; col < 5; ++col)
        for (int row = 3; row < 5; ++row)
            Grid.SetCell(col, row, "d");
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{std::nullopt, {}, true}));
}

TEST_F(GridAccessibleEvents, TheCurrentCellIsRenamedOnlyWhenItsTextChanges)
{
    // The editor opening and its caret moving change only the cell's look.
    Grid.PressKey(TGridKey::F2);
    Grid.PressKey(TGridKey::Left);
    EXPECT_EQ(Take(), TGridAccessibleEvents::TEvents{});

    // What the open editor shows is its own to tell; the cell's new text counts once it closes.
    Grid.TypeChar('z');
    EXPECT_EQ(Grid.Cell(1, 1), "1z1");
    EXPECT_EQ(Take(), TGridAccessibleEvents::TEvents{});
    Grid.TypeChar('y');
    Grid.TypeChar('\r');
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{std::nullopt, {TGridCell{1, 1}}, false}));
    Grid.SetCell(1, 1, Grid.Cell(1, 1));
    EXPECT_EQ(Take(), TGridAccessibleEvents::TEvents{});

    // An editor that a move closes: the cell left is renamed, the new one told by the move.
    Grid.TypeChar('w');
    Take();
    Grid.PressKey(TGridKey::Down);
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{TGridCell{1, 2}, {TGridCell{1, 1}}, false}));
}

TEST_F(GridAccessibleEvents, ATextTypedBeforeAMoveRenamesTheCellLeftAndTheMoveTellsTheNewOne)
{
    // As the character grid takes a key: the current cell's text, then on to the next cell.
    Grid.SetCell(1, 1, "k");
    Grid.SetCol(2);
    // A cell written before the cursor reaches it is told by the move alone.
    Grid.SetCell(3, 1, "m");
    Grid.SetCol(3);
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{TGridCell{3, 1}, {TGridCell{1, 1}}, false}));
}

TEST_F(GridAccessibleEvents, ALayoutOrAScrollIsOneEventForTheWholeGrid)
{
    Grid.SetTopRow(2);
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{std::nullopt, {}, true}));
    Grid.SetColWidth(2, 30);
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{std::nullopt, {}, true}));
}

TEST_F(GridAccessibleEvents, RowsThatGoUnderTheToldCursorTellTheMoveAndNothingOutsideTheGrid)
{
    Grid.SetRow(5);
    Grid.SetCell(4, 4, "q");
    Take();
    Grid.SetCell(2, 4, "r");
    Grid.SetRowCount(3);
    EXPECT_EQ(Take(), (TGridAccessibleEvents::TEvents{TGridCell{1, 2}, {}, true}));
}

} // namespace
