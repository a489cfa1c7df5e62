#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "grid/StringGrid.h"
#include "memblock/BlockFile.h"
#include "memblock/MemBlock.h"
#include "remote/Remote64.h"
#include "ui/UnsavedEdits.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TStringGridView;

// The file that the user chose to save the block to or load it from, and its format.
struct TBlockFileChoice {
    QString Path;
    TBlockFileFormat Format = TBlockFileFormat::IntelHex;
};

// What a copy puts on the clipboard: the bytes' hex digits, or the bytes as Latin-1 characters.
enum class TCopyForm { Hex, Text };

// The tool's one window: four tabs with the commands Print, Fill Screen, Read and Asc, and the
// Hex Edit tab with its two grids. Every command runs to its end inside its button's handler on
// a connection of its own, made by the factory the window is given: the machine's port in the
// real program, the emulated target's in the demo and the tests.
class TForm1 : public QWidget {
public:
    explicit TForm1(TRemoteFactory newRemote, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- Controls, under the names they also carry as object names ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetPrint = nullptr;
    QWidget* TabSheetRead = nullptr;
    QWidget* TabSheetEdit = nullptr;
    QWidget* TabSheetText = nullptr;

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditPrintX = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditPrintY = nullptr;
    QLineEdit* EditPrintString = nullptr;
    QPushButton* ButtonPrintPrint = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* ButtonPrintFill = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EditFill = nullptr;

    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* ButtonReadRead = nullptr;
    QLineEdit* EditReadAddress = nullptr;
    QLineEdit* EditReadLength = nullptr;

    QFrame* PanelEditHex = nullptr;
    TStringGridView* StringGridHex = nullptr;
    TStringGridView* StringGridASC = nullptr;
    QPushButton* Button2 = nullptr;

    QPlainTextEdit* MemoAsc = nullptr;
    QPushButton* ButtonAscAsc = nullptr;

    // ---- The window's own state ----
    std::unique_ptr<TMemBlock> MemBlock;
    bool SelectSync = false;

    // The models behind the two grid views.
    TStringGrid& HexGrid() { return *HexGridModel; }
    TStringGrid& CharGrid() { return *CharGridModel; }

    // Called after each command, whether it succeeded or failed (the demo refreshes its view of
    // the target there).
    std::function<void()> OnCommandEnd;

    // ---- The questions that the block's actions ask: Qt's dialogs, replaced in tests ----
    // Each gives nothing when the user cancels.
    std::function<std::optional<TBlockFileChoice>()> ChooseSaveFile;
    std::function<std::optional<TBlockFileChoice>()> ChooseLoadFile;
    // A number in the window's rules (decimal, or hexadecimal after "$"), asked under a title.
    std::function<std::optional<QString>(const QString& title, const QString& prompt)> AskNumber;
    // Whether to save an edited block before it is given up: before the window closes, and
    // before a read or a load replaces it.
    std::function<TSaveAnswer()> AskSaveChanges;

    // ---- The block's actions: the grids' context menus and the window's shortcuts ----
    // Save (Ctrl+S) and Load (Ctrl+O) act anywhere in the window and stand in the memo's context
    // menu too; Go to address (Ctrl+G), Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z, Ctrl+Y) on the Hex
    // Edit tab. Each grid has its own pair of copies; Ctrl+C copies hex in the hex grid and text
    // in the character grid. The copies, Go to, Undo and Redo are greyed while they have nothing
    // to act on, and while the grids show an earlier block (THexEditState).
    QAction* ActionSave = nullptr;
    QAction* ActionLoad = nullptr;
    QAction* ActionGoTo = nullptr;
    QAction* ActionUndo = nullptr;
    QAction* ActionRedo = nullptr;
    QAction* ActionHexCopyHex = nullptr;
    QAction* ActionHexCopyText = nullptr;
    QAction* ActionASCCopyHex = nullptr;
    QAction* ActionASCCopyText = nullptr;
    // Each grid view's context menu, made once and kept for the window's life: assistive
    // technology holds on to a menu's items. Its entries are its own (each stands for one of the
    // actions above), since an entry can belong to one menu only.
    QMenu* StringGridHexMenu = nullptr;
    QMenu* StringGridASCMenu = nullptr;

    // Saves the whole block to a file that the user chooses, whole or not at all; false when the
    // user cancelled the choice.
    bool SaveBlock();
    // Replaces the block with a file's, once the whole file has been read and checked and the
    // user has let an edited block go (AskSaveChanges); a refused file leaves the block as it
    // was. As after a read, the grids show it on the next "Button2".
    void LoadBlock();
    // Moves both grids' cursors to the cell of an address that the user gives.
    void GoToAddress();
    void UndoEdit();
    void RedoEdit();
    // Puts the bytes of the grid's range (or of its current cell) on the clipboard.
    void CopyRange(const TStringGrid& grid, TCopyForm form);
    // The memo's own context menu with Save and Load after it, as entries of its own; the caller
    // owns it.
    QMenu* MemoAscContextMenu();

    // ---- Handlers ----
    void FormCreate();
    void ButtonPrintPrintClick();
    void ButtonPrintFillClick();
    void ButtonReadReadClick();
    void ButtonAscAscClick();

    // The Hex Edit tab: the button fills both grids; the grids follow each other's cursor and
    // top row, and typing in either changes a byte of the block.
    void Button2Click();
    void StringGridHexTopLeftChanged();
    void StringGridASCTopLeftChanged();
    void StringGridHexSelectCell(int Col, int Row, bool& CanSelect);
    void StringGridASCSelectCell(int Col, int Row, bool& CanSelect);
    void StringGridHexGetEditMask(int ACol, int ARow, std::string& Value);
    void StringGridHexKeyPress(char& Key);
    void StringGridHexSetEditText(int ACol, int ARow, const std::string& Value);
    void StringGridASCKeyPress(char& Key);
    // Not one of the tab's own nine: it mends what the character grid's editor shows once it
    // closes on a text that no store took.
    void StringGridASCSetEditText(int ACol, int ARow, const std::string& Value);

protected:
    void showEvent(QShowEvent* event) override;
    // An edited block that has not been saved since the last read, load or save: the user
    // chooses to save it, to discard it or to stay. A cancelled or failed save stays.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildPrintTab();
    void BuildReadTab();
    void BuildEditTab();
    void BuildTextTab();
    void SetTabOrder();
    void ConnectCommand(QPushButton* button, void (TForm1::*handler)());
    void ConnectGridEvents();
    void BuildActions();
    QAction* AddAction(QWidget* owner, const char* name, const char* caption, std::function<void()> handler);
    QMenu* BuildGridMenu(TStringGridView* view, QAction* copyHex, QAction* copyText);
    // Brings the actions, the grids' typing and the views' look to what the block allows now.
    void FollowBlock();
    // Whether the block may be given up: not edited since it was last read, loaded or saved, or
    // the user lets it go (saved first, or discarded).
    bool MayGiveUpBlock();
    void SelectInBoth(TStringGrid& grid, TStringGrid& other, int Col, int Row, int otherCol, bool& CanSelect);
    void FitOuterSize();

    TRemoteFactory NewRemote;
    // A view writes into its model up to its destructor, so the views must go before the models:
    // the destructor deletes them first, before QWidget would delete its children after every
    // member is gone.
    std::unique_ptr<TStringGrid> HexGridModel = std::make_unique<TStringGrid>(17, 1);
    std::unique_ptr<TStringGrid> CharGridModel = std::make_unique<TStringGrid>(16, 1);
};
