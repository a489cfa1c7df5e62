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
#include <QVarLengthArray>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

#include "ui/Application.h"
#include "ui/Latin1.h"
#include "ui/StringGridAccessible.h"

namespace {

// Room between a cell's left edge and its text.
constexpr int TextIndent = 2;
constexpr int WheelNotch = 120;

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

bool IsPrintableLatin1(char16_t code)
{
    return code >= 0x20 && code != 0x7F && code <= 0xFF;
}

QColor Blend(const QColor& a, const QColor& b, double share)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                            static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                            static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

} // namespace

TStringGridView::TStringGridView(TStringGrid& grid, QWidget* parent) : QAbstractScrollArea(parent), Model(grid)
{
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Liberation Mono and its kin have the widths of the font the grids were laid out for.
    QFont::insertSubstitutions("Courier New", {"Liberation Mono", "Cousine", "Nimbus Mono PS", "FreeMono"});
    QFont cellFont("Courier New");
    cellFont.setPixelSize(11);
    cellFont.setStyleHint(QFont::TypeWriter);
    setFont(cellFont);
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
    const bool horizontal = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    const bool vertical = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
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
    if (change == TGridChange::Content && change.Cell)
        UpdateCell(*change.Cell);
    else
        UpdateAll();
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
    if (RepaintPending)
        return;
    RepaintPending = true;
    viewport()->update();
}

void TStringGridView::UpdateCell(TGridCell cell)
{
    if (RepaintPending)
        return;
    const auto inside = Model.CellRect(cell.Col, cell.Row);
    if (!inside)
        return;
    // The cell with its grid lines, as far as it lies in view.
    const QRect rect = QRect(inside->X, inside->Y, inside->Width + TStringGrid::GridLineWidth,
                             inside->Height + TStringGrid::GridLineWidth)
                           .intersected(viewport()->rect());
    if (rect.isEmpty())
        return;
    if (++DirtyCells > MaxDirtyCells) {
        UpdateAll();
        return;
    }
    viewport()->update(rect);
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
    const int maxTop = Model.MaxTopRow();
    const int maxLeft = std::max(Model.MaxLeftCol(viewport()->width()), Model.LeftCol());
    if (vertical.maximum() == maxTop && vertical.value() == Model.TopRow()
        && vertical.pageStep() == Model.VisibleRowCount() && horizontal.minimum() == Model.FixedCols()
        && horizontal.maximum() == maxLeft && horizontal.value() == Model.LeftCol())
        return;
    FollowingGrid = true;
    vertical.setRange(0, maxTop);
    vertical.setPageStep(Model.VisibleRowCount());
    vertical.setValue(Model.TopRow());
    horizontal.setRange(Model.FixedCols(), maxLeft);
    horizontal.setPageStep(1);
    horizontal.setValue(Model.LeftCol());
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
    const int pitch = Model.DefaultRowHeight + TStringGrid::GridLineWidth;
    Model.SetVisibleRowCount(std::max(1, viewport()->height() / pitch));
    const int maxLeft = Model.MaxLeftCol(viewport()->width());
    if (Model.LeftCol() > maxLeft)
        Model.SetLeftCol(maxLeft);
    FollowGrid();
}

void TStringGridView::scrollContentsBy(int, int) {}

// ---- Drawing ------------------------------------------------------------------------------------

QString TStringGridView::DisplayText(std::string_view text, bool& marked)
{
    QString shown = FromLatin1(text);
    marked = false;
    for (QChar& character : shown) {
        const char16_t code = character.unicode();
        if (code >= 0x20 && code < 0x7F)
            continue;
        if (code < 0xA0)
            character = QChar(u'\u00B7'); // C0, DEL and C1: a middle dot, dimmed
        else if (code == 0xA0)
            character = QChar(u'\u2423'); // the no-break space as an open box
        else if (code == 0xAD)
            character = QChar(u'-'); // the soft hyphen, which draws as nothing
        else
            continue;
        marked = true;
    }
    return shown;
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
    RepaintPending = false;
    DirtyCells = 0;
    TApplication::RunHandler([this, event] { Paint(event->rect()); });
}

void TStringGridView::Paint(const QRect& area)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    // Dimmed, everything drawn on the background fades towards it, and the background itself
    // turns towards the window's colour.
    const bool dimmed = Shading == TGridShade::Dimmed;
    const QColor base = dimmed ? Blend(colours.color(QPalette::Base), colours.color(QPalette::Window), 0.7)
                               : colours.color(QPalette::Base);
    auto faded = [dimmed, &base](const QColor& colour) { return dimmed ? Blend(colour, base, 0.6) : colour; };
    const QColor textColour = faded(colours.color(QPalette::Text));
    const QColor markColour = Blend(textColour, base, 0.55);
    const QColor fixedColour = faded(colours.color(QPalette::Button));
    const QColor lineColour = faded(colours.color(QPalette::Mid));
    const QColor highlight = faded(hasFocus() ? colours.color(QPalette::Highlight)
                                              : Blend(colours.color(QPalette::Highlight), base, 0.6));
    const QColor highlightText = hasFocus() && !dimmed ? colours.color(QPalette::HighlightedText) : textColour;
    // The cells of a range besides the current one, lighter than the cursor.
    const QColor rangeColour = faded(Blend(colours.color(QPalette::Highlight), base, 0.7));
    painter.fillRect(area, base);

    const int rowHeight = Model.DefaultRowHeight;
    const int pitch = rowHeight + TStringGrid::GridLineWidth;
    const int top = Model.TopRow();
    const int firstRow = top + std::max(0, area.top()) / pitch;
    const int lastRow = std::min(Model.RowCount() - 1, top + area.bottom() / pitch);
    if (firstRow > lastRow)
        return;

    // The columns in view that `area` touches and their left edges: the fixed ones, then from the
    // left column on.
    struct TColumn {
        int Col;
        int X;
        int Width;
    };
    QVarLengthArray<TColumn, 64> columns;
    int x = 0;
    const int width = viewport()->width();
    auto addColumn = [&](int col) {
        const int columnWidth = Model.ColWidth(col);
        if (x <= area.right() && x + columnWidth + TStringGrid::GridLineWidth > area.left())
            columns.append({col, x, columnWidth});
        x += columnWidth + TStringGrid::GridLineWidth;
    };
    for (int col = 0; col < Model.FixedCols() && x < width; ++col)
        addColumn(col);
    for (int col = Model.LeftCol(); col < Model.ColCount() && x < width; ++col)
        addColumn(col);
    const int right = x;
    const int firstY = (firstRow - top) * pitch;
    const int bottom = (lastRow - top + 1) * pitch;

    for (const TColumn& column : columns)
        if (column.Col < Model.FixedCols())
            painter.fillRect(column.X, firstY, column.Width, bottom - firstY, fixedColour);

    const QFontMetrics metrics(font());
    const int textTop = (rowHeight - metrics.height()) / 2;
    const int baseline = textTop + metrics.ascent();
    QColor penColour = textColour;
    painter.setPen(penColour);
    const TInplaceEditor& editor = Model.Editor();
    painter.setFont(font());
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = (row - top) * pitch;
        for (const TColumn& column : columns) {
            const bool current = row == Model.Row() && column.Col == Model.Col();
            if (current && editor.Open)
                continue; // drawn last, over everything
            if (current)
                painter.fillRect(column.X, y, column.Width, rowHeight, highlight);
            else if (Model.InRange(column.Col, row))
                painter.fillRect(column.X, y, column.Width, rowHeight, rangeColour);
            const std::string& text = Model.Cell(column.Col, row);
            if (text.empty())
                continue;
            const TShownText& shown = Shown(text);
            const QColor& colour = shown.Marked ? markColour : current ? highlightText : textColour;
            if (colour != penColour) {
                painter.setPen(colour);
                penColour = colour;
            }
            // A text too wide for its cell is clipped to it.
            const QPointF at(column.X + TextIndent, y + textTop);
            if (shown.Width + TextIndent <= column.Width) {
                painter.drawStaticText(at, shown.Glyphs);
            } else {
                painter.save();
                painter.setClipRect(column.X, y, column.Width, rowHeight);
                painter.drawStaticText(at, shown.Glyphs);
                painter.restore();
            }
        }
    }

    // One grid line after each column and each row.
    for (const TColumn& column : columns)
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
                         colours.color(QPalette::Highlight));
        painter.setPen(colours.color(QPalette::HighlightedText));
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
        // Shift with a key that moves keeps the range and extends it; Shift+Tab is a key of its own.
        const bool extends = (event->modifiers() & Qt::ShiftModifier) && *key != TGridKey::Tab
                             && *key != TGridKey::ShiftTab && *key != TGridKey::F2 && *key != TGridKey::Delete;
        if (extends) {
            Model.ExtendKey(*key);
            return;
        }
        if (!Model.PressKey(*key))
            focusNextPrevChild(*key == TGridKey::Tab);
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
    for (const QChar character : text)
        if (IsPrintableLatin1(character.unicode()))
            Model.TypeChar(static_cast<char>(character.unicode()));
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
    // Whole notches only; a fine-grained wheel adds up to one.
    const int lines = QApplication::wheelScrollLines();
    WheelRemainder += event->angleDelta().y();
    HorizontalWheelRemainder += event->angleDelta().x();
    const int down = -WheelRemainder / WheelNotch;
    const int across = -HorizontalWheelRemainder / WheelNotch;
    WheelRemainder += down * WheelNotch;
    HorizontalWheelRemainder += across * WheelNotch;
    TApplication::RunHandler([this, down, across, lines] {
        if (down != 0)
            Model.SetTopRow(Model.TopRow() + down * lines);
        if (across != 0)
            Model.SetLeftCol(Model.LeftCol() + across);
    });
    event->accept();
}
