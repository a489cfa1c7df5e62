// What assistive technology finds in the window: the edits named by their labels, both grid
// views of the Hex Edit tab as tables of their cells, with the addresses and offsets as headers
// and the cursor as the focused cell, and the grids' context menus with their entries.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#include "emulator/EmulatedPort.h"
#include "support/ErrorRecorder.h"
#include "ui/Form1.h"
#include "ui/StringGridView.h"

namespace {

class Accessibility : public ::testing::Test {
protected:
    Accessibility() { Errors().Clear(); }

    // Reads `length` bytes from `address` and fills the grids, on the Hex Edit tab shown.
    void ReadAndFill(int address, int length)
    {
        Form.EditReadAddress->setText(QString::number(address));
        Form.EditReadLength->setText(QString::number(length));
        QTest::mouseClick(Form.ButtonReadRead, Qt::LeftButton);
        Form.PageControl1->setCurrentWidget(Form.TabSheetEdit);
        Form.show();
        QTest::mouseClick(Form.Button2, Qt::LeftButton);
        ASSERT_EQ(Errors().Texts, std::vector<std::string>{});
    }

    static QAccessibleTableInterface* Table(QWidget* view)
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        EXPECT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        return table->tableInterface();
    }

    static QString Name(QAccessibleInterface* cell) { return cell->text(QAccessible::Name); }

    static QStringList Names(const QList<QAccessibleInterface*>& cells)
    {
        QStringList names;
        for (QAccessibleInterface* cell : cells)
            names.append(Name(cell));
        return names;
    }

    TEmulatedPort Port;
    TForm1 Form{[this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
};

TEST_F(Accessibility, EachEditIsNamedByItsLabel)
{
    struct TCase {
        QLabel* Label;
        QLineEdit* Edit;
        const char* Caption;
        const char* Name;
    };
    const TCase cases[] = {
        {Form.Label1, Form.EditPrintX, "X Pos :", "X Pos"},
        {Form.Label2, Form.EditPrintY, "Y Pos :", "Y Pos"},
        {Form.Label3, Form.EditFill, "With Char :", "With Char"},
        {Form.Label4, Form.EditReadAddress, "Address", "Address"},
        {Form.Label5, Form.EditReadLength, "Length", "Length"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Label->text(), c.Caption);
        EXPECT_EQ(c.Label->buddy(), c.Edit) << c.Name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(c.Edit)->text(QAccessible::Name), c.Name);
    }
}

TEST_F(Accessibility, TheHexGridIsATableOfItsBytesWithAddressesAndOffsetsAsHeaders)
{
    // Target memory there holds the low byte of each address; the pairs are shown swapped.
    ReadAndFill(0x1000, 40);
    QAccessibleTableInterface* table = Table(Form.StringGridHex);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), Form.HexGrid().RowCount() - 1);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 16);
    EXPECT_EQ(table->cellAt(3, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 16), nullptr);

    struct TCase {
        int Row;
        int Col;
        const char* Text;
        const char* Address;
        const char* Offset;
    };
    const TCase cases[] = {
        {0, 0, "01", "001000", "+1"},
        {0, 1, "00", "001000", "+0"},
        {1, 15, "1E", "001010", "+E"},
        {2, 7, "26", "001020", "+6"},
        {2, 8, "**", "001020", "+9"},
    };
    for (const TCase& c : cases) {
        QAccessibleInterface* cell = table->cellAt(c.Row, c.Col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(Name(cell), c.Text) << c.Row << "," << c.Col;
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->rowIndex(), c.Row);
        EXPECT_EQ(place->columnIndex(), c.Col);
        EXPECT_EQ(Names(place->rowHeaderCells()), QStringList{c.Address});
        EXPECT_EQ(Names(place->columnHeaderCells()), QStringList{c.Offset});
        EXPECT_EQ(place->rowHeaderCells().at(0)->role(), QAccessible::RowHeader);
        EXPECT_EQ(place->columnHeaderCells().at(0)->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(table->rowDescription(c.Row), c.Address);
        EXPECT_EQ(table->columnDescription(c.Col), c.Offset);
        // The same cell, found again, is the same interface.
        EXPECT_EQ(table->cellAt(c.Row, c.Col), cell);
    }
}

TEST_F(Accessibility, TheCharacterGridNamesItsCellsByTheirCharactersWithOffsetsAsItsOnlyHeaders)
{
    ReadAndFill(0x1040, 32);
    Form.MemBlock->Data[1] = 'A';
    Form.MemBlock->Data[0] = 0xE9;
    Form.MemBlock->Data[5] = 0x07;
    QTest::mouseClick(Form.Button2, Qt::LeftButton);
    QAccessibleTableInterface* table = Table(Form.StringGridASC);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 16);
    QAccessibleInterface* cell = table->cellAt(0, 0);
    EXPECT_EQ(Name(cell), "A");
    EXPECT_EQ(Name(table->cellAt(0, 1)), QString::fromUtf16(u"\u00e9"));
    EXPECT_EQ(Name(table->cellAt(0, 2)), "C"); // 0x43, the low byte of 0x1043
    EXPECT_EQ(Name(table->cellAt(0, 4)), "bell") << "a control code by what it is, not by its mark";
    EXPECT_TRUE(cell->tableCellInterface()->rowHeaderCells().isEmpty());
    EXPECT_EQ(Names(cell->tableCellInterface()->columnHeaderCells()), QStringList{"1"});
}

// What a cell's colour shows, a byte that changed between two reads, its description says.
TEST_F(Accessibility, ACellsDescriptionSaysThatItsByteChangedSinceThePreviousRead)
{
    // 0x1045 is odd: position 4, in both grids' first data row.
    Port.Target().CountAfterEachRead = {0x1045};
    ReadAndFill(0x1040, 32);
    QAccessibleTableInterface* hex = Table(Form.StringGridHex);
    QAccessibleTableInterface* chars = Table(Form.StringGridASC);
    ASSERT_NE(hex, nullptr);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(chars->cellAt(0, 4)->text(QAccessible::Description), "") << "nothing to compare with yet";
    ReadAndFill(0x1040, 32);
    for (QAccessibleTableInterface* table : {hex, chars}) {
        EXPECT_EQ(table->cellAt(0, 4)->text(QAccessible::Description), "changed since the previous read");
        EXPECT_EQ(table->cellAt(0, 5)->text(QAccessible::Description), "");
    }
    EXPECT_EQ(Name(hex->cellAt(0, 4)), "46");
}

TEST_F(Accessibility, TheCursorIsTheSelectedCellAndFocusedWhileItsViewHasTheFocus)
{
    ReadAndFill(0x1000, 40);
    Form.activateWindow();
    Form.StringGridHex->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    QAccessibleInterface* hex = QAccessible::queryAccessibleInterface(Form.StringGridHex);
    QAccessibleInterface* chars = QAccessible::queryAccessibleInterface(Form.StringGridASC);
    Form.HexGrid().ClickCell(5, 2); // both cursors go to the byte: character column 4, row 2

    QAccessibleInterface* current = hex->tableInterface()->cellAt(1, 4);
    EXPECT_EQ(hex->focusChild(), current);
    EXPECT_TRUE(current->state().focused);
    EXPECT_TRUE(current->state().selected);
    EXPECT_EQ(hex->tableInterface()->selectedCells(), QList<QAccessibleInterface*>{current});
    EXPECT_FALSE(hex->tableInterface()->cellAt(1, 5)->state().focused);
    QAccessibleInterface* twin = chars->tableInterface()->cellAt(1, 4);
    EXPECT_EQ(chars->focusChild(), twin);
    EXPECT_TRUE(twin->state().selected);
    EXPECT_FALSE(twin->state().focused) << "the character grid has not the focus";

    Form.CharGrid().PressKey(TGridKey::Down);
    EXPECT_FALSE(current->state().selected);
    EXPECT_TRUE(hex->tableInterface()->cellAt(2, 4)->state().focused);

    // A shorter block: the counts follow, and a cell past the new end is no longer valid.
    QAccessibleInterface* last = hex->tableInterface()->cellAt(2, 4);
    ReadAndFill(0x1000, 16);
    EXPECT_EQ(hex->tableInterface()->rowCount(), 2);
    EXPECT_EQ(hex->childCount(), 17 * 3);
    EXPECT_FALSE(last->isValid());
}

// What assistive technology finds in the menu that a right click opens, read while it shows:
// the menu, and for each entry whether it is whole (valid, its parent that menu, not hidden) and
// its name.
struct TMenuSeen {
    QMenu* Menu = nullptr;
    QStringList Names;
    bool EveryEntryWhole = true;
};

TMenuSeen OpenContextMenu(QWidget* view)
{
    TMenuSeen seen;
    QTimer::singleShot(0, [&seen] {
        seen.Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (seen.Menu == nullptr)
            return;
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(seen.Menu);
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* entry = menu->child(i);
            const bool whole = entry != nullptr && entry->isValid() && entry->parent() == menu
                               && !entry->state().invisible;
            seen.EveryEntryWhole = seen.EveryEntryWhole && whole;
            if (whole && entry->role() != QAccessible::Separator)
                seen.Names.append(entry->text(QAccessible::Name));
        }
        seen.Menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), view->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(view, &event);
    return seen;
}

// The menus were made anew at each right click, sharing the window's actions; the entries that
// assistive technology holds belong to the first menu that showed an action, so from the second
// right click on, and in the other grid's menu, they were empty objects.
TEST_F(Accessibility, EachGridsContextMenuIsOneMenuWhoseEntriesStayWholeAtEveryOpening)
{
    ReadAndFill(0x1000, 40);
    QStringList names{"Copy as hex", "Copy as text",  "Paste hex",   "Go to address...", "Undo",
                      "Redo",        "Find...",       "Find next",   "Find previous",    "Next change",
                      "Read again",  "Save block...", "Load block..."};
    // The memo's menu, made anew each time, first: its entries must not take the grids' along.
    Form.PageControl1->setCurrentWidget(Form.TabSheetText);
    const TMenuSeen memo = OpenContextMenu(Form.MemoAsc->viewport());
    ASSERT_NE(memo.Menu, nullptr);
    EXPECT_TRUE(memo.EveryEntryWhole);
    EXPECT_EQ(memo.Names.mid(memo.Names.size() - 2), (QStringList{"Save block...", "Load block..."}));
    Form.PageControl1->setCurrentWidget(Form.TabSheetEdit);
    QApplication::processEvents();

    for (int opening = 1; opening <= 3; ++opening) {
        for (TStringGridView* view : {Form.StringGridHex, Form.StringGridASC}) {
            SCOPED_TRACE(view->objectName().toStdString() + " opening " + std::to_string(opening));
            const TMenuSeen seen = OpenContextMenu(view->viewport());
            EXPECT_EQ(seen.Menu, view == Form.StringGridHex ? Form.StringGridHexMenu : Form.StringGridASCMenu);
            EXPECT_TRUE(seen.EveryEntryWhole);
            names[2] = view == Form.StringGridHex ? "Paste hex" : "Paste text";
            EXPECT_EQ(seen.Names, names);
        }
    }
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{});
}

} // namespace
