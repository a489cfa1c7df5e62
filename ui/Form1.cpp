#include "ui/Form1.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <string>

#include "ui/Application.h"
#include "ui/StringGridView.h"

namespace {

constexpr int FormLeft = 83;
constexpr int FormTop = 42;
constexpr int FormOuterWidth = 646;
constexpr int FormOuterHeight = 514;
constexpr const char* FormFontFamily = "MS Sans Serif";
// A control of the layout: made on its parent, named, and placed in pixels.
template <typename TControl>
TControl* Place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new TControl(parent);
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

// A label grows to its caption, so that a font wider than the one the layout was made for cuts
// nothing off.
QLabel* PlaceLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    auto* label = Place<QLabel>(parent, name, left, top, width, height);
    label->setText(caption);
    label->resize(std::max(width, label->sizeHint().width()), height);
    return label;
}

// The layout was made for "MS Sans Serif" at 11 pixels. Where it is missing, a font of about the
// same widths serves before Qt's general substitute, which runs wider.
void PreferNarrowSubstitutes()
{
    QFont::insertSubstitutions(FormFontFamily, {"Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L",
                                                "DejaVu Sans Condensed", "FreeSans"});
}

// The label names the edit for assistive technology as well. Qt takes a buddy's label text for
// the edit's name, colon and all, so the name is set to the label's words alone.
void NameByLabel(QLabel* label, QLineEdit* edit)
{
    label->setBuddy(edit);
    QString name = label->text();
    if (name.endsWith(QLatin1String(" :")))
        name.chop(2);
    edit->setAccessibleName(name);
}

QLineEdit* PlaceEdit(QWidget* parent, const char* name, const char* text, int left, int top, int width, int height)
{
    auto* edit = Place<QLineEdit>(parent, name, left, top, width, height);
    // The edits have no length limit of their own.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(text);
    return edit;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                         int height)
{
    auto* button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(caption);
    button->setAutoDefault(false);
    return button;
}

QFrame* PlacePanel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* panel = Place<QFrame>(parent, name, left, top, width, height);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

QWidget* AddTabSheet(QTabWidget* pages, const char* name, const char* caption)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    pages->addTab(sheet, caption);
    return sheet;
}

} // namespace

TForm1::TForm1(TRemoteFactory newRemote, QWidget* parent) : QWidget(parent), Logic(Seat, std::move(newRemote))
{
    setObjectName("Form1");
    setWindowTitle("Form1");
    PreferNarrowSubstitutes();
    QFont font(FormFontFamily);
    font.setPixelSize(11);
    setFont(font);
    move(FormLeft, FormTop);
    resize(FormOuterWidth, FormOuterHeight);

    PageControl1 = Place<QTabWidget>(this, "PageControl1", 8, 16, 625, 449);
    TabSheetPrint = AddTabSheet(PageControl1, "TabSheetPrint", "Print");
    TabSheetRead = AddTabSheet(PageControl1, "TabSheetRead", "Read");
    TabSheetEdit = AddTabSheet(PageControl1, "TabSheetEdit", "Hex Edit");
    TabSheetText = AddTabSheet(PageControl1, "TabSheetText", "ASC Text");
    BuildPrintTab();
    BuildReadTab();
    BuildEditTab();
    BuildTextTab();
    BuildActions();
    SetTabOrder();
    PageControl1->setCurrentWidget(TabSheetText);
    // The application's main window: its message boxes stand over it.
    TApplication::SetMainWindow(this);

    Logic.FormCreate();
}

TForm1::~TForm1()
{
    // The views first, while the grids they write into at their end still live.
    delete StringGridHex;
    delete StringGridASC;
}

void TForm1::BuildPrintTab()
{
    Panel1 = PlacePanel(TabSheetPrint, "Panel1", 16, 16, 185, 169);
    Label1 = PlaceLabel(Panel1, "Label1", "X Pos :", 8, 8, 34, 13);
    EditPrintX = PlaceEdit(Panel1, "EditPrintX", "5", 48, 8, 65, 21);
    Label2 = PlaceLabel(Panel1, "Label2", "Y Pos :", 8, 40, 34, 13);
    EditPrintY = PlaceEdit(Panel1, "EditPrintY", "5", 48, 40, 65, 21);
    EditPrintString = PlaceEdit(Panel1, "EditPrintString", "HELLO WORLD!", 8, 88, 169, 21);
    ButtonPrintPrint = PlaceButton(Panel1, "ButtonPrintPrint", "Print", 24, 120, 137, 33);

    Panel2 = PlacePanel(TabSheetPrint, "Panel2", 208, 16, 137, 97);
    ButtonPrintFill = PlaceButton(Panel2, "ButtonPrintFill", "Fill Screen", 24, 8, 97, 41);
    Label3 = PlaceLabel(Panel2, "Label3", "With Char :", 8, 64, 53, 13);
    EditFill = PlaceEdit(Panel2, "EditFill", "32", 64, 64, 65, 21);
    NameByLabel(Label1, EditPrintX);
    NameByLabel(Label2, EditPrintY);
    NameByLabel(Label3, EditFill);

    ConnectCommand(ButtonPrintPrint, TFormCommand::Print);
    ConnectCommand(ButtonPrintFill, TFormCommand::FillScreen);
}

void TForm1::BuildReadTab()
{
    Label4 = PlaceLabel(TabSheetRead, "Label4", "Address", 152, 24, 38, 13);
    Label5 = PlaceLabel(TabSheetRead, "Label5", "Length", 152, 56, 33, 13);
    ButtonReadRead = PlaceButton(TabSheetRead, "ButtonReadRead", "Read", 160, 88, 105, 33);
    EditReadAddress = PlaceEdit(TabSheetRead, "EditReadAddress", "0", 192, 24, 65, 21);
    EditReadLength = PlaceEdit(TabSheetRead, "EditReadLength", "1024", 192, 56, 65, 21);
    NameByLabel(Label4, EditReadAddress);
    NameByLabel(Label5, EditReadLength);

    ConnectCommand(ButtonReadRead, TFormCommand::Read);
}

void TForm1::BuildEditTab()
{
    PanelEditHex = Place<QFrame>(TabSheetEdit, "PanelEditHex", 0, 56, 617, 313);
    // Flat: no 3-D border, as the grids on it.
    PanelEditHex->setFrameStyle(QFrame::NoFrame);

    // The views over the logic's grids, which hold the grids' settings and events.
    StringGridHex = new TStringGridView(Logic.HexGrid, PanelEditHex);
    StringGridHex->setObjectName("StringGridHex");
    StringGridHex->setGeometry(8, 16, 417, 273);
    StringGridHex->SetScrollBars(TScrollStyle::ssBoth);
    StringGridASC = new TStringGridView(Logic.CharGrid, PanelEditHex);
    StringGridASC->setObjectName("StringGridASC");
    StringGridASC->setGeometry(424, 16, 193, 273);
    StringGridASC->SetScrollBars(TScrollStyle::ssNone);
    // Row 0 of both grids holds the offsets, which label the columns.
    StringGridHex->SetHeaderRows(1);
    StringGridASC->SetHeaderRows(1);

    Button2 = PlaceButton(TabSheetEdit, "Button2", "Button2", 152, 8, 105, 41);
    connect(Button2, &QPushButton::clicked, this,
            [this] { TApplication::RunHandler([this] { Logic.Button2Click(); }); });
}

void TForm1::BuildTextTab()
{
    MemoAsc = Place<QPlainTextEdit>(TabSheetText, "MemoAsc", 64, 104, 393, 281);
    MemoAsc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoAsc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ButtonAscAsc = PlaceButton(TabSheetText, "ButtonAscAsc", "Asc", 72, 32, 153, 33);

    ConnectCommand(ButtonAscAsc, TFormCommand::Asc);
}

// The order in which Tab walks the controls: each container's controls in their own order,
// containers in theirs.
void TForm1::SetTabOrder()
{
    const QWidget* order[] = {EditPrintX,     EditPrintY,      EditPrintString, ButtonPrintPrint, ButtonPrintFill,
                              EditFill,       ButtonReadRead,  EditReadAddress, EditReadLength,   StringGridHex,
                              StringGridASC,  Button2,         MemoAsc,         ButtonAscAsc};
    QWidget::setTabOrder(PageControl1, const_cast<QWidget*>(order[0]));
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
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
    resize(FormOuterWidth - frame.left() - frame.right(), FormOuterHeight - frame.top() - frame.bottom());
}
