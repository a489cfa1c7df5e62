#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <utility>

#include "form/BlockFileKinds.h"
#include "form/UnsavedEdits.h"
#include "ui/Application.h"
#include "ui/Form1.h"
#include "ui/StringGridView.h"

// The block's own actions in the window, beside the tabs' commands: the logic's saving and
// loading, going to an address, undoing and redoing byte edits, and copying bytes, as actions of
// the grids' context menus and the window's shortcuts, without a control of their own; and the
// window's own dialogs for the questions that they ask.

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
        // Titled as the error display's boxes: with the program's name. The buttons bear the
        // answers' own words, which a platform's theme would word otherwise ("Don't Save").
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), SaveChangesQuestion,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Save);
        const std::pair<QMessageBox::StandardButton, TSaveAnswer> answers[] = {
            {QMessageBox::Save, TSaveAnswer::Save},
            {QMessageBox::Discard, TSaveAnswer::Discard},
            {QMessageBox::Cancel, TSaveAnswer::Cancel},
        };
        for (const auto& [button, answer] : answers)
            box.button(button)->setText(SaveAnswerWord(answer));
        const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const auto& [button, answer] : answers)
            if (chosen == button)
                return answer;
        return TSaveAnswer::Cancel;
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

// ---- Closing ------------------------------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event)
{
    // A failure (of the save, say) keeps the window open and goes to the error display.
    if (Logic.MayClose())
        event->accept();
    else
        event->ignore();
}
