#include "win32/StringGridWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "grid/DisplayText.h"
#include "grid/GridInput.h"
#include "grid/Latin1Text.h"
#include "win32/Controls.h"
#include "win32/WindowText.h"

namespace {

// Room between a cell's left edge and its text.
constexpr int TextIndent = 2;
// The window's own messages: a new size for the grid, and the EDIT child to follow the editor,
// each once the change notification that asked for it has returned; and assistive technology to
// hear of changes made outside the window's input.
constexpr UINT ApplyViewSizeMessage = WM_USER + 1;
constexpr UINT FollowEditorMessage = WM_USER + 2;
constexpr UINT TellAccessibilityMessage = WM_USER + 3;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

const wchar_t* WideOf(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.data());
}

std::u16string_view Utf16Of(const wchar_t* text, std::size_t length)
{
    return {reinterpret_cast<const char16_t*>(text), length};
}

COLORREF ColourRefOf(const TGridColour& colour)
{
    return RGB(colour.Red, colour.Green, colour.Blue);
}

TGridColour SystemColour(int index)
{
    const COLORREF colour = GetSysColor(index);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

bool KeyHeld(int key)
{
    return GetKeyState(key) < 0;
}

std::optional<TGridKey> GridKeyOf(WPARAM key)
{
    switch (key) {
    case VK_UP: return TGridKey::Up;
    case VK_DOWN: return TGridKey::Down;
    case VK_LEFT: return TGridKey::Left;
    case VK_RIGHT: return TGridKey::Right;
    case VK_PRIOR: return TGridKey::PageUp;
    case VK_NEXT: return TGridKey::PageDown;
    case VK_HOME: return TGridKey::Home;
    case VK_END: return TGridKey::End;
    case VK_TAB: return KeyHeld(VK_SHIFT) ? TGridKey::ShiftTab : TGridKey::Tab;
    case VK_F2: return TGridKey::F2;
    case VK_DELETE: return TGridKey::Delete;
    default: return std::nullopt;
    }
}

// The keys whose character the grid takes although it is a control code. They are taken as
// keys, whatever the modifiers, and their character messages, control codes, are dropped.
std::optional<char> ControlCharOf(WPARAM key)
{
    switch (key) {
    case VK_BACK: return '\b';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return '\x1b';
    default: return std::nullopt;
    }
}

// The input messages that this thread's grid windows are handling, and the grid windows with
// cells to paint once the outermost of them is done.
thread_local int ThreadInputDepth = 0;
thread_local std::vector<TStringGridWindow*> WindowsWithCellsToPaint;

// Counts the input messages being handled.
class TInputScope {
public:
    explicit TInputScope(int& depth) : Depth(depth) { ++Depth; }
    ~TInputScope() { --Depth; }
    TInputScope(const TInputScope&) = delete;
    TInputScope& operator=(const TInputScope&) = delete;

private:
    int& Depth;
};

// Fills a rectangle in the DC's background colour, the cheapest fill GDI has.
void Fill(HDC dc, int x, int y, int width, int height)
{
    const RECT rect{x, y, x + width, y + height};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

} // namespace

// The DC's text and background colours, changed only where they differ.
class TStringGridWindow::TInks {
public:
    explicit TInks(HDC dc) : Dc(dc) {}
    void Background(const TGridColour& colour)
    {
        const COLORREF wanted = ColourRefOf(colour);
        if (wanted != BackgroundShown)
            SetBkColor(Dc, BackgroundShown = wanted);
    }
    void Text(const TGridColour& colour)
    {
        const COLORREF wanted = ColourRefOf(colour);
        if (wanted != TextShown)
            SetTextColor(Dc, TextShown = wanted);
    }

private:
    HDC Dc;
    COLORREF BackgroundShown = CLR_INVALID;
    COLORREF TextShown = CLR_INVALID;
};

TStringGridWindow::TStringGridWindow(TStringGrid& grid, HWND parent, const RECT& bounds, THandlerFailures& failures,
                                     int controlId)
    : Model(grid), Failures(failures), Accessibility(*this, TellAccessibilityMessage)
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &WindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    // The grid's metrics, its font and its place at the parent's DPI.
    const int dpi = WindowDpi(parent);
    Model.SetPixelsPerInch(dpi);
    Font = CreateGridFont(dpi);
    MeasureText();

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const int left = ScaledLength(bounds.left, dpi);
    const int top = ScaledLength(bounds.top, dpi);
    Window = CreateWindowExW(0, ClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, left, top,
                             ScaledLength(bounds.right, dpi) - left, ScaledLength(bounds.bottom, dpi) - top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), instance, this);
    if (Window == nullptr) {
        DeleteObject(Font);
        throw std::runtime_error("The grid's window could not be created");
    }
    // Placed again by ScaleChildren at another DPI.
    PlaceAtLayout(Window, bounds);
    // The editor keeps the selection shown while the focus is away, as the grid's editor does.
    Editor = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_NOHIDESEL, 0, 0, 0, 0,
                             Window, nullptr, instance, nullptr);
    SendMessageW(Editor, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    // The text one pixel inside the frame, where the grid draws a cell's text.
    SendMessageW(Editor, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(TextIndent - 1, 0));
    // The EDIT child's messages come here first.
    EditorSubclass.Attach(Editor, [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NCDESTROY)
            Editor = nullptr;
        if (message == WM_NCDESTROY || Window == nullptr)
            return EditorSubclass.CallOwn(message, wParam, lParam);
        return HandleEditorMessage(message, wParam, lParam);
    });

    Model.OnChanged = [this](TStringGrid&, const TGridChange& change) { GridChanged(change); };
    RECT client{};
    GetClientRect(Window, &client);
    ClientWidth = client.right;
    ClientHeight = client.bottom;
    Failures.Run([this] { ApplyViewSize(); });
}

HFONT TStringGridWindow::CreateGridFont(int dpi)
{
    // The window's grid font at `dpi`; the system's font mapper finds the nearest fixed-pitch
    // face where it is missing.
    return MakeFont(Form1Layout().GridFont, dpi);
}

void TStringGridWindow::MeasureText()
{
    if (HDC screen = GetDC(nullptr)) {
        const HGDIOBJ before = SelectObject(screen, Font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(screen, &metrics);
        TextTop = (Model.RowHeight() - metrics.tmHeight) / 2;
        SelectObject(screen, before);
        ReleaseDC(nullptr, screen);
    }
}

void TStringGridWindow::SetDpi(int dpi)
{
    const HFONT scaled = CreateGridFont(dpi);
    if (scaled == nullptr)
        throw std::runtime_error("The grid's font could not be made");
    if (Editor != nullptr)
        SendMessageW(Editor, WM_SETFONT, reinterpret_cast<WPARAM>(scaled), FALSE);
    DeleteObject(std::exchange(Font, scaled));
    Model.SetPixelsPerInch(dpi);
    MeasureText();
    EditorPlace = {};
    Failures.Run([this] { ApplyViewSize(); });
    Mark(Repaint.ViewChanged());
}

TStringGridWindow::~TStringGridWindow()
{
    Model.OnChanged = nullptr;
    std::erase(WindowsWithCellsToPaint, this);
    if (Window != nullptr)
        DestroyWindow(Window);
    DeleteObject(Font);
}

void TStringGridWindow::SetScrollBars(TScrollStyle style)
{
    Style = style;
    if (!HasVerticalScrollBar(style))
        ShowScrollBar(Window, SB_VERT, FALSE);
    if (!HasHorizontalScrollBar(style))
        ShowScrollBar(Window, SB_HORZ, FALSE);
    VerticalShown.reset();
    HorizontalShown.reset();
    Failures.Run([this] { ApplyViewSize(); });
}

void TStringGridWindow::SetShade(TGridShade shade)
{
    if (shade == Shading)
        return;
    Shading = shade;
    Mark(Repaint.ViewChanged());
}

// ---- Following the grid -------------------------------------------------------------------------

void TStringGridWindow::GridChanged(const TGridChange& change)
{
    if (Window == nullptr)
        return;
    Accessibility.Note(change, ThreadInputDepth > 0);
    if (OnGridChanged)
        OnGridChanged();
    if (!UnderEditor(change))
        Mark(Repaint.Changed(Model, change, ClientWidth, ClientHeight));
    if (Model.EditorOpen() || EditorShown)
        AskToFollowEditor();
    if (change == TGridChange::Content)
        return;
    InGridChange = true;
    FollowGrid();
    InGridChange = false;
}

bool TStringGridWindow::UnderEditor(const TGridChange& change) const
{
    const TInplaceEditor& editor = Model.Editor();
    return EditorShown && editor.Open && change == TGridChange::Content && change.Cell
           && *change.Cell == TGridCell{editor.Col, editor.Row};
}

void TStringGridWindow::Mark(const TGridRepaint::TAction& action)
{
    if (action.Mark == TGridRepaint::TMark::View) {
        InvalidateRect(Window, nullptr, FALSE);
        UpdatePending = true;
        CellsToPaint.clear();
    } else if (action.Mark == TGridRepaint::TMark::Cell) {
        const RECT area{action.Area.X, action.Area.Y, action.Area.X + action.Area.Width,
                        action.Area.Y + action.Area.Height};
        // While an input message is handled, the cells it changes are painted at its end, at
        // once: an update region and its paint message would cost several calls to the
        // system's server for each window.
        if (ThreadInputDepth == 0 || CellsToPaint.size() == MostCellsToPaint) {
            InvalidateRect(Window, &area, FALSE);
            UpdatePending = true;
            return;
        }
        if (std::any_of(CellsToPaint.begin(), CellsToPaint.end(), [&](const RECT& waiting) {
                RECT both{};
                UnionRect(&both, &waiting, &area);
                return EqualRect(&both, &waiting) != FALSE;
            }))
            return;
        if (CellsToPaint.empty())
            WindowsWithCellsToPaint.push_back(this);
        CellsToPaint.push_back(area);
    }
}

void TStringGridWindow::PaintWaitingCells()
{
    const std::vector<TStringGridWindow*> windows = std::exchange(WindowsWithCellsToPaint, {});
    for (TStringGridWindow* window : windows) {
        const std::vector<RECT> cells = std::exchange(window->CellsToPaint, {});
        if (window->Window == nullptr || cells.empty() || !IsWindowVisible(window->Window))
            continue;
        const HDC dc = GetDC(window->Window);
        if (dc == nullptr) {
            for (const RECT& cell : cells)
                InvalidateRect(window->Window, &cell, FALSE);
            window->UpdatePending = true;
            continue;
        }
        // A paint draws some lines across the view; in a paint message the update region clips
        // them, and here the cells' own region does.
        const HRGN clip = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& cell : cells) {
            const HRGN one = CreateRectRgnIndirect(&cell);
            CombineRgn(clip, clip, one, RGN_OR);
            DeleteObject(one);
        }
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
        window->Failures.Run([&] { window->Paint(dc, cells); });
        ReleaseDC(window->Window, dc);
        // With nothing left for a paint message, all that was marked is painted.
        if (!window->UpdatePending)
            window->Repaint.Painted();
    }
}

// The focus changes only the colours of the current cell.
void TStringGridWindow::MarkCurrentCell()
{
    Mark(Repaint.CellChanged(Model, {Model.Col(), Model.Row()}, ClientWidth, ClientHeight));
}

void TStringGridWindow::FollowGrid()
{
    if (HasVerticalScrollBar(Style))
        FollowWithBar(SB_VERT, VerticalScrollRange(Model), VerticalShown);
    if (HasHorizontalScrollBar(Style))
        FollowWithBar(SB_HORZ, HorizontalScrollRange(Model, ClientWidth), HorizontalShown);
}

void TStringGridWindow::FollowWithBar(int bar, const TGridScrollRange& range, std::optional<TGridScrollRange>& shown)
{
    if (shown == range)
        return;
    shown = range;
    // A bar's positions run up to its maximum less its page, and it hides while it has nothing
    // to scroll: as the range's maximum, reached at the last page.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = range.Minimum;
    info.nMax = range.Maximum + range.Page - 1;
    info.nPage = static_cast<UINT>(range.Page);
    info.nPos = range.Value;
    // A bar that shows or hides resizes the window from inside this call.
    SetScrollInfo(Window, bar, &info, TRUE);
}

void TStringGridWindow::ApplyViewSize()
{
    ViewSizePending = false;
    FitGridToView(Model, ClientWidth, ClientHeight);
    FollowGrid();
    FollowEditor();
}

void TStringGridWindow::AskToFollowEditor()
{
    if (EditorFollowPending)
        return;
    EditorFollowPending = true;
    // An input message follows the editor itself once it is handled.
    if (InInput == 0)
        PostMessageW(Window, FollowEditorMessage, 0, 0);
}

// Only the part of the text that differs is replaced, in place: a whole new text would move the
// caret and mark the child for repainting several times, each a call to the system's server.
void TStringGridWindow::ReplaceEditorText(const std::wstring& text)
{
    const std::size_t shorter = std::min(text.size(), EditorText.size());
    std::size_t same = 0;
    while (same < shorter && text[same] == EditorText[same])
        ++same;
    std::size_t sameAtEnd = 0;
    while (sameAtEnd < shorter - same && text[text.size() - 1 - sameAtEnd] == EditorText[EditorText.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const auto replacedEnd = static_cast<LPARAM>(EditorText.size() - sameAtEnd);
    if (EditorSelectionStart != same || EditorSelectionEnd != replacedEnd)
        SendMessageW(Editor, EM_SETSEL, same, replacedEnd);
    const std::wstring replacement = text.substr(same, text.size() - sameAtEnd - same);
    SendMessageW(Editor, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(replacement.c_str()));
    EditorText = text;
    // The caret stands after the replacement, with nothing selected.
    EditorSelectionStart = same + replacement.size();
    EditorSelectionEnd = static_cast<LPARAM>(EditorSelectionStart);
}

void TStringGridWindow::FollowEditor()
{
    EditorFollowPending = false;
    if (Editor == nullptr)
        return;
    const TInplaceEditor& editor = Model.Editor();
    std::optional<TGridRect> cell;
    if (editor.Open)
        cell = Model.CellRect(editor.Col, editor.Row);
    const bool inView = cell && cell->Y + cell->Height > 0 && cell->Y < ClientHeight && cell->X < ClientWidth;
    if (!inView) {
        if (EditorShown) {
            EditorShown = false;
            if (FocusOn == TFocusOn::Editor)
                SetFocus(Window);
            ShowWindow(Editor, SW_HIDE);
        }
        return;
    }
    // Placed over its cell before its text changes: an EDIT that takes a text while it is
    // narrower (unmade, of no size, when the editor first opens) scrolls the text to keep the
    // caret in view, and keeps that scroll once it is wide enough, which would hide the text's
    // first characters.
    if (!EditorShown || !(*cell == EditorPlace)) {
        EditorPlace = *cell;
        SetWindowPos(Editor, HWND_TOP, cell->X, cell->Y, cell->Width, cell->Height,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    const TDisplayText shown = GridDisplayText(editor.Text());
    const std::wstring text(WideOf(shown.Text), shown.Text.size());
    const auto start = static_cast<WPARAM>(std::min(editor.SelStart(), text.size()));
    const auto end = static_cast<LPARAM>(std::min(editor.SelStart() + editor.SelLength(), text.size()));
    if (text != EditorText)
        ReplaceEditorText(text);
    if (shown.Marked != EditorMarked) {
        EditorMarked = shown.Marked;
        InvalidateRect(Editor, nullptr, TRUE);
    }
    if (start != EditorSelectionStart || end != EditorSelectionEnd) {
        EditorSelectionStart = start;
        EditorSelectionEnd = end;
        SendMessageW(Editor, EM_SETSEL, start, end);
    }
    EditorShown = true;
    if (FocusOn == TFocusOn::Grid)
        SetFocus(Editor);
}

// ---- Drawing ------------------------------------------------------------------------------------

TGridFocus TStringGridWindow::Focus() const
{
    return FocusOn == TFocusOn::Elsewhere ? TGridFocus::Away : TGridFocus::Held;
}

TGridColours TStringGridWindow::Colours() const
{
    return GridColours({SystemColour(COLOR_WINDOW), SystemColour(COLOR_WINDOWTEXT), SystemColour(COLOR_BTNFACE),
                        SystemColour(COLOR_BTNSHADOW), SystemColour(COLOR_HIGHLIGHT),
                        SystemColour(COLOR_HIGHLIGHTTEXT), SystemColour(COLOR_BTNFACE)},
                       Focus(), Shading);
}

void TStringGridWindow::Paint(HDC dc, std::span<const RECT> areas)
{
    const TGridColours colours = Colours();
    const HGDIOBJ fontBefore = SelectObject(dc, Font);
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TInks inks(dc);
    for (const RECT& area : areas)
        PaintArea(dc, area, colours, inks);
    SelectObject(dc, fontBefore);
}

void TStringGridWindow::PaintArea(HDC dc, const RECT& area, const TGridColours& colours, TInks& inks)
{
    const int rowHeight = Model.RowHeight();
    const int pitch = rowHeight + TStringGrid::GridLineWidth;
    const int top = Model.TopRow();
    const TGridPaintArea paint = GridPaintArea(
        Model, ClientWidth, {area.left, area.top, area.right - area.left, area.bottom - area.top});
    int bottom = area.top;
    if (paint.FirstRow <= paint.LastRow) {
        const TInplaceEditor& editor = Model.Editor();
        const int firstY = (paint.FirstRow - top) * pitch;
        bottom = (paint.LastRow - top + 1) * pitch;
        // Each cell is filled with its text in one call, so every pixel is painted once.
        for (int row = paint.FirstRow; row <= paint.LastRow; ++row) {
            const int y = (row - top) * pitch;
            for (const TColumnInView& column : paint.Columns) {
                const RECT cell{column.X, y, column.X + column.Width, y + rowHeight};
                const bool underEditor = editor.Open && row == editor.Row && column.Col == editor.Col;
                const std::string& text = Model.Cell(column.Col, row);
                if (underEditor || text.empty()) {
                    const TCellLook look = GridCellLook(Model, column.Col, row, false);
                    inks.Background(underEditor ? colours.Base : colours.Of(look.Fill));
                    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &cell, nullptr, 0, nullptr);
                    continue;
                }
                const TDisplayText shown = GridDisplayText(text);
                const TCellLook look = GridCellLook(Model, column.Col, row, shown.Marked);
                inks.Background(colours.Of(look.Fill));
                inks.Text(colours.Of(look.Ink));
                // A text too wide for its cell is clipped to it.
                ExtTextOutW(dc, column.X + TextIndent, y + TextTop, ETO_OPAQUE | ETO_CLIPPED, &cell, WideOf(shown.Text),
                            static_cast<UINT>(shown.Text.size()), nullptr);
            }
        }
        // One grid line after each column and each row.
        inks.Background(colours.Line);
        for (const TColumnInView& column : paint.Columns)
            Fill(dc, column.X + column.Width, firstY, TStringGrid::GridLineWidth, bottom - firstY);
        for (int row = paint.FirstRow; row <= paint.LastRow; ++row)
            Fill(dc, 0, (row - top) * pitch + rowHeight, paint.Right, TStringGrid::GridLineWidth);
    }
    // The rest of the area, right of the last column and below the last row.
    inks.Background(colours.Base);
    if (area.right > paint.Right)
        Fill(dc, std::max<int>(area.left, paint.Right), area.top, area.right - std::max<int>(area.left, paint.Right),
             area.bottom - area.top);
    if (area.bottom > bottom)
        Fill(dc, area.left, bottom, std::min<int>(area.right, paint.Right) - area.left, area.bottom - bottom);
}

// ---- Input --------------------------------------------------------------------------------------

bool TStringGridWindow::RouteKey(WPARAM key)
{
    if (const auto gridKey = GridKeyOf(key)) {
        MoveFocus(PressGridKey(Model, *gridKey, KeyHeld(VK_SHIFT) ? TShiftKey::Held : TShiftKey::Released));
        return true;
    }
    if (const auto control = ControlCharOf(key)) {
        Model.TypeChar(*control);
        return true;
    }
    const bool paste = (key == 'V' && KeyHeld(VK_CONTROL) && !KeyHeld(VK_MENU))
                       || (key == VK_INSERT && KeyHeld(VK_SHIFT) && !KeyHeld(VK_CONTROL));
    if (paste) {
        // The open editor takes the paste; a closed one leaves it to the window's paste of bytes.
        if (Model.EditorOpen() || !OnPasteKey)
            PasteClipboard();
        else
            OnPasteKey();
        return true;
    }
    const bool copy = (key == 'C' || key == VK_INSERT) && KeyHeld(VK_CONTROL) && !KeyHeld(VK_MENU)
                      && !KeyHeld(VK_SHIFT);
    if (copy && OnCopyKey) {
        OnCopyKey();
        return true;
    }
    return false;
}

void TStringGridWindow::RouteChar(WPARAM unit)
{
    const auto typed = static_cast<wchar_t>(unit);
    TypeGridText(Model, Utf16Of(&typed, 1));
}

void TStringGridWindow::PasteClipboard()
{
    if (!Model.EditorOpen())
        return;
    const std::wstring text = ClipboardText(Window);
    Model.Paste(Latin1FromUtf16(Utf16Of(text.data(), text.size())));
}

void TStringGridWindow::MoveFocus(TKeyOutcome outcome)
{
    if (outcome == TKeyOutcome::Taken)
        return;
    const HWND next = GetNextDlgTabItem(GetAncestor(Window, GA_ROOT), Window, outcome == TKeyOutcome::FocusPrevious);
    if (next != nullptr && next != Window)
        SetFocus(next);
}

void TStringGridWindow::Press(LPARAM at, WPARAM keys)
{
    if (const auto cell = Model.CellAt(GET_X_LPARAM(at), GET_Y_LPARAM(at))) {
        if (keys & MK_SHIFT)
            Model.ExtendTo(cell->Col, cell->Row);
        else
            Model.ClickCell(cell->Col, cell->Row);
    }
}

void TStringGridWindow::PressRight(LPARAM at)
{
    if (const auto cell = Model.CellAt(GET_X_LPARAM(at), GET_Y_LPARAM(at)))
        Model.RightClickCell(cell->Col, cell->Row);
}

// A drag with the left button held extends the grid's range to the cell under the pointer.
void TStringGridWindow::Drag(LPARAM at, WPARAM keys)
{
    if (!(keys & MK_LBUTTON) || GetCapture() != Window)
        return;
    const auto cell = Model.CellAt(GET_X_LPARAM(at), GET_Y_LPARAM(at));
    if (cell && !(cell->Col == Model.Col() && cell->Row == Model.Row()))
        Model.ExtendTo(cell->Col, cell->Row);
}

void TStringGridWindow::Scroll(int bar, WPARAM request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(Window, bar, &info);
    const bool vertical = bar == SB_VERT;
    const int position = vertical ? Model.TopRow() : Model.LeftCol();
    const int page = vertical ? Model.VisibleRowCount() : 1;
    int target = position;
    switch (LOWORD(request)) {
    case SB_LINEUP: target = position - 1; break;
    case SB_LINEDOWN: target = position + 1; break;
    case SB_PAGEUP: target = position - page; break;
    case SB_PAGEDOWN: target = position + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The message carries 16 bits of the position; the bar's own track position has them all.
        target = (info.nTrackPos & 0xFFFF) == HIWORD(request) ? info.nTrackPos : HIWORD(request);
        break;
    case SB_TOP: target = info.nMin; break;
    case SB_BOTTOM: target = info.nMax; break;
    default: return;
    }
    if (vertical)
        Model.SetTopRow(target);
    else
        Model.SetLeftCol(target);
}

// ---- Messages -----------------------------------------------------------------------------------

LRESULT CALLBACK TStringGridWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<TStringGridWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->Window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<TStringGridWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->Window = nullptr;
        self->Editor = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT TStringGridWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every call into the grid from a message runs as a handler: the grid's events reach the
    // window's handlers, whose failures go to the failure display. The EDIT child follows the
    // editor once the input is done.
    const auto handle = [this](auto&& handler) {
        {
            const TInputScope threadInput(ThreadInputDepth);
            Failures.Run([&] {
                const TInputScope input(InInput);
                handler();
            });
            Failures.Run([this] { FollowEditor(); });
        }
        if (ThreadInputDepth == 0) {
            PaintWaitingCells();
            Failures.Run([] { TGridWindowAccessibility::TellWaiting(); });
        }
    };
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(Window, &paint);
        Repaint.Painted();
        UpdatePending = false;
        Failures.Run([&] { Paint(dc, {&paint.rcPaint, 1}); });
        EndPaint(Window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT: {
        const RECT client{0, 0, ClientWidth, ClientHeight};
        Failures.Run([&] { Paint(reinterpret_cast<HDC>(wParam), {&client, 1}); });
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // every paint fills all it repaints
    case WM_SIZE:
        ClientWidth = LOWORD(lParam);
        ClientHeight = HIWORD(lParam);
        // A scroll bar that the grid's change showed or hid resizes the window from inside the
        // change notification; the grid hears of the new size once that has returned.
        if (!InGridChange) {
            Failures.Run([this] { ApplyViewSize(); });
        } else if (!ViewSizePending) {
            ViewSizePending = true;
            PostMessageW(Window, ApplyViewSizeMessage, 0, 0);
        }
        return 0;
    case ApplyViewSizeMessage:
        Failures.Run([this] { ApplyViewSize(); });
        return 0;
    case FollowEditorMessage:
        if (EditorFollowPending)
            Failures.Run([this] { FollowEditor(); });
        return 0;
    case TellAccessibilityMessage:
        Failures.Run([this] { Accessibility.Tell(); });
        return 0;
    case WM_GETOBJECT:
        // The lParam is a 32-bit object id, which 64-bit Windows may extend with its sign.
        if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT))
            return Accessibility.Answer(wParam);
        return DefWindowProcW(Window, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Tab, Enter and Escape too: the grid decides what they do.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        bool routed = false;
        handle([&] { routed = RouteKey(wParam); });
        return routed ? 0 : DefWindowProcW(Window, message, wParam, lParam);
    }
    case WM_CHAR:
        handle([&] { RouteChar(wParam); });
        return 0;
    case WM_LBUTTONDOWN:
        if (Focus() == TGridFocus::Away)
            SetFocus(Window);
        SetCapture(Window);
        handle([&] { Press(lParam, wParam); });
        return 0;
    case WM_MOUSEMOVE:
        handle([&] { Drag(lParam, wParam); });
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == Window)
            ReleaseCapture();
        return 0;
    case WM_RBUTTONDOWN:
        // As the other window's grid: a right click outside the range moves the cursor to the
        // cell first, so that the context menu, which the button's release opens, acts on it.
        if (Focus() == TGridFocus::Away)
            SetFocus(Window);
        handle([&] { PressRight(lParam); });
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int turn = GET_WHEEL_DELTA_WPARAM(wParam);
        handle([&] {
            const int linesPerNotch = lines == WHEEL_PAGESCROLL ? Model.VisibleRowCount() : static_cast<int>(lines);
            // Windows counts a tilt to the right as positive.
            if (message == WM_MOUSEWHEEL)
                Wheel.Turn(Model, turn, 0, linesPerNotch);
            else
                Wheel.Turn(Model, 0, -turn, linesPerNotch);
        });
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        handle([&] { Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam); });
        return 0;
    case WM_SETFOCUS:
        if (FocusOn == TFocusOn::Elsewhere)
            MarkCurrentCell();
        FocusOn = TFocusOn::Grid;
        // The open editor takes the focus that comes to the grid.
        if (EditorShown)
            SetFocus(Editor);
        else
            Accessibility.FocusCame(ThreadInputDepth > 0);
        return 0;
    case WM_KILLFOCUS:
        FocusOn = reinterpret_cast<HWND>(wParam) == Editor ? TFocusOn::Editor : TFocusOn::Elsewhere;
        if (FocusOn == TFocusOn::Elsewhere)
            MarkCurrentCell();
        return 0;
    case WM_CTLCOLOREDIT: {
        const TGridColours colours = Colours();
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, ColourRefOf(EditorMarked ? colours.Mark : colours.Text));
        SetBkColor(dc, ColourRefOf(colours.Base));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        Mark(Repaint.ViewChanged());
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(Font);
    default:
        return DefWindowProcW(Window, message, wParam, lParam);
    }
}

// The EDIT child changes nothing itself: keys and characters go to the grid, and what would
// change its text another way (a paste, cut, undo, the mouse's selection) goes to the grid or
// nowhere.
LRESULT TStringGridWindow::HandleEditorMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return SendMessageW(Window, message, wParam, lParam);
    case WM_IME_CHAR:
        return SendMessageW(Window, WM_CHAR, wParam, lParam);
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        // The system's own handling, which sends the composed characters as WM_IME_CHAR, rather
        // than the EDIT control's, which would put them into its text.
        return DefWindowProcW(Editor, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PASTE:
        Failures.Run([this] {
            PasteClipboard();
            FollowEditor();
        });
        return 0;
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(Editor);
        return 0;
    case WM_SETFOCUS:
        FocusOn = TFocusOn::Editor;
        break;
    case WM_KILLFOCUS:
        FocusOn = reinterpret_cast<HWND>(wParam) == Window ? TFocusOn::Grid : TFocusOn::Elsewhere;
        if (FocusOn == TFocusOn::Elsewhere)
            MarkCurrentCell();
        break;
    case WM_CONTEXTMENU:
        // The grid's parent offers its own menu; the EDIT child's would edit behind the grid.
        return DefWindowProcW(Editor, message, wParam, lParam);
    default:
        break;
    }
    return EditorSubclass.CallOwn(message, wParam, lParam);
}
