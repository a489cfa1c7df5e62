#include "ui/Form1.h"

#include <QFrame>
#include <QMetaObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "form/FormLayout.h"
#include "ui/Application.h"
#include "ui/Latin1.h"
#include "ui/LayoutFont.h"
#include "ui/StringGridView.h"

namespace {

// Where the window's font is missing, a font of about the same widths serves before Qt's
// general substitute, which runs wider.
void PreferNarrowSubstitutes()
{
    QFont::insertSubstitutions(LayoutText(Form1Layout().Font.Family),
                               {"Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "DejaVu Sans Condensed",
                                "FreeSans"});
}

// A control of the layout: made on its parent, named, and placed where the table puts it.
template <typename TControl>
TControl* Place(QWidget* parent, const TControlLayout& layout)
{
    auto* control = new TControl(parent);
    control->setObjectName(LayoutText(layout.Name));
    control->setGeometry(layout.Left, layout.Top, layout.Width, layout.Height);
    return control;
}

QWidget* MakeTabSheet(QWidget* parent, const TControlLayout& layout)
{
    auto* pages = qobject_cast<QTabWidget*>(parent);
    if (pages == nullptr)
        throw std::logic_error("The tab sheet " + std::string(layout.Name) + " lies on no tab control");
    auto* sheet = new QWidget;
    sheet->setObjectName(LayoutText(layout.Name));
    pages->addTab(sheet, LayoutText(layout.Text));
    return sheet;
}

QWidget* MakePanel(QWidget* parent, const TControlLayout& layout)
{
    auto* panel = Place<QFrame>(parent, layout);
    panel->setFrameStyle(layout.Flat ? QFrame::NoFrame : QFrame::Panel | QFrame::Raised);
    return panel;
}

// A label grows to its caption, so that a font wider than the one the layout was made for cuts
// nothing off.
QWidget* MakeLabel(QWidget* parent, const TControlLayout& layout)
{
    auto* label = Place<QLabel>(parent, layout);
    label->setText(LayoutText(layout.Text));
    label->resize(std::max(layout.Width, label->sizeHint().width()), layout.Height);
    return label;
}

QWidget* MakeEdit(QWidget* parent, const TControlLayout& layout)
{
    auto* edit = Place<QLineEdit>(parent, layout);
    // The edits have no length limit of their own.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(LayoutText(layout.Text));
    return edit;
}

QWidget* MakeButton(QWidget* parent, const TControlLayout& layout)
{
    auto* button = Place<QPushButton>(parent, layout);
    button->setText(LayoutText(layout.Text));
    button->setAutoDefault(false);
    return button;
}

QWidget* MakeMemo(QWidget* parent, const TControlLayout& layout)
{
    auto* memo = Place<QPlainTextEdit>(parent, layout);
    memo->setVerticalScrollBarPolicy(HasVerticalScrollBar(layout.ScrollBars) ? Qt::ScrollBarAlwaysOn
                                                                              : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(HasHorizontalScrollBar(layout.ScrollBars) ? Qt::ScrollBarAlwaysOn
                                                                                  : Qt::ScrollBarAsNeeded);
    memo->setLineWrapMode(layout.Wrapped ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo->setReadOnly(layout.ReadOnly);
    // A read-only memo's text is the program's, replaced in place: no history of it is kept.
    memo->setUndoRedoEnabled(!layout.ReadOnly);
    if (!layout.Text.empty())
        memo->setPlainText(LayoutText(layout.Text));
    return memo;
}

// The label names the edit (or memo) for assistive technology as well. Qt takes a buddy's label
// text for the edit's name, colon and all, so the name is set to the label's words alone.
void NameByLabel(QLabel* label, QWidget* edit)
{
    label->setBuddy(edit);
    QString name = label->text();
    if (name.endsWith(QLatin1String(" :")))
        name.chop(2);
    else if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    edit->setAccessibleName(name);
}

} // namespace

TForm1::TForm1(TRemoteFactory newRemote, QWidget* parent) : QWidget(parent), Logic(Seat, std::move(newRemote))
{
    const TFormLayout& layout = Form1Layout();
    setObjectName(LayoutText(layout.Name));
    setWindowTitle(LayoutText(layout.Caption));
    PreferNarrowSubstitutes();
    setFont(LayoutFont(layout.Font));
    move(layout.Left, layout.Top);
    resize(layout.OuterWidth, layout.OuterHeight);

    BuildControls();
    FindControls();
    ConnectControls();
    BuildActions();
    SetTabOrder();
    PageControl1->setCurrentWidget(Control<QWidget>(layout.StartTab));
    // The application's main window: its message boxes stand over it.
    TApplication::SetMainWindow(this);

    Logic.FormCreate();
    ReadingGrid = &Logic.HexGrid;
    ShowByteReading();
}

TForm1::~TForm1()
{
    // The views first, while the grids they write into at their end still live.
    delete StringGridHex;
    delete StringGridASC;
}

// Every control of the window's table, each on its parent, which the table lists before it.
void TForm1::BuildControls()
{
    std::map<std::string_view, QWidget*> made{{Form1Layout().Name, this}};
    for (const TControlLayout& control : Form1Layout().Controls) {
        const auto parent = made.find(control.Parent);
        if (parent == made.end())
            throw std::logic_error("The control " + std::string(control.Name) + " comes before its parent");
        made[control.Name] = MakeControl(parent->second, control);
    }
    for (const TControlLayout& control : Form1Layout().Controls)
        if (control.Kind == TControlKind::Label && !control.LabelFor.empty())
            NameByLabel(Control<QLabel>(control.Name), Control<QWidget>(control.LabelFor));
}

QWidget* TForm1::MakeControl(QWidget* parent, const TControlLayout& layout)
{
    switch (layout.Kind) {
    case TControlKind::TabControl: return Place<QTabWidget>(parent, layout);
    case TControlKind::TabSheet: return MakeTabSheet(parent, layout);
    case TControlKind::Panel: return MakePanel(parent, layout);
    case TControlKind::Label: return MakeLabel(parent, layout);
    case TControlKind::Edit: return MakeEdit(parent, layout);
    case TControlKind::Button: return MakeButton(parent, layout);
    case TControlKind::Memo: return MakeMemo(parent, layout);
    case TControlKind::Grid: return MakeGrid(parent, layout);
    }
    throw std::logic_error("The control " + std::string(layout.Name) + " is of no kind");
}

// The views over the logic's grids, which hold the grids' settings and events.
QWidget* TForm1::MakeGrid(QWidget* parent, const TControlLayout& layout)
{
    auto* view = new TStringGridView(Logic.GridNamed(layout.Name), parent);
    view->setObjectName(LayoutText(layout.Name));
    view->setGeometry(layout.Left, layout.Top, layout.Width, layout.Height);
    view->SetScrollBars(layout.ScrollBars);
    view->SetHeaderRows(layout.HeaderRows);
    return view;
}

template <typename TControl>
TControl* TForm1::Control(std::string_view name) const
{
    auto* control = findChild<TControl*>(LayoutText(name));
    if (control == nullptr)
        throw std::logic_error("The window has no control " + std::string(name) + " of its kind");
    return control;
}

void TForm1::FindControls()
{
    PageControl1 = Control<QTabWidget>("PageControl1");
    TabSheetPrint = Control<QWidget>("TabSheetPrint");
    TabSheetRead = Control<QWidget>("TabSheetRead");
    TabSheetEdit = Control<QWidget>("TabSheetEdit");
    TabSheetText = Control<QWidget>("TabSheetText");
    Panel1 = Control<QFrame>("Panel1");
    Label1 = Control<QLabel>("Label1");
    EditPrintX = Control<QLineEdit>("EditPrintX");
    Label2 = Control<QLabel>("Label2");
    EditPrintY = Control<QLineEdit>("EditPrintY");
    EditPrintString = Control<QLineEdit>("EditPrintString");
    ButtonPrintPrint = Control<QPushButton>("ButtonPrintPrint");
    Panel2 = Control<QFrame>("Panel2");
    ButtonPrintFill = Control<QPushButton>("ButtonPrintFill");
    Label3 = Control<QLabel>("Label3");
    EditFill = Control<QLineEdit>("EditFill");
    Label4 = Control<QLabel>("Label4");
    Label5 = Control<QLabel>("Label5");
    ButtonReadRead = Control<QPushButton>("ButtonReadRead");
    EditReadAddress = Control<QLineEdit>("EditReadAddress");
    EditReadLength = Control<QLineEdit>("EditReadLength");
    PanelEditHex = Control<QFrame>("PanelEditHex");
    StringGridHex = Control<TStringGridView>("StringGridHex");
    StringGridASC = Control<TStringGridView>("StringGridASC");
    Button2 = Control<QPushButton>("Button2");
    LabelInspector = Control<QLabel>("LabelInspector");
    MemoInspector = Control<QPlainTextEdit>("MemoInspector");
    MemoAsc = Control<QPlainTextEdit>("MemoAsc");
    ButtonAscAsc = Control<QPushButton>("ButtonAscAsc");
}

void TForm1::ConnectControls()
{
    ConnectCommand(ButtonPrintPrint, TFormCommand::Print);
    ConnectCommand(ButtonPrintFill, TFormCommand::FillScreen);
    ConnectCommand(ButtonReadRead, TFormCommand::Read);
    ConnectCommand(ButtonAscAsc, TFormCommand::Asc);
    connect(Button2, &QPushButton::clicked, this,
            [this] { TApplication::RunHandler([this] { Logic.Button2Click(); }); });
    for (TStringGridView* view : {StringGridHex, StringGridASC})
        connect(view, &TStringGridView::GridChangedSignal, this, [this, view] { FollowCursor(view->Grid()); });
    ReadingTimer.setSingleShot(true);
    ReadingTimer.setInterval(ReadingDelayMilliseconds);
    connect(&ReadingTimer, &QTimer::timeout, this, [this] { TApplication::RunHandler([this] { ShowByteReading(); }); });
}

// The grid's change notification may not call the grid: the reading waits until the change is
// over. It waits a frame more, once for a burst of changes: laying its text out costs several
// times what a key's repaint of the grids does, which so goes first and alone.
void TForm1::FollowCursor(const TStringGrid& grid)
{
    ReadingGrid = &grid;
    if (!ReadingTimer.isActive())
        ReadingTimer.start();
}

void TForm1::ShowByteReading()
{
    if (ReadingGrid == nullptr || !MemBlock)
        return;
    QStringList lines;
    for (const std::string& line : Logic.ByteAtCursor(*ReadingGrid))
        lines.append(FromLatin1(line));
    const QString text = lines.join(QLatin1Char('\n'));
    // The text is replaced within the memo's document, which costs about half of setPlainText's
    // new document for each reading.
    if (MemoInspector->toPlainText() != text) {
        QTextCursor cursor(MemoInspector->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
}

// The order in which Tab walks the controls: the table's, each container's controls in their own
// order, containers in theirs.
void TForm1::SetTabOrder()
{
    const std::vector<const TControlLayout*> chain = TabChain();
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(Control<QWidget>(chain[i - 1]->Name), Control<QWidget>(chain[i]->Name));
}

void TForm1::ConnectCommand(QPushButton* button, TFormCommand command)
{
    // The logic runs the command with the busy pointer and the end notice, each inside the
    // application's error display (TForm1Seat::RunGuarded).
    connect(button, &QPushButton::clicked, this, [this, command] { Logic.RunCommand(command); });
}

// The window's outer size, frame included, is fixed; the frame is known once the window shows.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FitOuterSize();
}

void TForm1::FitOuterSize()
{
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    resize(Form1Layout().OuterWidth - frame.left() - frame.right(),
           Form1Layout().OuterHeight - frame.top() - frame.bottom());
}
