#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "grid/StringGrid.h"
#include "memblock/MemBlock.h"
#include "remote/Remote64.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TStringGridView;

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

private:
    void BuildPrintTab();
    void BuildReadTab();
    void BuildEditTab();
    void BuildTextTab();
    void SetTabOrder();
    void ConnectCommand(QPushButton* button, void (TForm1::*handler)());
    void ConnectGridEvents();
    void SelectInBoth(TStringGrid& grid, TStringGrid& other, int Col, int Row, int otherCol, bool& CanSelect);
    void FitOuterSize();

    TRemoteFactory NewRemote;
    // A view writes into its model up to its destructor, so the views must go before the models:
    // the destructor deletes them first, before QWidget would delete its children after every
    // member is gone.
    std::unique_ptr<TStringGrid> HexGridModel = std::make_unique<TStringGrid>(17, 1);
    std::unique_ptr<TStringGrid> CharGridModel = std::make_unique<TStringGrid>(16, 1);
};
