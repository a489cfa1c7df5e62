#include "ui/StringGridAccessible.h"

#include <QAccessible>
#include <QStringList>

#include <algorithm>

#include "grid/GridAccessibility.h"
#include "ui/StringGridView.h"

namespace {

// One cell of a grid, as its table shows it to assistive technology. It holds only its place:
// its text, role and state are the grid's at the moment they are asked for.
class TAccessibleGridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TAccessibleGridCell(const TAccessibleStringGrid& table, TGridCell cell) : Table(table), Cell(cell) {}

    // Where the fixed columns and the header rows end: the first data cell.
    int FirstDataCol() const { return Table.Grid().FixedCols(); }
    int FirstDataRow() const { return std::min(Table.View().HeaderRows(), Table.Grid().RowCount()); }
    bool IsHeader() const { return role() != QAccessible::Cell; }

    // ---- QAccessibleInterface ----
    bool isValid() const override
    {
        return Table.isValid() && Cell.Col < Table.Grid().ColCount() && Cell.Row < Table.Grid().RowCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Table.window(); }
    QAccessibleInterface* parent() const override { return const_cast<TAccessibleStringGrid*>(&Table); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        if (type == QAccessible::Description) {
            // What the cell's colour shows: a change since the previous read, a match found.
            const std::u16string description = GridCellDescription(Table.Grid(), Cell);
            return QString::fromUtf16(description.data(), static_cast<qsizetype>(description.size()));
        }
        if (type != QAccessible::Name)
            return {};
        // By what each character is, not by the mark that the grid draws for it.
        const std::u16string name = GridCellName(Table.Grid().Cell(Cell.Col, Cell.Row));
        return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    }
    // The cells are edited through the grid's own keys, not through assistive technology.
    void setText(QAccessible::Text, const QString&) override {}

    // In screen coordinates; empty for a cell out of view.
    QRect rect() const override
    {
        const auto inside = isValid() ? Table.Grid().CellRect(Cell.Col, Cell.Row) : std::nullopt;
        if (!inside)
            return {};
        const QWidget& viewport = *Table.View().viewport();
        const QRect local = QRect(inside->X, inside->Y, inside->Width, inside->Height).intersected(viewport.rect());
        return local.isEmpty() ? QRect() : QRect(viewport.mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        switch (GridCellRole(Table.Grid(), Table.View().HeaderRows(), Cell)) {
        case TGridCellRole::RowHeader: return QAccessible::RowHeader;
        case TGridCellRole::ColumnHeader: return QAccessible::ColumnHeader;
        case TGridCellRole::Cell: break;
        }
        return QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const TStringGrid& grid = Table.Grid();
        const bool current = Cell == TGridCell{grid.Col(), grid.Row()};
        state.focusable = !IsHeader();
        state.selectable = !IsHeader();
        state.selected = current;
        state.focused = current && Table.View().hasFocus();
        state.editable = !IsHeader() && grid.HasOption(TGridOption::goEditing);
        state.readOnly = !state.editable;
        state.invisible = rect().isEmpty();
        state.offscreen = state.invisible;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the data cells stand in the table's rows and columns.
        if (type == QAccessible::TableCellInterface && !IsHeader())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // ---- QAccessibleTableCellInterface ----
    bool isSelected() const override { return state().selected; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return Cell.Col - FirstDataCol(); }
    int rowIndex() const override { return Cell.Row - FirstDataRow(); }
    QAccessibleInterface* table() const override { return parent(); }

    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        QList<QAccessibleInterface*> headers;
        for (int col = 0; col < FirstDataCol(); ++col)
            headers.append(Table.CellInterface({col, Cell.Row}));
        return headers;
    }

    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QList<QAccessibleInterface*> headers;
        for (int row = 0; row < FirstDataRow(); ++row)
            headers.append(Table.CellInterface({Cell.Col, row}));
        return headers;
    }

    TGridCell Place() const { return Cell; }

private:
    const TAccessibleStringGrid& Table;
    const TGridCell Cell;
};

QAccessibleInterface* StringGridFactory(const QString& key, QObject* object)
{
    if (key != QLatin1String(TStringGridView::staticMetaObject.className()))
        return nullptr;
    if (auto* view = qobject_cast<TStringGridView*>(object))
        return new TAccessibleStringGrid(view);
    return nullptr;
}

// The texts of header cells, one after the other.
QString HeaderText(const QList<QAccessibleInterface*>& headers)
{
    QStringList texts;
    for (const QAccessibleInterface* header : headers)
        texts.append(header->text(QAccessible::Name));
    return texts.join(QLatin1Char(' '));
}

QString HeaderTextOf(QAccessibleInterface* cell, QList<QAccessibleInterface*> (QAccessibleTableCellInterface::*headers)() const)
{
    return cell != nullptr ? HeaderText((cell->tableCellInterface()->*headers)()) : QString();
}

} // namespace

TAccessibleStringGrid::TAccessibleStringGrid(TStringGridView* view) : QAccessibleWidget(view, QAccessible::Table) {}

TAccessibleStringGrid::~TAccessibleStringGrid()
{
    for (const QAccessible::Id id : std::as_const(Cells))
        QAccessible::deleteAccessibleInterface(id);
}

TStringGridView& TAccessibleStringGrid::View() const
{
    return *static_cast<TStringGridView*>(widget());
}

const TStringGrid& TAccessibleStringGrid::Grid() const
{
    return View().Grid();
}

QAccessibleInterface* TAccessibleStringGrid::CellInterface(TGridCell cell) const
{
    const TStringGrid& grid = Grid();
    if (cell.Col < 0 || cell.Col >= grid.ColCount() || cell.Row < 0 || cell.Row >= grid.RowCount())
        return nullptr;
    const int index = GridChildIndex(grid, cell);
    if (const auto found = Cells.constFind(index); found != Cells.cend())
        return QAccessible::accessibleInterface(*found);
    auto* made = new TAccessibleGridCell(*this, cell);
    Cells.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

void* TAccessibleStringGrid::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// The children are all the grid's cells, headers included, row by row.
int TAccessibleStringGrid::childCount() const
{
    return GridChildCount(Grid());
}

QAccessibleInterface* TAccessibleStringGrid::child(int index) const
{
    const auto cell = GridChildCell(Grid(), index);
    return cell ? CellInterface(*cell) : nullptr;
}

int TAccessibleStringGrid::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* cell = dynamic_cast<const TAccessibleGridCell*>(child);
    if (cell == nullptr || cell->parent() != this || !cell->isValid())
        return -1;
    return GridChildIndex(Grid(), cell->Place());
}

QAccessibleInterface* TAccessibleStringGrid::childAt(int x, int y) const
{
    const QPoint at = View().viewport()->mapFromGlobal(QPoint(x, y));
    if (const auto cell = Grid().CellAt(at.x(), at.y()))
        return CellInterface(*cell);
    return nullptr;
}

QAccessibleInterface* TAccessibleStringGrid::focusChild() const
{
    return CellInterface({Grid().Col(), Grid().Row()});
}

QAccessibleInterface* TAccessibleStringGrid::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return CellInterface({column + Grid().FixedCols(), row + (Grid().RowCount() - rowCount())});
}

int TAccessibleStringGrid::rowCount() const
{
    return std::max(0, Grid().RowCount() - View().HeaderRows());
}

int TAccessibleStringGrid::columnCount() const
{
    return Grid().ColCount() - Grid().FixedCols();
}

// A row is described by its headers (the address), a column by its own (the offset).
QString TAccessibleStringGrid::rowDescription(int row) const
{
    return HeaderTextOf(cellAt(row, 0), &QAccessibleTableCellInterface::rowHeaderCells);
}

QString TAccessibleStringGrid::columnDescription(int column) const
{
    return HeaderTextOf(cellAt(0, column), &QAccessibleTableCellInterface::columnHeaderCells);
}

QAccessibleInterface* TAccessibleStringGrid::SelectedCell() const
{
    QAccessibleInterface* cell = focusChild();
    return cell != nullptr && cell->role() == QAccessible::Cell ? cell : nullptr;
}

int TAccessibleStringGrid::selectedCellCount() const
{
    return SelectedCell() != nullptr ? 1 : 0;
}

QList<QAccessibleInterface*> TAccessibleStringGrid::selectedCells() const
{
    if (QAccessibleInterface* cell = SelectedCell())
        return {cell};
    return {};
}

void InstallStringGridAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(StringGridFactory);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* AccessibleCellOf(TStringGridView* view, TGridCell cell)
{
    auto* table = dynamic_cast<TAccessibleStringGrid*>(QAccessible::queryAccessibleInterface(view));
    return table != nullptr ? table->CellInterface(cell) : nullptr;
}
