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
#include "ui/Form1.h"
#include "ui/Latin1.h"
#include "ui/StrToInt.h"
#include "ui/StringGridView.h"

// The block's own actions, beside the tabs' commands: saving it to a file and loading it from
// one, going to an address, undoing and redoing byte edits, and copying bytes. They live in the
// grids' context menus and in the window's shortcuts, without a control of their own.

namespace {

constexpr const char* IntelHexFilter = "Intel HEX (*.hex *.ihx)";
constexpr const char* RawBytesFilter = "Raw bytes (*)";

enum class TFileDialogMode { Save, Load };

std::optional<TBlockFileChoice> ChooseBlockFile(QWidget* parent, TFileDialogMode mode)
{
    const QString filters = QString(IntelHexFilter) + ";;" + RawBytesFilter;
    QString selected = IntelHexFilter;
    const QString path = mode == TFileDialogMode::Save
                             ? QFileDialog::getSaveFileName(parent, "Save block", {}, filters, &selected)
                             : QFileDialog::getOpenFileName(parent, "Load block", {}, filters, &selected);
    if (path.isEmpty())
        return std::nullopt;
    return TBlockFileChoice{path, selected == RawBytesFilter ? TBlockFileFormat::RawBytes : TBlockFileFormat::IntelHex};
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

std::string AddressText(std::uint16_t address)
{
    return "$" + PaddedHex(address, 4);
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
        const auto answer = QMessageBox::question(
            this, windowTitle(), "The block has been edited since it was last read, loaded or saved. Save it?",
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
        auto* separator = new QAction(view);
        separator->setSeparator(true);
        auto* second = new QAction(view);
        second->setSeparator(true);
        view->addActions({separator, ActionGoTo, ActionUndo, ActionRedo, second, ActionSave, ActionLoad});
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    };
    addCopies(StringGridHex, ActionHexCopyHex, ActionHexCopyText, TCopyForm::Hex);
    addCopies(StringGridASC, ActionASCCopyHex, ActionASCCopyText, TCopyForm::Text);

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

QMenu* TForm1::MemoAscContextMenu()
{
    QMenu* menu = MemoAsc->createStandardContextMenu();
    menu->addSeparator();
    menu->addAction(ActionSave);
    menu->addAction(ActionLoad);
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
    MemBlock->TakeImage(image);
}

// ---- Going to an address ------------------------------------------------------------------------

void TForm1::GoToAddress()
{
    const auto text = AskNumber("Go to address", "Address:");
    if (!text)
        return;
    const std::int32_t address = StrToInt(ToLatin1(*text));
    const auto index = address >= 0 && address <= 0xFFFF
                           ? MemBlock->IndexOfAddress(static_cast<std::uint16_t>(address))
                           : std::nullopt;
    if (!index) {
        const TMemBlock& block = *MemBlock;
        throw std::out_of_range(
            "Address " + ToLatin1(*text) + " is outside the block, which "
            + (block.BlockSize == 0 ? std::string("is empty")
                                    : "holds " + AddressText(block.StartAddress) + " to "
                                          + AddressText(static_cast<std::uint16_t>(block.StartAddress + block.BlockSize - 1))));
    }
    TStringGrid& hex = *HexGridModel;
    const auto cell = MemBlock->CellOfIndex(*index);
    if (!cell && MemBlock->BytesPerRow > 0)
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
    TApplication::RunHandler([this, &close] { close = MayClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TForm1::MayClose()
{
    if (!MemBlock->History.Modified())
        return true;
    switch (AskSaveChanges()) {
    case TSaveAnswer::Save: return SaveBlock();
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Cancel: return false;
    }
    return false;
}
