#pragma once

#include <QAbstractScrollArea>
#include <QStaticText>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

#include "grid/GridPaint.h"
#include "grid/GridRepaint.h"
#include "grid/GridScrolling.h"
#include "grid/StringGrid.h"

// The Qt view of one string grid. It paints the rows in view and turns keys, clicks, the wheel,
// the scroll bars and its own height into the grid's calls, and nothing more: the cursor, the
// editor and the scrolling all live in the grid, so every behaviour is the grid's and is tested
// there. It repaints after every change of the grid, whoever made it, once per burst.
//
// It repaints only what changed: the cell that a change names (a text, the editor, the old and
// the new cursor), and the whole view after a change of layout, a burst of many cells or a fill.
// Assistive technology sees it as a table (see StringGridAccessible.h).
class TStringGridView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The view takes the grid's change notification (OnChanged) for its lifetime.
    TStringGridView(TStringGrid& grid, QWidget* parent = nullptr);
    ~TStringGridView() override;

    TStringGrid& Grid() const { return Model; }

    TScrollStyle ScrollBars() const { return Style; }
    void SetScrollBars(TScrollStyle style);

    TGridShade Shade() const { return Shading; }
    void SetShade(TGridShade shade);

    // The text drawn for a cell's 8-bit text, as every view draws it (GridDisplayText, see
    // grid/DisplayText.h); `marked` tells that the text holds a mark.
    static QString DisplayText(std::string_view text, bool& marked);
    // The same, for whom the mark does not matter.
    static QString DisplayText(std::string_view text);

    // The rows from the top that label the columns (the offsets of the Hex Edit tab): assistive
    // technology hears of them as column headers, and of the fixed columns as row headers.
    int HeaderRows() const { return HeadingRows; }
    void SetHeaderRows(int rows);

signals:
    // The grid changed (a cell's text, the cursor, the editor, the layout): for whom shows what
    // the grid's cursor stands on. Emitted inside the grid's change notification, so that a
    // receiver must neither call the grid nor throw; it queues its work.
    void GridChangedSignal();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The left button clicks a cell; the right one, which opens the context menu next, moves the
    // cursor to a cell outside the range first (TStringGrid::RightClickCell).
    void mousePressEvent(QMouseEvent* event) override;
    // A drag with the left button held extends the grid's range to the cell under the pointer.
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The grid does the scrolling: the view only repaints from its top row.
    void scrollContentsBy(int dx, int dy) override;

private:
    void GridChanged(const TGridChange& change);
    // Marks the whole view, or one cell of it, for the next paint.
    void UpdateAll();
    void UpdateCell(TGridCell cell);
    void Mark(const TGridRepaint::TAction& action);
    // Tells assistive technology, once the burst of changes is over, where the cursor went.
    void TellAccessibility();
    // Draws the rows that `area` touches.
    void Paint(const QRect& area);
    // Brings the scroll bars to the grid's top row, left column and ranges.
    void FollowGrid();
    // Tells the grid the rows the view shows and keeps its left column within the width.
    void ApplyViewSize();
    void RouteKey(QKeyEvent* event);
    void PasteClipboard();

    // A cell text as drawn: its glyphs laid out once, whether it holds a mark, its width.
    struct TShownText {
        QStaticText Glyphs;
        bool Marked = false;
        int Width = 0;
    };
    const TShownText& Shown(const std::string& text);
    static constexpr std::size_t MaxShownTexts = 4096;

    TStringGrid& Model;
    TScrollStyle Style = TScrollStyle::ssBoth;
    TGridShade Shading = TGridShade::Normal;
    int HeadingRows = 0;
    // What is marked for the next paint.
    TGridRepaint Repaint;
    // The cursor and the row count that assistive technology last heard of, and whether a
    // notice to it is on its way.
    TGridCell ToldCursor;
    int ToldRowCount = 0;
    bool AccessibilityPending = false;
    // Inside a change notification the grid must not be called; a resize then waits.
    bool InGridChange = false;
    bool ViewSizePending = false;
    // Set while the view moves the scroll bars itself, so that they do not move the grid back.
    bool FollowingGrid = false;
    TGridWheel Wheel;
    std::unordered_map<std::string, TShownText> ShownTexts;
};
