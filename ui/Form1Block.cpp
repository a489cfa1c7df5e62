#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <string>
#include <utility>

#include "form/BlockFileKinds.h"
#include "form/UnsavedEdits.h"
#include "ui/Application.h"
#include "ui/Form1.h"
#include "ui/Latin1.h"
#include "ui/StringGridView.h"

// The block's own actions in the window, beside the tabs' commands: the logic's saving and
// loading, going to an address, undoing and redoing byte edits, copying and pasting bytes,
// finding them and reading again, as actions of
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
        : QFileDialog(parent, mode == TFileDialogMode::Save ? SaveBlockTitle : LoadBlockTitle), Mode(mode)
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

QKeySequence SequenceOf(TShortcutKey key)
{
    const Qt::KeyboardModifiers modifiers = (key.Ctrl ? Qt::ControlModifier : Qt::NoModifier)
                                            | (key.Shift ? Qt::ShiftModifier : Qt::NoModifier);
    const auto code = key.Function != 0 ? static_cast<Qt::Key>(Qt::Key_F1 + key.Function - 1)
                                        : static_cast<Qt::Key>(key.Letter);
    return QKeySequence(QKeyCombination(modifiers, code));
}

// The question that Find asks (FindBox): the text, hex bytes or a text, and the case of a text.
std::optional<TFindAnswer> AskFindDialog(QWidget* parent, const TFindAnswer& last)
{
    const TFindQuestion& question = FindBox;
    QDialog dialog(parent);
    dialog.setObjectName("FindDialog");
    dialog.setWindowTitle(question.Title);
    auto* prompt = new QLabel(question.Prompt, &dialog);
    auto* text = new QLineEdit(FromLatin1(last.Text), &dialog);
    text->setObjectName("FindText");
    prompt->setBuddy(text);
    text->setAccessibleName(question.Prompt);
    auto* hex = new QRadioButton(question.HexChoice, &dialog);
    hex->setObjectName("FindHex");
    auto* characters = new QRadioButton(question.TextChoice, &dialog);
    characters->setObjectName("FindTextKind");
    (last.Kind == TFindKind::HexBytes ? hex : characters)->setChecked(true);
    auto* matchCase = new QCheckBox(question.CaseChoice, &dialog);
    matchCase->setObjectName("FindMatchCase");
    matchCase->setChecked(last.MatchCase);
    // The case matters for a text alone.
    matchCase->setEnabled(characters->isChecked());
    QObject::connect(characters, &QRadioButton::toggled, matchCase, &QCheckBox::setEnabled);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(prompt);
    layout->addWidget(text);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(hex);
    kinds->addWidget(characters);
    kinds->addWidget(matchCase);
    layout->addLayout(kinds);
    layout->addWidget(buttons);
    text->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TFindAnswer{ToLatin1(text->text()), hex->isChecked() ? TFindKind::HexBytes : TFindKind::Text,
                       matchCase->isChecked()};
}

// The answer's standard button: its role, and its look where the platform draws one.
QMessageBox::StandardButton ButtonOf(TSaveAnswer answer)
{
    switch (answer) {
    case TSaveAnswer::Save: return QMessageBox::Save;
    case TSaveAnswer::Discard: return QMessageBox::Discard;
    case TSaveAnswer::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Cancel;
}

// What the memo offers now for its own editing.
TTextEditState TextEditStateOf(const QPlainTextEdit& memo)
{
    return {!memo.isReadOnly(),
            memo.document()->isUndoAvailable(),
            memo.document()->isRedoAvailable(),
            memo.textCursor().hasSelection(),
            memo.canPaste(),
            !memo.document()->isEmpty()};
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
    AskFind = [this](const TFindAnswer& last) { return AskFindDialog(this, last); };
    AskSaveChanges = [this] {
        // Titled as the error display's boxes: with the program's name. The buttons bear the
        // answers' own words, which a platform's theme would word otherwise ("Don't Save").
        const TWindowQuestion& question = SaveChangesBox;
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question.Text,
                        QMessageBox::NoButton, this);
        for (const TQuestionAnswer& answer : question.Answers)
            box.addButton(ButtonOf(answer.Answer))->setText(answer.Word);
        box.setDefaultButton(ButtonOf(question.Answers.front().Answer));
        box.setEscapeButton(ButtonOf(question.OnClose));
        const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const TQuestionAnswer& answer : question.Answers)
            if (chosen == ButtonOf(answer.Answer))
                return answer.Answer;
        return question.OnClose;
    };

    // One action for each of the table's that the window binds, on the widget where it acts.
    for (std::size_t i = 0; i < std::size(WindowActions); ++i) {
        const TWindowActionEntry& entry = WindowActions[i];
        if (!WindowBindsKeys(entry))
            continue;
        QWidget* owner = OwnerOf(entry.Place);
        auto* action = new QAction(entry.Caption, owner);
        action->setObjectName(QString("Action") + entry.Name);
        QList<QKeySequence> keys;
        for (const TShortcutKey key : ShortcutsOf(entry))
            keys.append(SequenceOf(key));
        action->setShortcuts(keys);
        switch (entry.Place) {
        case TActionPlace::HexEditTab: action->setShortcutContext(Qt::WidgetWithChildrenShortcut); break;
        case TActionPlace::HexGrid:
        case TActionPlace::CharGrid: action->setShortcutContext(Qt::WidgetShortcut); break;
        default: break;
        }
        owner->addAction(action);
        connect(action, &QAction::triggered, this, [this, which = entry.Action] {
            TApplication::RunHandler([this, which] { Logic.RunAction(which); });
        });
        Actions[i] = action;
    }
    StringGridHexMenu = BuildGridMenu(StringGridHex, HexGridMenu);
    StringGridASCMenu = BuildGridMenu(StringGridASC, CharGridMenu);

    MemoAsc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoAsc, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = MemoAscContextMenu();
        menu->exec(MemoAsc->mapToGlobal(at));
        delete menu;
    });
}

QWidget* TForm1::OwnerOf(TActionPlace place) const
{
    switch (place) {
    case TActionPlace::HexEditTab: return TabSheetEdit;
    case TActionPlace::HexGrid: return StringGridHex;
    case TActionPlace::CharGrid: return StringGridASC;
    case TActionPlace::TextEdit: return MemoAsc;
    case TActionPlace::Window: break;
    }
    return const_cast<TForm1*>(this);
}

QAction* TForm1::Action(TWindowAction action) const
{
    for (std::size_t i = 0; i < std::size(WindowActions); ++i)
        if (WindowActions[i].Action == action)
            return Actions[i];
    return nullptr;
}

QMenu* TForm1::BuildGridMenu(TStringGridView* view, TActionMenu items)
{
    auto* menu = new QMenu(view);
    menu->setObjectName(view->objectName() + "Menu");
    for (const TMenuItem& item : MenuItems(items)) {
        if (item.Entry == nullptr) {
            menu->addSeparator();
            continue;
        }
        // The grid's own actions stand in its menu themselves; the others as entries of its own.
        QAction* action = Action(item.Entry->Action);
        if (action->parent() == view)
            menu->addAction(action);
        else
            AddEntryFor(menu, action);
    }
    // A right click has moved the cursor already where it fell outside the range (the view
    // does that): the menu acts on the range, or on the cell clicked.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, menu,
            [view, menu](const QPoint& at) { menu->exec(view->viewport()->mapToGlobal(at)); });
    return menu;
}

QMenu* TForm1::MemoAscContextMenu()
{
    auto* menu = new QMenu(MemoAsc);
    const TTextEditState memo = TextEditStateOf(*MemoAsc);
    for (const TMenuItem& item : MenuItems(MemoMenu)) {
        if (item.Entry == nullptr) {
            menu->addSeparator();
        } else if (QAction* action = Action(item.Entry->Action)) {
            AddEntryFor(menu, action);
        } else {
            // The memo's own editing, greyed as the memo offers it now.
            QAction* entry = menu->addAction(item.Entry->Caption);
            entry->setObjectName(QString("Memo") + item.Entry->Name + "Entry");
            entry->setEnabled(ActionEnabled(*item.Entry, {}, memo));
            connect(entry, &QAction::triggered, this, [this, which = item.Entry->Action] { RunTextAction(which); });
        }
    }
    return menu;
}

void TForm1::RunTextAction(TWindowAction action)
{
    switch (action) {
    case TWindowAction::TextUndo: MemoAsc->undo(); break;
    case TWindowAction::TextRedo: MemoAsc->redo(); break;
    case TWindowAction::TextCut: MemoAsc->cut(); break;
    case TWindowAction::TextCopy: MemoAsc->copy(); break;
    case TWindowAction::TextPaste: MemoAsc->paste(); break;
    case TWindowAction::TextDelete: MemoAsc->textCursor().removeSelectedText(); break;
    case TWindowAction::TextSelectAll: MemoAsc->selectAll(); break;
    default: break;
    }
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
