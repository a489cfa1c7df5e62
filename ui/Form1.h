#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "form/FindQuestion.h"
#include "form/FormLogic.h"
#include "form/UnsavedEdits.h"
#include "form/WindowActions.h"
#include "grid/StringGrid.h"
#include "memblock/BlockFile.h"
#include "memblock/MemBlock.h"
#include "remote/Remote64.h"
#include "ui/Form1Seat.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TStringGridView;
struct TControlLayout;

// How long the inspector's reading waits after the grids' last change: about a frame, so that a
// key's repaint of the grids goes first and a burst of keys is read once.
inline constexpr int ReadingDelayMilliseconds = 16;

// The file that the user chose to save the block to or load it from, and its format, as Qt's
// file dialog gives it; the seat hands it on to the logic as a TChosenFile.
struct TBlockFileChoice {
    QString Path;
    TBlockFileFormat Format = TBlockFileFormat::IntelHex;
};

// The tool's one window: four tabs with the commands Print, Fill Screen, Read and Asc, and the
// Hex Edit tab with its two grids. Every command runs to its end inside its button's handler on
// a connection of its own, made by the factory the window is given: the machine's port in the
// real program, the emulated target's in the demo and the tests.
//
// The Qt skin over the window's logic (TFormLogic), which holds the handlers, the block's actions
// and the window's state: this class builds the controls from the window's table of controls
// (form/FormLayout), turns Qt's events into the logic's calls, and shows what the logic sets
// through its seat (TForm1Seat).
class TForm1 : public QWidget {
    // First, so that the state below can refer into the logic, and so that the logic outlives
    // the views (which the destructor deletes) and the seat outlives the logic.
    TForm1Seat Seat{*this};
    TFormLogic Logic;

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
    QLabel* LabelInspector = nullptr;
    // The byte at the cursor of either grid, as the logic reads it (ByteAtCursor), one line each.
    QPlainTextEdit* MemoInspector = nullptr;

    QPlainTextEdit* MemoAsc = nullptr;
    QPushButton* ButtonAscAsc = nullptr;

    // ---- The window's own state, the logic's ----
    std::unique_ptr<TMemBlock>& MemBlock = Logic.MemBlock;
    bool& SelectSync = Logic.SelectSync;

    // The models behind the two grid views.
    TStringGrid& HexGrid() { return Logic.HexGrid; }
    TStringGrid& CharGrid() { return Logic.CharGrid; }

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
    // What to find (FindBox), opened with the last answer.
    std::function<std::optional<TFindAnswer>(const TFindAnswer& last)> AskFind;

    // ---- The window's actions: the grids' context menus and the window's shortcuts ----
    // One QAction for each action of the table (WindowActions) that the window binds, under the
    // object name "Action" and the action's name, on the widget where it acts: Save, Load and
    // Read again on the window, Go to, Undo, Redo and the searches on the Hex Edit tab, each
    // grid's copies and paste on its view. Each
    // is greyed as the table says, from what the Hex Edit tab offers (THexEditState). A text
    // edit's own editing has none: the memo's menu makes its entries as it opens.
    QAction* Action(TWindowAction action) const;
    // Each grid view's context menu, made once and kept for the window's life: assistive
    // technology holds on to a menu's items. Its entries are its own (each stands for one of the
    // actions above), since an entry can belong to one menu only.
    QMenu* StringGridHexMenu = nullptr;
    QMenu* StringGridASCMenu = nullptr;

    // The block's actions, the logic's (TFormLogic).
    bool SaveBlock() { return Logic.SaveBlock(); }
    void LoadBlock() { Logic.LoadBlock(); }
    void GoToAddress() { Logic.GoToAddress(); }
    void UndoEdit() { Logic.UndoEdit(); }
    void RedoEdit() { Logic.RedoEdit(); }
    void CopyRange(const TStringGrid& grid, TCopyForm form) { Logic.CopyRange(grid, form); }
    // The memo's context menu as it opens now, from the table: the memo's editing, then Save and
    // Load; the caller owns it.
    QMenu* MemoAscContextMenu();

    // ---- Handlers, the logic's: each runs as it is, without the busy pointer or the end notice
    // that a button's click adds ----
    void FormCreate() { Logic.FormCreate(); }
    void ButtonPrintPrintClick() { Logic.ButtonPrintPrintClick(); }
    void ButtonPrintFillClick() { Logic.ButtonPrintFillClick(); }
    void ButtonReadReadClick() { Logic.ButtonReadReadClick(); }
    void ButtonAscAscClick() { Logic.ButtonAscAscClick(); }
    void Button2Click() { Logic.Button2Click(); }
    void StringGridHexTopLeftChanged() { Logic.StringGridHexTopLeftChanged(); }
    void StringGridASCTopLeftChanged() { Logic.StringGridASCTopLeftChanged(); }
    void StringGridHexSelectCell(int Col, int Row, bool& CanSelect)
    {
        Logic.StringGridHexSelectCell(Col, Row, CanSelect);
    }
    void StringGridASCSelectCell(int Col, int Row, bool& CanSelect)
    {
        Logic.StringGridASCSelectCell(Col, Row, CanSelect);
    }
    void StringGridHexGetEditMask(int ACol, int ARow, std::string& Value)
    {
        Logic.StringGridHexGetEditMask(ACol, ARow, Value);
    }
    void StringGridHexKeyPress(char& Key) { Logic.StringGridHexKeyPress(Key); }
    void StringGridHexSetEditText(int ACol, int ARow, const std::string& Value)
    {
        Logic.StringGridHexSetEditText(ACol, ARow, Value);
    }
    void StringGridASCKeyPress(char& Key) { Logic.StringGridASCKeyPress(Key); }
    void StringGridASCSetEditText(int ACol, int ARow, const std::string& Value)
    {
        Logic.StringGridASCSetEditText(ACol, ARow, Value);
    }

protected:
    void showEvent(QShowEvent* event) override;
    // An edited block that has not been saved since the last read, load or save: the user
    // chooses to save it, to discard it or to stay. A cancelled or failed save stays.
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls of the window's table (form/FormLayout), each made by its kind's maker.
    void BuildControls();
    QWidget* MakeControl(QWidget* parent, const TControlLayout& layout);
    QWidget* MakeGrid(QWidget* parent, const TControlLayout& layout);
    // The control of that name, of the type asked for; throws std::logic_error where none is.
    template <typename TControl>
    TControl* Control(std::string_view name) const;
    // The fields above, each the control of its name.
    void FindControls();
    void ConnectControls();
    void SetTabOrder();
    void ConnectCommand(QPushButton* button, TFormCommand command);
    void BuildActions();
    // The widget on which an action of a place acts, and how far its shortcut reaches.
    QWidget* OwnerOf(TActionPlace place) const;
    QMenu* BuildGridMenu(TStringGridView* view, TActionMenu items);
    // The memo's own editing, as one of its menu's entries asks for it.
    void RunTextAction(TWindowAction action);

    // The inspector follows the grid that changed last, a frame after the change, once for a
    // burst of changes.
    void FollowCursor(const TStringGrid& grid);
    void ShowByteReading();
    const TStringGrid* ReadingGrid = nullptr;
    QTimer ReadingTimer;

    // The window's actions by their place in the table; null for a text edit's.
    std::array<QAction*, std::size(WindowActions)> Actions{};
    void FitOuterSize();
};
