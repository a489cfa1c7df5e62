#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <stdexcept>
#include <string>

#include "files/WholeFile.h"
#include "memblock/HexText.h"
#include "ui/Application.h"
#include "ui/BlockFileKinds.h"
#include "ui/Form1.h"
#include "ui/GoToText.h"
#include "ui/HexEditState.h"
#include "ui/Latin1.h"
#include "ui/StrToInt.h"
#include "ui/StringGridView.h"

// The block's own actions, beside the tabs' commands: saving it to a file and loading it from
// one, going to an address, undoing and redoing byte edits, and copying bytes. They live in the
// grids' context menus and in the window's shortcuts, without a control of their own.

namespace {


enum class TFileDialogMode { Save, Load };

const TBlockFileKind& KindOfFilter(const QString& filter)
{
    for (const TBlockFileKind& kind : WindowBlockFileKinds)
        if (filter == QLatin1String(kind.Filter))
            return kind;
    return WindowBlockFileKinds.front();
}

// The file dialog of the block's files. Saving, a name without a suffix gets the chosen
// format's: the dialog adds it when it reads its selection, so the suffix is set as the user
// chooses a type and again as the dialog is accepted, before it asks whether to replace a file
// of that name.
class TBlockFileDialog : public QFileDialog {
public:
    TBlockFileDialog(QWidget* parent, TFileDialogMode mode)
        : QFileDialog(parent, mode == TFileDialogMode::Save ? "Save block" : "Load block"), Mode(mode)
    {
        QStringList filters;
        for (const TBlockFileKind& kind : WindowBlockFileKinds)
            filters.append(kind.Filter);
        setNameFilters(filters);
        const bool save = mode == TFileDialogMode::Save;
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        FollowFilter(filters.front());
        connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) { FollowFilter(filter); });
    }

    void accept() override
    {
        FollowFilter(selectedNameFilter());
        QFileDialog::accept();
    }

private:
    void FollowFilter(const QString& filter)
    {
        if (Mode == TFileDialogMode::Save)
            setDefaultSuffix(KindOfFilter(filter).Suffix);
    }

    TFileDialogMode Mode;
};

std::optional<TBlockFileChoice> ChooseBlockFile(QWidget* parent, TFileDialogMode mode)
{
    TBlockFileDialog dialog(parent, mode);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return TBlockFileChoice{dialog.selectedFiles().front(), KindOfFilter(dialog.selectedNameFilter()).Format};
}

// An entry of one menu that stands for one of the window's actions: the action's caption and
// shortcut (shown; the action's own shortcut is the one that acts) and its enabled state as it
// changes. Choosing the entry triggers the action.
void AddEntryFor(QMenu* menu, QAction* action)
{
    QAction* entry = menu->addAction(action->text());
    entry->setObjectName(action->objectName() + "Entry");
    entry->setShortcuts(action->shortcuts());
    entry->setEnabled(action->isEnabled());
    QObject::connect(action, &QAction::enabledChanged, entry, &QAction::setEnabled);
    QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
}

std::string Quoted(const QString& path)
{
    return "'" + ToLatin1(path) + "'";
}

// A failure to save or load (`action`) the file at `path`, for the reason given.
std::runtime_error FileFailure(const char* action, const QString& path, const char* reason)
{
    return std::runtime_error(std::string("Cannot ") + action + " " + Quoted(path) + ": " + reason);
}

// The path as the system spells it.
std::filesystem::path SystemPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

void SaveWholeFile(const QString& path, const std::string& contents)
{
    try {
        WriteWholeFile(SystemPath(path), contents);
    } catch (const EFileAccess& failure) {
        throw FileFailure("save", path, failure.what());
    }
}

std::string LoadWholeFile(const QString& path)
{
    try {
        return ReadWholeFile(SystemPath(path), LargestBlockFileBytes);
    } catch (const EFileAccess& refusal) {
        throw FileFailure("load", path, refusal.what());
    }
}

} // namespace

void TForm1::BuildActions()
{
    ChooseSaveFile = [this] { return ChooseBlockFile(this, TFileDialogMode::Save); };
    ChooseLoadFile = [this] { return ChooseBlockFile(this, TFileDialogMode::Load); };
    AskNumber = [this](const QString& title, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, {}, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    AskSaveChanges = [this] {
        // Titled as the error display's boxes: with the program's name.
        const auto answer = QMessageBox::question(
            this, QCoreApplication::applicationName(),
            "The block has been edited since it was last read, loaded or saved. Save it?",
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        return answer == QMessageBox::Save ? TSaveAnswer::Save
               : answer == QMessageBox::Discard ? TSaveAnswer::Discard
                                                : TSaveAnswer::Cancel;
    };

    // Save and Load for the whole window, the rest for the Hex Edit tab.
    ActionSave = AddAction(this, "ActionSave", "Save block...", [this] { SaveBlock(); });
    ActionSave->setShortcut(QKeySequence::Save);
    ActionLoad = AddAction(this, "ActionLoad", "Load block...", [this] { LoadBlock(); });
    ActionLoad->setShortcut(QKeySequence("Ctrl+O"));
    ActionGoTo = AddAction(TabSheetEdit, "ActionGoTo", "Go to address...", [this] { GoToAddress(); });
    ActionGoTo->setShortcut(QKeySequence("Ctrl+G"));
    ActionUndo = AddAction(TabSheetEdit, "ActionUndo", "Undo", [this] { UndoEdit(); });
    ActionUndo->setShortcut(QKeySequence("Ctrl+Z"));
    ActionRedo = AddAction(TabSheetEdit, "ActionRedo", "Redo", [this] { RedoEdit(); });
    ActionRedo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    for (QAction* action : {ActionGoTo, ActionUndo, ActionRedo})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    // Each grid copies its own range; Ctrl+C only while the grid has the focus.
    auto addCopies = [this](TStringGridView* view, QAction*& copyHex, QAction*& copyText, TCopyForm shortcutForm) {
        const std::string name = view->objectName().mid(QString("StringGrid").size()).toStdString();
        const TStringGrid& grid = view->Grid();
        copyHex = AddAction(view, ("Action" + name + "CopyHex").c_str(), "Copy as hex",
                            [this, &grid] { CopyRange(grid, TCopyForm::Hex); });
        copyText = AddAction(view, ("Action" + name + "CopyText").c_str(), "Copy as text",
                             [this, &grid] { CopyRange(grid, TCopyForm::Text); });
        QAction* withShortcut = shortcutForm == TCopyForm::Hex ? copyHex : copyText;
        withShortcut->setShortcut(QKeySequence::Copy);
        withShortcut->setShortcutContext(Qt::WidgetShortcut);
    };
    addCopies(StringGridHex, ActionHexCopyHex, ActionHexCopyText, TCopyForm::Hex);
    addCopies(StringGridASC, ActionASCCopyHex, ActionASCCopyText, TCopyForm::Text);
    StringGridHexMenu = BuildGridMenu(StringGridHex, ActionHexCopyHex, ActionHexCopyText);
    StringGridASCMenu = BuildGridMenu(StringGridASC, ActionASCCopyHex, ActionASCCopyText);

    MemoAsc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoAsc, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = MemoAscContextMenu();
        menu->exec(MemoAsc->mapToGlobal(at));
        delete menu;
    });
}

QAction* TForm1::AddAction(QWidget* owner, const char* name, const char* caption, std::function<void()> handler)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    owner->addAction(action);
    connect(action, &QAction::triggered, this,
            [handler = std::move(handler)] { TApplication::RunHandler(handler); });
    return action;
}

QMenu* TForm1::BuildGridMenu(TStringGridView* view, QAction* copyHex, QAction* copyText)
{
    auto* menu = new QMenu(view);
    menu->setObjectName(view->objectName() + "Menu");
    menu->addAction(copyHex);
    menu->addAction(copyText);
    menu->addSeparator();
    for (QAction* action : {ActionGoTo, ActionUndo, ActionRedo})
        AddEntryFor(menu, action);
    menu->addSeparator();
    for (QAction* action : {ActionSave, ActionLoad})
        AddEntryFor(menu, action);
    // A right click has moved the cursor already where it fell outside the range (the view
    // does that): the menu acts on the range, or on the cell clicked.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, menu,
            [view, menu](const QPoint& at) { menu->exec(view->viewport()->mapToGlobal(at)); });
    return menu;
}

QMenu* TForm1::MemoAscContextMenu()
{
    QMenu* menu = MemoAsc->createStandardContextMenu();
    menu->addSeparator();
    AddEntryFor(menu, ActionSave);
    AddEntryFor(menu, ActionLoad);
    return menu;
}

// ---- Files --------------------------------------------------------------------------------------

bool TForm1::SaveBlock()
{
    const auto choice = ChooseSaveFile();
    if (!choice)
        return false;
    SaveWholeFile(choice->Path, WriteBlockFile(MemBlock->GetImage(), choice->Format));
    MemBlock->History.MarkClean();
    return true;
}

void TForm1::LoadBlock()
{
    const auto choice = ChooseLoadFile();
    if (!choice)
        return;
    // Raw bytes carry no address: the user gives it, and its low 16 bits count, as on the Read tab.
    std::uint16_t start = 0;
    if (choice->Format == TBlockFileFormat::RawBytes) {
        const auto text = AskNumber("Load raw bytes", "Start address:");
        if (!text)
            return;
        start = static_cast<std::uint16_t>(StrToInt(ToLatin1(*text)) & 0xFFFF);
    }
    const std::string contents = LoadWholeFile(choice->Path);
    TBlockImage image;
    try {
        image = ReadBlockFile(contents, choice->Format, start);
    } catch (const std::exception& refusal) {
        // The file's name in front of what is wrong with it.
        throw FileFailure("load", choice->Path, refusal.what());
    }
    // Asked once the file is known to be good, so that a refused one costs no question.
    if (!MayGiveUpBlock())
        return;
    MemBlock->TakeImage(image);
}

// ---- Going to an address ------------------------------------------------------------------------

void TForm1::GoToAddress()
{
    const auto text = AskNumber("Go to address", FromLatin1(GoToPrompt(*MemBlock)));
    if (!text)
        return;
    const std::int32_t address = StrToInt(ToLatin1(*text));
    const auto index = address >= 0 && address <= 0xFFFF
                           ? MemBlock->IndexOfAddress(static_cast<std::uint16_t>(address))
                           : std::nullopt;
    if (!index)
        throw std::out_of_range(OutsideBlockText(ToLatin1(*text), *MemBlock));
    TStringGrid& hex = *HexGridModel;
    const auto cell = MemBlock->CellOfIndex(*index);
    if (!cell && MemBlock->GridsShow() == TGridsShow::CurrentBlock)
        throw std::out_of_range("Address " + ToLatin1(*text)
                                + " has no cell: the grids show the bytes in pairs from even addresses on");
    if (!cell || cell->Row >= hex.RowCount() || cell->Col + 1 >= hex.ColCount())
        throw std::logic_error("The grids do not show the block yet: \"Button2\" shows it");
    // Two moves of the hex grid, whose handler brings the character grid along. The cell between
    // them must hold a byte, or the handler refuses it: the column goes first where the current
    // row has a byte there, else the row; row 0 (the labels) is the way round when neither has.
    const int col = cell->Col + 1;
    const int row = cell->Row;
    auto holdsByte = [&hex](int c, int r) { return hex.Cell(c, r) != NoByteMark; };
    if (holdsByte(col, hex.Row())) {
        hex.SetCol(col);
        hex.SetRow(row);
    } else if (holdsByte(hex.Col(), row)) {
        hex.SetRow(row);
        hex.SetCol(col);
    } else {
        hex.SetRow(0);
        hex.SetCol(col);
        hex.SetRow(row);
    }
}

// ---- Undo, redo and copy ------------------------------------------------------------------------

void TForm1::UndoEdit()
{
    MemBlock->Undo(*HexGridModel, *CharGridModel);
}

void TForm1::RedoEdit()
{
    MemBlock->Redo(*HexGridModel, *CharGridModel);
}

void TForm1::CopyRange(const TStringGrid& grid, TCopyForm form)
{
    // The hex grid's bytes start in column 1, after the addresses.
    const std::vector<std::uint8_t> bytes = MemBlock->BytesInRange(grid, &grid == HexGridModel.get() ? 1 : 0);
    if (bytes.empty())
        return;
    const std::string text = form == TCopyForm::Hex ? BytesHex(bytes) : std::string(bytes.begin(), bytes.end());
    QGuiApplication::clipboard()->setText(FromLatin1(text));
}

// ---- Closing ------------------------------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event)
{
    // A failure (of the save, say) keeps the window open and goes to the error display.
    bool close = false;
    TApplication::RunHandler([this, &close] { close = MayGiveUpBlock(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TForm1::MayGiveUpBlock()
{
    return ::MayGiveUpBlock(MemBlock->History, AskSaveChanges, [this] { return SaveBlock(); });
}

// ---- Following the block ------------------------------------------------------------------------

void TForm1::FollowBlock()
{
    const THexEditState state = HexEditStateOf(*MemBlock);
    for (QAction* copy : {ActionHexCopyHex, ActionHexCopyText, ActionASCCopyHex, ActionASCCopyText})
        copy->setEnabled(state.Copy);
    ActionGoTo->setEnabled(state.GoTo);
    ActionUndo->setEnabled(state.Undo);
    ActionRedo->setEnabled(state.Redo);
    // Turning editing off closes an open editor; its handler then stores nothing, since no cell
    // holds a byte of the block any more.
    HexGridModel->SetOption(TGridOption::goEditing, state.GridsTakeTyping);
    CharGridModel->SetOption(TGridOption::goEditing, state.GridsTakeTyping);
    for (TStringGridView* view : {StringGridHex, StringGridASC}) {
        view->SetShade(state.GridsDimmed ? TGridShade::Dimmed : TGridShade::Normal);
        // Why, for whom the dimming does not show.
        const QString note = state.GridsDimmed ? QString(EarlierBlockNote) : QString();
        view->setToolTip(note);
        view->setAccessibleDescription(note);
    }
}
