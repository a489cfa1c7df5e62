#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "grid/GridInput.h"
#include "grid/GridPaint.h"
#include "grid/GridRepaint.h"
#include "grid/GridScrolling.h"
#include "form/ErrorQueue.h"
#include "grid/StringGrid.h"
#include "win32/Controls.h"
#include "win32/StringGridAccessible.h"

// The Win32 view of one string grid: a window class of our own that paints the rows in view
// with GDI and turns keys, characters, clicks, the wheel, the scroll bars and its own size into
// the grid's calls, and nothing more. The cursor, the range, the editor and the scrolling all
// live in the grid, and what a view shows, which keys extend the range and how the wheel counts
// are the rules in grid/ that the Qt view follows too, so the two views behave alike.
//
// It repaints only what changed: the cell that a change names, the whole view after a change of
// layout, a fill or a burst of many cells. The grid's open in-place editor shows as an EDIT
// child over its cell. The child only shows the editor's text, selection and caret, and hands
// every key and character it gets to this window, so the grid's editor and its mask decide what
// a key does.
// Assistive technology sees it as a table (see StringGridAccessible.h).
class TStringGridWindow {
public:
    // A child window of `parent` at `bounds` in the parent's client area. It takes the grid's
    // change notification (OnChanged) for its lifetime. Every way from its messages into the
    // grid runs through `failures`, the error display of the window that it stands in: no
    // exception may unwind through the system's frames between the message loop and a window
    // procedure, so a failure is taken there and shown once the outermost handler has ended.
    // The display must outlive the grid's window.
    TStringGridWindow(TStringGrid& grid, HWND parent, const RECT& bounds, THandlerFailures& failures,
                      int controlId = 0);
    ~TStringGridWindow();
    TStringGridWindow(const TStringGridWindow&) = delete;
    TStringGridWindow& operator=(const TStringGridWindow&) = delete;

    HWND Handle() const { return Window; }
    // The EDIT child that shows the open editor; hidden while the editor is closed or its cell
    // is out of view.
    HWND EditorHandle() const { return Editor; }
    TStringGrid& Grid() const { return Model; }

    // Its font, and the grid's metrics (TStringGrid::SetPixelsPerInch), at another DPI; its place
    // follows with the other controls' (ScaleChildren).
    void SetDpi(int dpi);

    TScrollStyle ScrollBars() const { return Style; }
    void SetScrollBars(TScrollStyle style);

    // Drawn as usual or dimmed (grid/GridPaint's colours for a block that the grid no longer
    // stands for).
    TGridShade Shade() const { return Shading; }
    void SetShade(TGridShade shade);

    // Whether the keyboard focus is in the grid or its editor, as the focus messages told.
    TGridFocus Focus() const;
    // The rows from the top that label the columns (the offsets of the Hex Edit tab): assistive
    // technology hears of them as column headers, and of the fixed columns as row headers.
    int HeaderRows() const { return HeadingRows; }
    void SetHeaderRows(int rows) { HeadingRows = std::max(0, rows); }

    // The copy key (Ctrl+C, Ctrl+Insert) in the grid or its editor; what it copies is the
    // window's to say.
    std::function<void()> OnCopyKey;
    // The paste key (Ctrl+V, Shift+Insert) while the grid's editor is closed (the open editor
    // pastes into itself); what it pastes is the window's to say.
    std::function<void()> OnPasteKey;
    // After every change of the grid, inside its change notification: the handler must neither
    // call the grid nor throw, and only queues its work (the window's reading of the byte at the
    // cursor).
    std::function<void()> OnGridChanged;

    static constexpr const wchar_t* ClassName = L"LptStringGridWindow";

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleEditorMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void GridChanged(const TGridChange& change);
    void Mark(const TGridRepaint::TAction& action);
    void MarkCurrentCell();
    // Paints the cells that the input just handled has changed, in every grid window of the
    // thread.
    static void PaintWaitingCells();
    // Brings the scroll bars to the grid's top row, left column and ranges.
    void FollowGrid();
    void FollowWithBar(int bar, const TGridScrollRange& range, std::optional<TGridScrollRange>& shown);
    // Tells the grid the rows the window shows and keeps its left column within the width.
    void ApplyViewSize();
    // Shows the EDIT child as the grid's editor is: where, with what text and selection, and with
    // the focus where the focus is in this window.
    void FollowEditor();
    void AskToFollowEditor();
    void ReplaceEditorText(const std::wstring& text);
    // Whether a change of this cell shows only in the EDIT child, which covers it.
    bool UnderEditor(const TGridChange& change) const;

    // The grid's font at `dpi`, and where its texts stand in their rows.
    static HFONT CreateGridFont(int dpi);
    void MeasureText();

    TGridColours Colours() const;
    // Paints the areas, which a clipping region of the DC bounds.
    void Paint(HDC dc, std::span<const RECT> areas);
    class TInks;
    void PaintArea(HDC dc, const RECT& area, const TGridColours& colours, TInks& inks);

    bool RouteKey(WPARAM key);
    void RouteChar(WPARAM unit);
    void PasteClipboard();
    void MoveFocus(TKeyOutcome outcome);
    void Press(LPARAM at, WPARAM keys);
    void PressRight(LPARAM at);
    void Drag(LPARAM at, WPARAM keys);
    void Scroll(int bar, WPARAM request);

    TStringGrid& Model;
    THandlerFailures& Failures;
    HWND Window = nullptr;
    HWND Editor = nullptr;
    // The EDIT child's messages, to HandleEditorMessage and on to the control's own procedure.
    TControlSubclass EditorSubclass;
    HFONT Font = nullptr;
    // The cell texts' top within their rows.
    int TextTop = 0;
    TScrollStyle Style = TScrollStyle::ssBoth;
    TGridShade Shading = TGridShade::Normal;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TGridRepaint Repaint;
    // The cells to paint once the input being handled is done; past this many, the window's
    // update region takes them.
    static constexpr std::size_t MostCellsToPaint = 8;
    std::vector<RECT> CellsToPaint;
    // Something is marked in the window's update region, for its next paint message.
    bool UpdatePending = false;
    TGridWheel Wheel;
    // The ranges the scroll bars were last given.
    std::optional<TGridScrollRange> VerticalShown;
    std::optional<TGridScrollRange> HorizontalShown;
    // Inside a change notification the grid must not be called; a new size then waits.
    bool InGridChange = false;
    bool ViewSizePending = false;
    // A change of the grid has asked the EDIT child to follow the editor, and it has not yet.
    bool EditorFollowPending = false;
    // Where the keyboard focus is, as the focus messages told: asking the system costs a call to
    // it (under Wine, one to its server) every time.
    enum class TFocusOn { Elsewhere, Grid, Editor };
    TFocusOn FocusOn = TFocusOn::Elsewhere;
    // Set while an input message is handled, which follows the editor once it is done.
    int InInput = 0;
    // What the EDIT child shows, so that only what changes is sent to it.
    bool EditorShown = false;
    TGridRect EditorPlace;
    std::wstring EditorText;
    bool EditorMarked = false;
    WPARAM EditorSelectionStart = 0;
    LPARAM EditorSelectionEnd = 0;
    int HeadingRows = 0;
    // What assistive technology finds of the window, and the events it is told.
    TGridWindowAccessibility Accessibility;
};
