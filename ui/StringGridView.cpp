#include "ui/StringGridView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

#include "grid/DisplayText.h"
#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "ui/Application.h"
#include "ui/Latin1.h"
#include "ui/LayoutFont.h"
#include "ui/StringGridAccessible.h"

namespace {

// Room between a cell's left edge and its text.
constexpr int TextIndent = 2;

std::optional<TGridKey> GridKeyOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up: return TGridKey::Up;
    case Qt::Key_Down: return TGridKey::Down;
    case Qt::Key_Left: return TGridKey::Left;
    case Qt::Key_Right: return TGridKey::Right;
    case Qt::Key_PageUp: return TGridKey::PageUp;
    case Qt::Key_PageDown: return TGridKey::PageDown;
    case Qt::Key_Home: return TGridKey::Home;
    case Qt::Key_End: return TGridKey::End;
    case Qt::Key_Backtab: return TGridKey::ShiftTab;
    case Qt::Key_Tab:
        return (event.modifiers() & Qt::ShiftModifier) ? TGridKey::ShiftTab : TGridKey::Tab;
    case Qt::Key_F2: return TGridKey::F2;
    case Qt::Key_Delete: return TGridKey::Delete;
    default: return std::nullopt;
    }
}

// The keys whose character the grid takes although it is a control code.
std::optional<char> ControlCharOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace: return '\b';
    case Qt::Key_Return:
    case Qt::Key_Enter: return '\r';
    case Qt::Key_Escape: return '\x1b';
    default: return std::nullopt;
    }
}

TGridColour ColourOf(const QColor& colour)
{
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

QColor QColourOf(const TGridColour& colour)
{
    return QColor(colour.Red, colour.Green, colour.Blue);
}

} // namespace

TStringGridView::TStringGridView(TStringGrid& grid, QWidget* parent) : QAbstractScrollArea(parent), Model(grid)
{
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Liberation Mono and its kin have the widths of the font the grids were laid out for.
    const TFontLayout& cellFont = Form1Layout().GridFont;
    QFont::insertSubstitutions(LayoutText(cellFont.Family), {"Liberation Mono", "Cousine", "Nimbus Mono PS", "FreeMono"});
    setFont(LayoutFont(cellFont));
    viewport()->setAutoFillBackground(false);
    // Every paint fills all it repaints: Qt need not paint the parents below a changed cell.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    InstallStringGridAccessibility();
    SetScrollBars(TScrollStyle::ssBoth);

    // Every call into the grid from Qt's input runs as a handler: the grid's events reach the
    // window's handlers, whose failures go to the error display.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!FollowingGrid)
            TApplication::RunHandler([this, value] { Model.SetTopRow(value); });
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!FollowingGrid)
            TApplication::RunHandler([this, value] { Model.SetLeftCol(value); });
    });
    Model.OnChanged = [this](TStringGrid&, const TGridChange& change) { GridChanged(change); };
    ToldCursor = {Model.Col(), Model.Row()};
    ToldRowCount = Model.RowCount();
    FollowGrid();
}

TStringGridView::~TStringGridView()
{
    Model.OnChanged = nullptr;
}

void TStringGridView::SetScrollBars(TScrollStyle style)
{
    Style = style;
    setHorizontalScrollBarPolicy(HasHorizontalScrollBar(style) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(HasVerticalScrollBar(style) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TStringGridView::SetShade(TGridShade shade)
{
    if (shade == Shading)
        return;
    Shading = shade;
    UpdateAll();
}

// ---- Following the grid -------------------------------------------------------------------------

void TStringGridView::SetHeaderRows(int rows)
{
    HeadingRows = std::max(0, rows);
}

void TStringGridView::GridChanged(const TGridChange& change)
{
    Mark(Repaint.Changed(Model, change, viewport()->width(), viewport()->height()));
    emit GridChangedSignal();
    if (!AccessibilityPending && QAccessible::isActive()) {
        AccessibilityPending = true;
        QMetaObject::invokeMethod(this, [this] { TellAccessibility(); }, Qt::QueuedConnection);
    }
    if (change == TGridChange::Content)
        return;
    InGridChange = true;
    FollowGrid();
    InGridChange = false;
}

void TStringGridView::UpdateAll()
{
    Mark(Repaint.ViewChanged());
}

void TStringGridView::UpdateCell(TGridCell cell)
{
    Mark(Repaint.CellChanged(Model, cell, viewport()->width(), viewport()->height()));
}

void TStringGridView::Mark(const TGridRepaint::TAction& action)
{
    if (action.Mark == TGridRepaint::TMark::View)
        viewport()->update();
    else if (action.Mark == TGridRepaint::TMark::Cell)
        viewport()->update(action.Area.X, action.Area.Y, action.Area.Width, action.Area.Height);
}

void TStringGridView::TellAccessibility()
{
    AccessibilityPending = false;
    if (!QAccessible::isActive())
        return;
    if (Model.RowCount() != ToldRowCount) {
        ToldRowCount = Model.RowCount();
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
    const TGridCell cursor{Model.Col(), Model.Row()};
    if (cursor == ToldCursor)
        return;
    ToldCursor = cursor;
    if (!hasFocus())
        return;
    if (QAccessibleInterface* cell = AccessibleCellOf(this, cursor)) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void TStringGridView::FollowGrid()
{
    QScrollBar& vertical = *verticalScrollBar();
    QScrollBar& horizontal = *horizontalScrollBar();
    const TGridScrollRange rows = VerticalScrollRange(Model);
    const TGridScrollRange columns = HorizontalScrollRange(Model, viewport()->width());
    const auto follows = [](const QScrollBar& bar, const TGridScrollRange& range) {
        return bar.minimum() == range.Minimum && bar.maximum() == range.Maximum && bar.pageStep() == range.Page
               && bar.value() == range.Value;
    };
    if (follows(vertical, rows) && follows(horizontal, columns))
        return;
    FollowingGrid = true;
    for (const auto& [bar, range] : {std::pair{&vertical, rows}, std::pair{&horizontal, columns}}) {
        bar->setRange(range.Minimum, range.Maximum);
        bar->setPageStep(range.Page);
        bar->setValue(range.Value);
    }
    FollowingGrid = false;
}

void TStringGridView::resizeEvent(QResizeEvent*)
{
    // A scroll bar that the grid's change showed or hid resizes the view from inside the
    // change notification; the grid hears of the new size once that has returned.
    if (!InGridChange) {
        TApplication::RunHandler([this] { ApplyViewSize(); });
        return;
    }
    if (ViewSizePending)
        return;
    ViewSizePending = true;
    QMetaObject::invokeMethod(this, [this] { TApplication::RunHandler([this] { ApplyViewSize(); }); },
                              Qt::QueuedConnection);
}

void TStringGridView::ApplyViewSize()
{
    ViewSizePending = false;
    FitGridToView(Model, viewport()->width(), viewport()->height());
    FollowGrid();
}

void TStringGridView::scrollContentsBy(int, int) {}

// ---- Drawing ------------------------------------------------------------------------------------

QString TStringGridView::DisplayText(std::string_view text, bool& marked)
{
    const TDisplayText shown = GridDisplayText(text);
    marked = shown.Marked;
    return QString::fromUtf16(shown.Text.data(), static_cast<qsizetype>(shown.Text.size()));
}

QString TStringGridView::DisplayText(std::string_view text)
{
    bool marked = false;
    return DisplayText(text, marked);
}

const TStringGridView::TShownText& TStringGridView::Shown(const std::string& text)
{
    // A grid holds few distinct texts (the 256 bytes in either form, "**" and the labels), so
    // their laid-out glyphs are kept; a cache grown past that is started afresh.
    if (const auto found = ShownTexts.find(text); found != ShownTexts.end())
        return found->second;
    if (ShownTexts.size() >= MaxShownTexts)
        ShownTexts.clear();
    TShownText shown;
    const QString display = DisplayText(text, shown.Marked);
    shown.Glyphs = QStaticText(display);
    shown.Glyphs.setTextFormat(Qt::PlainText);
    shown.Glyphs.prepare(QTransform(), font());
    shown.Width = QFontMetrics(font()).horizontalAdvance(display);
    return ShownTexts.emplace(text, std::move(shown)).first->second;
}

void TStringGridView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        ShownTexts.clear();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        UpdateAll();
    QAbstractScrollArea::changeEvent(event);
}

void TStringGridView::paintEvent(QPaintEvent* event)
{
    Repaint.Painted();
    TApplication::RunHandler([this, event] { Paint(event->rect()); });
}

void TStringGridView::Paint(const QRect& area)
{
    QPainter painter(viewport());
    const QPalette& palette = this->palette();
    const TGridColours colours = GridColours(
        {ColourOf(palette.color(QPalette::Base)), ColourOf(palette.color(QPalette::Text)),
         ColourOf(palette.color(QPalette::Button)), ColourOf(palette.color(QPalette::Mid)),
         ColourOf(palette.color(QPalette::Highlight)), ColourOf(palette.color(QPalette::HighlightedText)),
         ColourOf(palette.color(QPalette::Window))},
        hasFocus() ? TGridFocus::Held : TGridFocus::Away, Shading);
    const QColor base = QColourOf(colours.Base);
    const QColor textColour = QColourOf(colours.Text);
    const QColor markColour = QColourOf(colours.Mark);
    painter.fillRect(area, base);

    const int rowHeight = Model.RowHeight();
    const int pitch = rowHeight + TStringGrid::GridLineWidth;
    const int top = Model.TopRow();
    const TGridPaintArea paint =
        GridPaintArea(Model, viewport()->width(), {area.x(), area.y(), area.width(), area.height()});
    const int firstRow = paint.FirstRow;
    const int lastRow = paint.LastRow;
    if (firstRow > lastRow)
        return;
    const std::vector<TColumnInView>& columns = paint.Columns;
    const int right = paint.Right;
    const int firstY = (firstRow - top) * pitch;
    const int bottom = (lastRow - top + 1) * pitch;

    for (const TColumnInView& column : columns)
        if (column.Col < Model.FixedCols())
            painter.fillRect(column.X, firstY, column.Width, bottom - firstY, QColourOf(colours.Fixed));

    const QFontMetrics metrics(font());
    const int textTop = (rowHeight - metrics.height()) / 2;
    const int baseline = textTop + metrics.ascent();
    QColor penColour = textColour;
    painter.setPen(penColour);
    const TInplaceEditor& editor = Model.Editor();
    painter.setFont(font());
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = (row - top) * pitch;
        for (const TColumnInView& column : columns) {
            const bool current = row == Model.Row() && column.Col == Model.Col();
            if (current && editor.Open)
                continue; // drawn last, over everything
            const std::string& text = Model.Cell(column.Col, row);
            const TShownText* shown = text.empty() ? nullptr : &Shown(text);
            const TCellLook look = GridCellLook(Model, column.Col, row, shown != nullptr && shown->Marked);
            // The fixed columns are filled above, the base under everything.
            if (look.Fill != TCellFill::Base && look.Fill != TCellFill::Fixed)
                painter.fillRect(column.X, y, column.Width, rowHeight, QColourOf(colours.Of(look.Fill)));
            if (shown == nullptr)
                continue;
            const QColor colour = QColourOf(colours.Of(look.Ink));
            if (colour != penColour) {
                painter.setPen(colour);
                penColour = colour;
            }
            // A text too wide for its cell is clipped to it.
            const QPointF at(column.X + TextIndent, y + textTop);
            if (shown->Width + TextIndent <= column.Width) {
                painter.drawStaticText(at, shown->Glyphs);
            } else {
                painter.save();
                painter.setClipRect(column.X, y, column.Width, rowHeight);
                painter.drawStaticText(at, shown->Glyphs);
                painter.restore();
            }
        }
    }

    // One grid line after each column and each row.
    const QColor lineColour = QColourOf(colours.Line);
    for (const TColumnInView& column : columns)
        painter.fillRect(column.X + column.Width, firstY, TStringGrid::GridLineWidth, bottom - firstY, lineColour);
    for (int row = firstRow; row <= lastRow; ++row)
        painter.fillRect(0, (row - top) * pitch + rowHeight, right, TStringGrid::GridLineWidth, lineColour);

    // The open editor: a framed cell with its text, its selection and its caret.
    if (!editor.Open || editor.Row < firstRow || editor.Row > lastRow)
        return;
    const auto cell = Model.CellRect(editor.Col, editor.Row);
    if (!cell)
        return;
    const QRect box(cell->X, cell->Y, cell->Width, cell->Height);
    painter.fillRect(box, base);
    painter.setPen(textColour);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setClipRect(box.adjusted(1, 1, -1, -1));
    bool marked = false;
    const QString shown = DisplayText(editor.Text(), marked);
    const int textX = box.x() + TextIndent;
    const int textY = box.y() + baseline;
    painter.setPen(marked ? markColour : textColour);
    painter.drawText(textX, textY, shown);
    const auto start = static_cast<qsizetype>(std::min<std::size_t>(editor.SelStart(), shown.size()));
    const auto length = static_cast<qsizetype>(std::min<std::size_t>(editor.SelLength(), shown.size() - start));
    const int selectionX = textX + metrics.horizontalAdvance(shown.left(start));
    if (length > 0) {
        const QString selected = shown.mid(start, length);
        painter.fillRect(selectionX, box.y() + 2, metrics.horizontalAdvance(selected), rowHeight - 4,
                         QColourOf(colours.Selection));
        painter.setPen(QColourOf(colours.SelectionText));
        painter.drawText(selectionX, textY, selected);
    }
    if (hasFocus()) {
        const int caretX = selectionX + metrics.horizontalAdvance(shown.mid(start, length));
        painter.fillRect(caretX, box.y() + 2, 1, rowHeight - 4, textColour);
    }
}

// The focus changes only the colours of the current cell and the editor's caret, both in the
// current cell.
void TStringGridView::focusInEvent(QFocusEvent* event)
{
    UpdateCell({Model.Col(), Model.Row()});
    QAbstractScrollArea::focusInEvent(event);
}

void TStringGridView::focusOutEvent(QFocusEvent* event)
{
    UpdateCell({Model.Col(), Model.Row()});
    QAbstractScrollArea::focusOutEvent(event);
}

// ---- Input --------------------------------------------------------------------------------------

bool TStringGridView::event(QEvent* event)
{
    // While the editor is open, the paste key pastes into it: the window's paste of the block
    // (a shortcut on this view) waits for a closed editor.
    if (event->type() == QEvent::ShortcutOverride && Model.EditorOpen()
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        event->accept();
        return true;
    }
    // Tab and Shift+Tab come here before the focus moves on: the grid decides whether it takes them.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TStringGridView::keyPressEvent(QKeyEvent* event)
{
    TApplication::RunHandler([this, event] { RouteKey(event); });
}

void TStringGridView::RouteKey(QKeyEvent* event)
{
    if (const auto key = GridKeyOf(*event)) {
        const TShiftKey shift = (event->modifiers() & Qt::ShiftModifier) ? TShiftKey::Held : TShiftKey::Released;
        const TKeyOutcome outcome = PressGridKey(Model, *key, shift);
        if (outcome != TKeyOutcome::Taken)
            focusNextPrevChild(outcome == TKeyOutcome::FocusNext);
        return;
    }
    if (const auto control = ControlCharOf(*event)) {
        Model.TypeChar(*control);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteClipboard();
        return;
    }
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        event->ignore();
        return;
    }
    TypeGridText(Model, Utf16Of(text));
}

void TStringGridView::PasteClipboard()
{
    if (Model.EditorOpen())
        Model.Paste(ToLatin1(QGuiApplication::clipboard()->text()));
}

void TStringGridView::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const QPoint at = event->position().toPoint();
    const bool extends = (event->modifiers() & Qt::ShiftModifier) != 0;
    TApplication::RunHandler([this, at, extends, button] {
        if (const auto cell = Model.CellAt(at.x(), at.y())) {
            if (button == Qt::RightButton)
                Model.RightClickCell(cell->Col, cell->Row);
            else if (extends)
                Model.ExtendTo(cell->Col, cell->Row);
            else
                Model.ClickCell(cell->Col, cell->Row);
        }
    });
}

void TStringGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    TApplication::RunHandler([this, at] {
        const auto cell = Model.CellAt(at.x(), at.y());
        if (cell && !(cell->Col == Model.Col() && cell->Row == Model.Row()))
            Model.ExtendTo(cell->Col, cell->Row);
    });
}

void TStringGridView::wheelEvent(QWheelEvent* event)
{
    const int lines = QApplication::wheelScrollLines();
    const QPoint turn = event->angleDelta();
    TApplication::RunHandler([this, turn, lines] { Wheel.Turn(Model, turn.y(), turn.x(), lines); });
    event->accept();
}
