#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>

#include "grid/StringGrid.h"

class TStringGridView;

// What assistive technology sees of a grid view: a table (Qt's accessible table interface) whose
// cells are the grid's data cells, each named by its text as the view draws it. The fixed
// columns (the addresses of the Hex Edit tab) are the row headers and the view's header rows
// (the offsets) the column headers; they are children of the table too, but outside its rows
// and columns. The current cell is the selected cell, and the focused one while the view has
// the focus. Everything is read from the grid when asked, so the table never holds a stale copy.
class TAccessibleStringGrid : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TAccessibleStringGrid(TStringGridView* view);
    ~TAccessibleStringGrid() override;

    TStringGridView& View() const;
    const TStringGrid& Grid() const;
    // The interface of any cell of the grid (headers included), made on first use and kept
    // while the table lives; nothing outside the grid.
    QAccessibleInterface* CellInterface(TGridCell cell) const;

    // ---- QAccessibleInterface ----
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // ---- QAccessibleTableInterface ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int rowCount() const override;
    int columnCount() const override;
    QString rowDescription(int row) const override;
    QString columnDescription(int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // The grid selects one cell, by its cursor: whole rows and columns are not taken.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells are read anew on every call, so a changed grid needs nothing done here.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // The current cell, if it is a data cell.
    QAccessibleInterface* SelectedCell() const;

    // The registered cells, by their index in the grid (row by row).
    mutable QHash<int, QAccessible::Id> Cells;
};

// Lets Qt find TAccessibleStringGrid for every TStringGridView; the view calls it, and calls
// after the first do nothing.
void InstallStringGridAccessibility();

// The interface of a cell of the view's grid, or nothing for a cell outside the grid.
QAccessibleInterface* AccessibleCellOf(TStringGridView* view, TGridCell cell);
