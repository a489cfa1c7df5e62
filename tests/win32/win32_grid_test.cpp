// The messages that a user's keys, characters, clicks, the wheel and the scroll bars produce
// reach the grid behind a Win32 grid window, and the window shows what the grid holds: its EDIT
// child as the grid's editor, the cells that a change names marked for repainting, and a paint
// with the cursor's highlight and the dimmed marks; and assistive technology finds the grid
// through the system as a screen reader does, and hears of its changes. The grid's own
// behaviour, and the rules that both views share, are tested without a window.

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "form/HexEditState.h"
#include "grid/GridPaint.h"
#include "support/HexShapedGrid.h"
#include "support/TopWindow.h"
#include "support/WindowPixels.h"
#include "win32/ComApartment.h"
#include "win32/Latin1.h"
#include "win32/StringGridWindow.h"
#include "form/ErrorQueue.h"

namespace {

constexpr int Pitch = 17;

// Delivers queued messages (the window's own deferred ones among them) and paints.
void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Holds a key down for the keyboard state that the window reads while it lives.
class THeldKey {
public:
    explicit THeldKey(int key) : Key(key) { Set(0x80); }
    ~THeldKey() { Set(0); }
    THeldKey(const THeldKey&) = delete;
    THeldKey& operator=(const THeldKey&) = delete;

private:
    void Set(BYTE state)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[Key] = state;
        SetKeyboardState(keys);
    }
    int Key;
};

// A key pressed and let go, as the system delivers it to the window with the focus: its key
// down, the character that the keyboard makes of it (which goes to the same window, as
// TranslateMessage sends it), and its key up.
void PressKey(UINT key, std::optional<wchar_t> character = std::nullopt)
{
    const HWND focus = GetFocus();
    SendMessageW(focus, WM_KEYDOWN, key, 1);
    if (character)
        SendMessageW(focus, WM_CHAR, *character, 1);
    SendMessageW(GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

void TypeText(const std::wstring& text)
{
    for (const wchar_t character : text)
        PressKey(LOBYTE(VkKeyScanW(character)), character);
}

std::wstring TextOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

bool Visible(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

int Brightness(const TGridColour& colour)
{
    return colour.Red + colour.Green + colour.Blue;
}

HWND TestWindow()
{
    return ProgramTopWindow(L"grid test", 660, 380);
}

// A grid window shaped as the hex grid (a fixed address column, Tab taken, the mask ">AA"),
// placed as in the Hex Edit tab, and an edit after it in the tab order.
class Win32Grid : public ::testing::Test {
protected:
    Win32Grid()
    {
        ShapeAsHexGrid(Grid);
        Grid.OnGetEditMask = [](TStringGrid&, int, int, std::string& value) { value = ">AA"; };
        Grid.OnKeyPress = [this](TStringGrid&, char& key) { Keys.push_back(key); };

        View.emplace(Grid, Top, RECT{8, 16, 8 + 417, 16 + 273}, Handlers);
        Next = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 8, 300, 100, 20, Top,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(Top);
        SetFocus(View->Handle());
        Pump();
        EXPECT_EQ(GetFocus(), View->Handle()) << "the test's window is not the active one";
    }

    ~Win32Grid() override
    {
        View.reset();
        DestroyWindow(Next);
        Pump();
    }

    // Every cell written: the row number in the fixed column, a letter for its column elsewhere.
    void FillCells()
    {
        for (int row = 0; row < Grid.RowCount(); ++row)
            for (int col = 0; col < Grid.ColCount(); ++col)
                Grid.SetCell(col, row, col == 0 ? std::to_string(row) : std::string(1, static_cast<char>('A' + col)));
    }

    LPARAM Middle(int col, int row) const
    {
        const TGridRect cell = *Grid.CellRect(col, row);
        return MAKELPARAM(cell.X + cell.Width / 2, cell.Y + cell.Height / 2);
    }

    void Click(int col, int row, WPARAM keys = 0)
    {
        SendMessageW(View->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, Middle(col, row));
        SendMessageW(View->Handle(), WM_LBUTTONUP, keys, Middle(col, row));
    }

    void Wheel(int turn) { SendMessageW(View->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, turn), Middle(3, 3)); }

    // The EDIT child's rectangle in the grid window's client area.
    TGridRect EditorRect() const
    {
        RECT rect{};
        GetWindowRect(View->EditorHandle(), &rect);
        MapWindowPoints(HWND_DESKTOP, View->Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    // A cell with its grid lines, as a region of the grid window.
    HRGN Box(int col, int row) const
    {
        const TGridRect cell = *Grid.CellRect(col, row);
        return CreateRectRgn(cell.X, cell.Y, cell.X + cell.Width + 1, cell.Y + cell.Height + 1);
    }

    // Paints all that waits, then covers the client area with a colour that no paint uses, so
    // that what the next change repaints shows, whether at once or through the update region.
    void Settle()
    {
        Pump();
        UpdateWindow(View->Handle());
        const HDC dc = GetDC(View->Handle());
        const HBRUSH cover = CreateSolidBrush(Unpainted);
        const RECT client = Client();
        FillRect(dc, &client, cover);
        DeleteObject(cover);
        ReleaseDC(View->Handle(), dc);
    }

    // Whether what the window has repainted since Settle, with what its update region still
    // marks, is exactly `expected` (which it deletes). The EDIT child's pixels are its own.
    bool RepaintedExactly(HRGN expected) const
    {
        const HRGN repainted = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(View->Handle(), repainted, FALSE);
        const TPixels shown = ShownClient(View->Handle());
        const TGridColour unpainted = ColourOf(Unpainted);
        for (int y = 0; y < shown.Height; ++y) {
            for (int x = 0; x < shown.Width;) {
                if (shown.At(x, y) == unpainted) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < shown.Width && !(shown.At(x, y) == unpainted))
                    ++x;
                const HRGN run = CreateRectRgn(start, y, x, y + 1);
                CombineRgn(repainted, repainted, run, RGN_OR);
                DeleteObject(run);
            }
        }
        if (Visible(View->EditorHandle())) {
            const TGridRect editor = EditorRect();
            const HRGN child = CreateRectRgn(editor.X, editor.Y, editor.X + editor.Width, editor.Y + editor.Height);
            CombineRgn(repainted, repainted, child, RGN_DIFF);
            DeleteObject(child);
        }
        const bool same = EqualRgn(repainted, expected) != FALSE;
        DeleteObject(repainted);
        DeleteObject(expected);
        return same;
    }

    RECT Client() const
    {
        RECT client{};
        GetClientRect(View->Handle(), &client);
        return client;
    }

    TStringGrid Grid{17, 2127};
    std::string Keys;
    std::vector<std::string> Failures;
    // The display of the grid window's failures, as a window's error display hands it its own.
    THandlerFailures Handlers{[this](const std::string& message) { Failures.push_back(message); }};
    HWND Top = TestWindow();
    std::optional<TStringGridWindow> View;
    HWND Next = nullptr;
    // A colour that no paint of the grid uses.
    static constexpr COLORREF Unpainted = RGB(255, 0, 254);
};

// ---- Keys and characters ------------------------------------------------------------------------

TEST_F(Win32Grid, TypedDigitsOpenTheEditorShownAsAnEditOverTheCellAndGoThroughTheMask)
{
    TypeText(L"af");
    EXPECT_TRUE(Grid.EditorOpen());
    EXPECT_EQ(Grid.Cell(1, 0), "AF");
    EXPECT_EQ(Keys, "af");
    const HWND editor = View->EditorHandle();
    EXPECT_TRUE(Visible(editor));
    EXPECT_EQ(TextOf(editor), L"AF");
    EXPECT_EQ(EditorRect(), *Grid.CellRect(1, 0));
    EXPECT_EQ(GetFocus(), editor);

    // The keys go on to the grid through the EDIT child: the mask blanks a position, the caret
    // moves where the grid's editor puts it, and a third digit is refused.
    PressKey(VK_BACK, L'\b');
    EXPECT_EQ(Grid.Cell(1, 0), "A ");
    EXPECT_EQ(TextOf(editor), L"A ");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 1u);
    TypeText(L"7x");
    EXPECT_EQ(Grid.Cell(1, 0), "A7");
    EXPECT_EQ(TextOf(editor), L"A7");

    // A character from an input method goes the same way.
    PressKey(VK_HOME);
    SendMessageW(editor, WM_IME_CHAR, L'e', 1);
    EXPECT_EQ(Grid.Cell(1, 0), "E7");
    EXPECT_EQ(TextOf(editor), L"E7");

    PressKey(VK_RETURN, L'\r');
    EXPECT_FALSE(Grid.EditorOpen());
    EXPECT_FALSE(Visible(editor));
    EXPECT_EQ(GetFocus(), View->Handle());
}

TEST_F(Win32Grid, BackspaceEnterAndEscapeAreCharactersAndOnlyLatin1Passes)
{
    PressKey(VK_RETURN, L'\r');
    PressKey(VK_ESCAPE, L'\x1b');
    PressKey(VK_BACK, L'\b');
    for (const wchar_t character : {L'\u00e9', L'\u20ac', L'\x01'})
        SendMessageW(GetFocus(), WM_CHAR, character, 1);
    EXPECT_EQ(Keys, (std::string{'\r', '\x1b', '\b', '\xe9'}));
}

TEST_F(Win32Grid, NavigationKeysReachTheGridAndShiftExtendsTheRange)
{
    PressKey(VK_DOWN);
    PressKey(VK_END);
    EXPECT_EQ(Grid.Col(), 16);
    EXPECT_EQ(Grid.Row(), 1);
    PressKey(VK_NEXT);
    EXPECT_EQ(Grid.Row(), 1 + Grid.VisibleRowCount());
    {
        const THeldKey shift(VK_SHIFT);
        PressKey(VK_UP);
        PressKey(VK_LEFT);
    }
    EXPECT_TRUE(Grid.HasRange());
    EXPECT_EQ(Grid.RangeStart(), (TGridCell{15, Grid.VisibleRowCount()}));
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{16, 1 + Grid.VisibleRowCount()}));
    PressKey(VK_HOME);
    EXPECT_FALSE(Grid.HasRange());
    EXPECT_EQ(Grid.Col(), 1);

    // F2 opens the editor with the caret after the text.
    Grid.SetCell(1, Grid.Row(), "5C");
    PressKey(VK_F2);
    ASSERT_TRUE(Grid.EditorOpen());
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(View->EditorHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
    // A move from inside the editor closes it.
    PressKey(VK_DOWN);
    EXPECT_FALSE(Grid.EditorOpen());
    EXPECT_FALSE(Visible(View->EditorHandle()));
}

TEST_F(Win32Grid, TabMovesInAGridThatTakesItAndLeavesOneThatDoesNot)
{
    EXPECT_EQ(SendMessageW(View->Handle(), WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
    PressKey(VK_TAB, L'\t');
    EXPECT_EQ(Grid.Col(), 2);
    {
        const THeldKey shift(VK_SHIFT);
        PressKey(VK_TAB, L'\t');
    }
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(GetFocus(), View->Handle());

    Grid.SetOption(TGridOption::goTabs, false);
    PressKey(VK_TAB, L'\t');
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(GetFocus(), Next);
}

TEST_F(Win32Grid, APasteGoesIntoTheOpenEditorThroughTheMask)
{
    ASSERT_TRUE(OpenClipboard(Top));
    EmptyClipboard();
    const wchar_t text[] = L"c-4x";
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    std::copy_n(text, std::size(text), static_cast<wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();

    const THeldKey control(VK_CONTROL);
    PressKey('V', L'\x16'); // the editor is closed: nothing
    EXPECT_EQ(Grid.Cell(1, 0), "");
    PressKey(VK_F2);
    PressKey('V', L'\x16');
    EXPECT_EQ(Grid.Cell(1, 0), "C4");
    EXPECT_EQ(TextOf(View->EditorHandle()), L"C4");
    EXPECT_TRUE(Keys.empty());
    // The EDIT child's own paste goes the same way.
    Grid.SetCell(1, 0, "");
    SendMessageW(View->EditorHandle(), WM_PASTE, 0, 0);
    EXPECT_EQ(Grid.Cell(1, 0), "C4");
}

// ---- The mouse ----------------------------------------------------------------------------------

TEST_F(Win32Grid, AClickMovesTheCursorShiftAndADragExtendTheRange)
{
    SetFocus(Next);
    Click(3, 2);
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.Row(), 2);
    EXPECT_EQ(GetFocus(), View->Handle());
    Click(0, 5); // the fixed column
    EXPECT_EQ(Grid.Col(), 3);
    EXPECT_EQ(Grid.Row(), 2);

    Click(5, 3, MK_SHIFT);
    EXPECT_EQ(Grid.RangeStart(), (TGridCell{3, 2}));
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{5, 3}));

    // A plain click clears the range; a drag from there extends it cell by cell.
    SendMessageW(View->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(8, 4));
    EXPECT_FALSE(Grid.HasRange());
    SendMessageW(View->Handle(), WM_MOUSEMOVE, MK_LBUTTON, Middle(9, 4));
    SendMessageW(View->Handle(), WM_MOUSEMOVE, MK_LBUTTON, Middle(2, 5));
    SendMessageW(View->Handle(), WM_LBUTTONUP, 0, Middle(2, 5));
    EXPECT_EQ(Grid.RangeStart(), (TGridCell{8, 4}));
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{2, 5}));
    SendMessageW(View->Handle(), WM_MOUSEMOVE, 0, Middle(4, 6)); // the button is up: nothing
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{2, 5}));

    Click(2, 5); // the current cell
    EXPECT_TRUE(Grid.EditorOpen());
    EXPECT_TRUE(Visible(View->EditorHandle()));
    EXPECT_EQ(GetFocus(), View->EditorHandle());
}

// A right click as the grid takes it: outside the range the cursor moves to the cell first, and
// the grid takes the focus; inside the range the range stays, for the menu that the release opens.
TEST_F(Win32Grid, ARightClickMovesTheCursorToTheCellOutsideTheRangeAndKeepsTheRange)
{
    auto rightClick = [this](int col, int row) {
        SendMessageW(View->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, Middle(col, row));
        SendMessageW(View->Handle(), WM_RBUTTONUP, 0, Middle(col, row));
    };
    SetFocus(Next);
    rightClick(4, 3);
    EXPECT_EQ(Grid.Col(), 4);
    EXPECT_EQ(Grid.Row(), 3);
    EXPECT_EQ(GetFocus(), View->Handle());
    EXPECT_FALSE(Grid.EditorOpen());

    Click(6, 5, MK_SHIFT);
    rightClick(5, 4);
    EXPECT_EQ(Grid.RangeStart(), (TGridCell{4, 3}));
    EXPECT_EQ(Grid.RangeEnd(), (TGridCell{6, 5}));

    rightClick(9, 7);
    EXPECT_FALSE(Grid.HasRange());
    EXPECT_EQ(Grid.Col(), 9);
    EXPECT_EQ(Grid.Row(), 7);
    EXPECT_EQ(Failures, std::vector<std::string>{});
}

// ---- Scrolling and size -------------------------------------------------------------------------

TEST_F(Win32Grid, TheWheelAndTheScrollBarMoveTheTopRowAndTheTopRowMovesTheScrollBar)
{
    const HWND window = View->Handle();
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &info);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(info.nMax - static_cast<int>(info.nPage) + 1, Grid.MaxTopRow());
    EXPECT_EQ(static_cast<int>(info.nPage), Grid.VisibleRowCount());

    UINT lines = 0;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    Wheel(-WHEEL_DELTA);
    EXPECT_EQ(Grid.TopRow(), static_cast<int>(lines));
    Wheel(-40);
    Wheel(-40);
    EXPECT_EQ(Grid.TopRow(), static_cast<int>(lines));
    Wheel(-40); // a fine-grained wheel adds up to a notch
    EXPECT_EQ(Grid.TopRow(), 2 * static_cast<int>(lines));
    GetScrollInfo(window, SB_VERT, &info);
    EXPECT_EQ(info.nPos, Grid.TopRow());

    struct TCase {
        WPARAM Request;
        int Top;
    };
    const TCase cases[] = {
        {MAKEWPARAM(SB_THUMBPOSITION, 100), 100}, {SB_LINEDOWN, 101},           {SB_PAGEDOWN, 101 + Grid.VisibleRowCount()},
        {SB_PAGEUP, 101},                        {SB_LINEUP, 100},              {SB_BOTTOM, Grid.MaxTopRow()},
        {SB_TOP, 0},
    };
    for (const TCase& c : cases) {
        SendMessageW(window, WM_VSCROLL, c.Request, 0);
        EXPECT_EQ(Grid.TopRow(), c.Top) << LOWORD(c.Request);
    }
    Grid.SetTopRow(2000);
    GetScrollInfo(window, SB_VERT, &info);
    EXPECT_EQ(info.nPos, 2000);
}

TEST_F(Win32Grid, TheWindowsHeightSetsTheVisibleRowsAndTheHorizontalBarTakesARow)
{
    // At the layout's size every column's cells fit beside the vertical bar, and the whole
    // height holds rows.
    const HWND window = View->Handle();
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(Grid.VisibleRowCount(), 273 / Pitch);

    // Too narrow: the horizontal bar shows and takes a row's height.
    SetWindowPos(window, nullptr, 0, 0, 300, 273, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(Client().bottom, 273 - GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(Grid.VisibleRowCount(), Client().bottom / Pitch);
    SendMessageW(window, WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Grid.LeftCol(), 2);

    // The character grid's window: no scroll bars, so the whole height holds rows.
    TStringGrid characters(16, 2127);
    characters.DefaultColWidth = 10;
    characters.DefaultRowHeight = 16;
    TStringGridWindow charView(characters, Top, RECT{424, 16, 424 + 193, 16 + 273}, Handlers);
    charView.SetScrollBars(TScrollStyle::ssNone);
    Pump();
    EXPECT_EQ(characters.VisibleRowCount(), 273 / Pitch);
    EXPECT_FALSE(GetWindowLongW(charView.Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

TEST_F(Win32Grid, AScrollBarThatAFillShowsGivesTheGridTheNewHeight)
{
    const int allColumns = 48 + 16 * 21 + 17;
    Grid.SetRowCount(1);
    // Every column fits beside no vertical bar; beside one, the room is a pixel short of the
    // last column's cells.
    SetWindowPos(View->Handle(), nullptr, 0, 0, allColumns + GetSystemMetrics(SM_CXVSCROLL) - 2, 273,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ASSERT_FALSE(GetWindowLongW(View->Handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    const int rowsBefore = Grid.VisibleRowCount();

    // The vertical bar appears, narrows the window, and so brings the horizontal bar along.
    Grid.SetRowCount(2127);
    Pump();
    EXPECT_TRUE(GetWindowLongW(View->Handle(), GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(GetWindowLongW(View->Handle(), GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(Grid.VisibleRowCount(), Client().bottom / Pitch);
    EXPECT_LT(Grid.VisibleRowCount(), rowsBefore);
}

TEST_F(Win32Grid, TheEditHidesWhileItsCellIsOutOfViewAndComesBackWithTheFocus)
{
    PressKey(VK_F2);
    ASSERT_EQ(GetFocus(), View->EditorHandle());
    Wheel(-WHEEL_DELTA * 10);
    EXPECT_TRUE(Grid.EditorOpen());
    EXPECT_FALSE(Visible(View->EditorHandle()));
    EXPECT_EQ(GetFocus(), View->Handle());
    TypeText(L"b"); // the grid's editor still takes it
    EXPECT_EQ(Grid.Cell(1, 0), "B ");
    SendMessageW(View->Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_TRUE(Visible(View->EditorHandle()));
    EXPECT_EQ(EditorRect(), *Grid.CellRect(1, 0));
    EXPECT_EQ(GetFocus(), View->EditorHandle());
    EXPECT_EQ(TextOf(View->EditorHandle()), L"B ");
}

TEST_F(Win32Grid, TheEditFollowsAChangeFromOutsideOnceTheMessagesAreDelivered)
{
    PressKey(VK_F2);
    Grid.SetCell(1, 0, "3D"); // the current cell loads the editor anew
    Pump();
    EXPECT_EQ(TextOf(View->EditorHandle()), L"3D");
    Grid.SetRow(4); // a move by another grid's handler closes the editor
    Pump();
    EXPECT_FALSE(Visible(View->EditorHandle()));
    EXPECT_EQ(GetFocus(), View->Handle());
}

// ---- What the window shows ----------------------------------------------------------------------

TEST_F(Win32Grid, AChangeRepaintsOnlyTheCellsItNames)
{
    FillCells();
    Settle();
    Grid.SetCell(5, 3, "zz");
    EXPECT_TRUE(RepaintedExactly(Box(5, 3)));

    // A key repaints the cells it changes at once.
    Settle();
    PressKey(VK_DOWN); // the cursor leaves (1, 0) for (1, 1)
    const HRGN both = Box(1, 0);
    const HRGN second = Box(1, 1);
    CombineRgn(both, both, second, RGN_OR);
    DeleteObject(second);
    EXPECT_TRUE(RepaintedExactly(both));
    RECT marked{};
    EXPECT_FALSE(GetUpdateRect(View->Handle(), &marked, FALSE));

    // Out of view, nothing; a fill of many cells in view, the whole window.
    Settle();
    Grid.SetCell(5, 1000, "zz");
    EXPECT_TRUE(RepaintedExactly(CreateRectRgn(0, 0, 0, 0)));
    for (int col = 1; col < 17; ++col)
        for (int row = 0; row < 8; ++row)
            Grid.SetCell(col, row, "..");
    const RECT client = Client();
    EXPECT_TRUE(RepaintedExactly(CreateRectRgn(0, 0, client.right, client.bottom)));
}

// Cells painted at once count as painted: many keys in a row never add up to a burst that
// repaints the whole view.
TEST_F(Win32Grid, KeysInARowEachRepaintOnlyTheirCells)
{
    FillCells();
    for (int moves = 0; moves < 24; ++moves) {
        SCOPED_TRACE(moves);
        Settle();
        PressKey(moves % 2 == 0 ? VK_DOWN : VK_UP); // between (1, 0) and (1, 1)
        const HRGN both = Box(1, 0);
        const HRGN second = Box(1, 1);
        CombineRgn(both, both, second, RGN_OR);
        DeleteObject(second);
        ASSERT_TRUE(RepaintedExactly(both));
    }
}

TEST_F(Win32Grid, TypingShowsInTheEditAloneAndTheCellBeneathRepaintsOnceItCloses)
{
    FillCells();
    PressKey(VK_F2);
    Settle();
    TypeText(L"7");
    EXPECT_EQ(Grid.Cell(1, 0), "B7");
    EXPECT_EQ(TextOf(View->EditorHandle()), L"B7");
    EXPECT_TRUE(RepaintedExactly(CreateRectRgn(0, 0, 0, 0)));

    PressKey(VK_RETURN, L'\r');
    EXPECT_FALSE(Visible(View->EditorHandle()));
    EXPECT_TRUE(RepaintedExactly(Box(1, 0)));
}

TEST_F(Win32Grid, APaintShowsTheCursorTheMarksTheFixedColumnAndTheLines)
{
    FillCells();
    Grid.SetCell(4, 2, "\x01");
    Click(2, 2);
    const TGridColours colours =
        SystemGridColours(TGridFocus::Held);
    const TPixels pixels = PrintClient(View->Handle());
    const auto count = [](const std::vector<TGridColour>& in, const TGridColour& colour) {
        return std::count(in.begin(), in.end(), colour);
    };

    // The current cell: the highlight behind its text, drawn in the highlight's text colour.
    const TGridRect cursor = *Grid.CellRect(2, 2);
    const std::vector<TGridColour> current = pixels.In(cursor);
    EXPECT_GT(count(current, colours.Current), current.size() / 2);
    EXPECT_EQ(pixels.At(cursor.X, cursor.Y), colours.Current);
    EXPECT_EQ(pixels.At(cursor.X + cursor.Width - 1, cursor.Y + cursor.Height - 1), colours.Current);
    EXPECT_GT(count(current, colours.CurrentText), 0);
    // A control code: a mark no darker than the mark's colour, on the cell's own background.
    const std::vector<TGridColour> mark = pixels.In(*Grid.CellRect(4, 2));
    EXPECT_GT(count(mark, colours.Base), mark.size() / 2);
    EXPECT_LT(count(mark, colours.Base), static_cast<std::ptrdiff_t>(mark.size()));
    const int darkest = Brightness(*std::min_element(mark.begin(), mark.end(), [](auto& a, auto& b) {
        return Brightness(a) < Brightness(b);
    }));
    EXPECT_GE(darkest, Brightness(colours.Mark));
    // Plain text is as dark as the text's colour.
    const std::vector<TGridColour> plain = pixels.In(*Grid.CellRect(5, 2));
    EXPECT_GT(count(plain, colours.Text), 0);
    // The fixed column's background, and the grid lines after a cell.
    EXPECT_GT(count(pixels.In(*Grid.CellRect(0, 2)), colours.Fixed), 0);
    const TGridRect cell = *Grid.CellRect(5, 2);
    EXPECT_EQ(pixels.At(cell.X + cell.Width, cell.Y + 3), colours.Line);
    EXPECT_EQ(pixels.At(cell.X + 3, cell.Y + cell.Height), colours.Line);

    // Without the focus the cursor is fainter.
    SetFocus(Next);
    const TGridColours away = SystemGridColours(TGridFocus::Away);
    const std::vector<TGridColour> faint = PrintClient(View->Handle()).In(*Grid.CellRect(2, 2));
    EXPECT_GT(count(faint, away.Current), faint.size() / 2);
}

// A grid whose contents are out of date is painted in the dimmed colours, and as usual again
// once it is not.
TEST_F(Win32Grid, ADimmedGridPaintsItsCellsAndLinesInTheDimmedColours)
{
    FillCells();
    const TGridRect cell = *Grid.CellRect(5, 2);
    const auto background = [&] { return PrintClient(View->Handle()).At(cell.X + cell.Width - 1, cell.Y + 1); };
    const TGridColours normal = SystemGridColours(TGridFocus::Held);
    const TGridColours dimmed = SystemGridColours(TGridFocus::Held, TGridShade::Dimmed);
    ASSERT_NE(normal.Base, dimmed.Base);
    EXPECT_EQ(background(), normal.Base);

    View->SetShade(TGridShade::Dimmed);
    EXPECT_EQ(View->Shade(), TGridShade::Dimmed);
    const TPixels pixels = PrintClient(View->Handle());
    EXPECT_EQ(pixels.At(cell.X + cell.Width - 1, cell.Y + 1), dimmed.Base);
    EXPECT_EQ(pixels.At(cell.X + cell.Width, cell.Y + 3), dimmed.Line);

    View->SetShade(TGridShade::Normal);
    EXPECT_EQ(background(), normal.Base);
}

// A changed byte and a match found each fill their cell with a colour of their own.
TEST_F(Win32Grid, AChangedOrFoundCellIsFilledWithItsOwnColour)
{
    FillCells();
    const TGridColours colours = SystemGridColours(TGridFocus::Held);
    Grid.SetMark(5, 2, TCellMark::Changed, true);
    Grid.SetMark(6, 2, TCellMark::Found, true);
    const auto corner = [this](const TPixels& pixels, int col, int row) {
        const TGridRect cell = *Grid.CellRect(col, row);
        return pixels.At(cell.X + cell.Width - 1, cell.Y + 1);
    };
    const TPixels marked = PrintClient(View->Handle());
    EXPECT_EQ(corner(marked, 5, 2), colours.Changed);
    EXPECT_EQ(corner(marked, 6, 2), colours.Found);
    EXPECT_EQ(corner(marked, 7, 2), colours.Base);
    Grid.ClearMark(TCellMark::Changed);
    EXPECT_EQ(corner(PrintClient(View->Handle()), 5, 2), colours.Base);
}

TEST_F(Win32Grid, TheEditShowsAControlCodeAsADimmedMark)
{
    Grid.SetCell(1, 0, std::string{'\x01', 'A'});
    PressKey(VK_F2);
    EXPECT_EQ(TextOf(View->EditorHandle()), L"\u00b7A");
    const HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(View->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(View->EditorHandle()));
    const TGridColours colours =
        SystemGridColours(TGridFocus::Held);
    EXPECT_EQ(ColourOf(GetTextColor(dc)), colours.Mark);
    DeleteDC(dc);
}

// ---- Failures -----------------------------------------------------------------------------------

TEST_F(Win32Grid, AHandlersFailureGoesToTheDisplayAndTheWindowGoesOn)
{
    Grid.OnSelectCell = [](TStringGrid&, int, int row, bool&) {
        if (row == 1)
            throw std::runtime_error("No such row");
    };
    PressKey(VK_DOWN);
    EXPECT_EQ(Failures, (std::vector<std::string>{"No such row"}));
    EXPECT_EQ(Grid.Row(), 0);
    PressKey(VK_NEXT);
    EXPECT_EQ(Grid.Row(), Grid.VisibleRowCount());
    EXPECT_EQ(Failures.size(), 1u);
}

// ---- Assistive technology -----------------------------------------------------------------------

using Microsoft::WRL::ComPtr;

VARIANT Child(LONG id)
{
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

const VARIANT Self = Child(CHILDID_SELF);

// A child id that a call answered, or nothing for VT_EMPTY; any other answer fails the test.
std::optional<LONG> ChildIn(const VARIANT& answer)
{
    if (answer.vt == VT_EMPTY)
        return std::nullopt;
    EXPECT_EQ(answer.vt, VT_I4);
    return answer.lVal;
}

std::wstring Taken(BSTR text)
{
    std::wstring taken = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return taken;
}

// An event that the system handed to the test's WinEvent hook.
struct THeardEvent {
    DWORD Event = 0;
    LONG Child = 0;
    bool operator==(const THeardEvent&) const = default;
};

void PrintTo(const THeardEvent& event, std::ostream* out)
{
    *out << "{event 0x" << std::hex << event.Event << std::dec << ", child " << event.Child << "}";
}

std::vector<THeardEvent> HeardEvents;
HWND HeardWindow = nullptr;

void CALLBACK HearEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (window == HeardWindow && object == OBJID_CLIENT)
        HeardEvents.push_back({event, child});
}

// The object events of the grid window's client area, as a screen reader hears them: out of
// context, delivered to this thread while it takes its messages.
class TEventHook {
public:
    explicit TEventHook(HWND window)
    {
        HeardWindow = window;
        HeardEvents.clear();
        Hook = SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_NAMECHANGE, nullptr, &HearEvent, GetCurrentProcessId(),
                               GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
        EXPECT_NE(Hook, nullptr);
    }
    ~TEventHook()
    {
        UnhookWinEvent(Hook);
        HeardWindow = nullptr;
    }
    TEventHook(const TEventHook&) = delete;
    TEventHook& operator=(const TEventHook&) = delete;

    // The events heard since the last call, but the system's own focus events of the window
    // itself, which come as the focus reaches it.
    std::vector<THeardEvent> Take()
    {
        Pump();
        std::vector<THeardEvent> heard;
        for (const THeardEvent& event : std::exchange(HeardEvents, {}))
            if (!(event.Event == EVENT_OBJECT_FOCUS && event.Child == CHILDID_SELF))
                heard.push_back(event);
        return heard;
    }

private:
    HWINEVENTHOOK Hook = nullptr;
};

// The hex-shaped grid window with every cell written and its header row, in a COM apartment as
// the programs' windows are, and its accessible object found as a screen reader finds it.
class Win32GridAccessibility : public Win32Grid {
protected:
    Win32GridAccessibility()
    {
        View->SetHeaderRows(1);
        FillCells();
        Pump();
    }
    // The window goes before the apartment.
    ~Win32GridAccessibility() override { View.reset(); }

    ComPtr<IAccessible> Table()
    {
        ComPtr<IAccessible> table;
        EXPECT_EQ(AccessibleObjectFromWindow(View->Handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(table.GetAddressOf())),
                  S_OK);
        return table;
    }

    LONG Id(int col, int row) const { return row * Grid.ColCount() + col + 1; }

    static std::wstring Name(IAccessible& table, LONG child)
    {
        BSTR name = nullptr;
        EXPECT_EQ(table.get_accName(Child(child), &name), S_OK) << child;
        return Taken(name);
    }
    static LONG Role(IAccessible& table, LONG child)
    {
        VARIANT role;
        EXPECT_EQ(table.get_accRole(Child(child), &role), S_OK) << child;
        EXPECT_EQ(role.vt, VT_I4);
        return role.lVal;
    }
    static LONG State(IAccessible& table, LONG child)
    {
        VARIANT state;
        EXPECT_EQ(table.get_accState(Child(child), &state), S_OK) << child;
        EXPECT_EQ(state.vt, VT_I4);
        return state.lVal;
    }
    static std::optional<LONG> Focused(IAccessible& table)
    {
        VARIANT focus;
        table.get_accFocus(&focus);
        return ChildIn(focus);
    }
    static std::optional<LONG> Selected(IAccessible& table)
    {
        VARIANT selection;
        table.get_accSelection(&selection);
        return ChildIn(selection);
    }
    // In screen coordinates.
    static TGridRect Location(IAccessible& table, LONG child)
    {
        LONG left = 0;
        LONG top = 0;
        LONG width = 0;
        LONG height = 0;
        EXPECT_EQ(table.accLocation(&left, &top, &width, &height, Child(child)), S_OK) << child;
        return {left, top, width, height};
    }
    // A rectangle of the grid window's client area on the screen.
    TGridRect OnScreen(int x, int y, int width, int height) const
    {
        POINT corner{x, y};
        MapWindowPoints(View->Handle(), HWND_DESKTOP, &corner, 1);
        return {corner.x, corner.y, width, height};
    }
    TGridRect CellOnScreen(int col, int row) const
    {
        const TGridRect cell = *Grid.CellRect(col, row);
        return OnScreen(cell.X, cell.Y, cell.Width, cell.Height);
    }
    static std::optional<LONG> Step(IAccessible& table, LONG from, LONG direction)
    {
        VARIANT reached;
        table.accNavigate(direction, Child(from), &reached);
        return ChildIn(reached);
    }

    const TComApartment Apartment;
};

TEST_F(Win32GridAccessibility, TheGridIsATableOfItsCellsNamedByTheirCharactersWithAddressesAndOffsetsAsHeaders)
{
    Grid.SetCell(3, 2, std::string{'\xe9', 't', '\x01'});
    const ComPtr<IAccessible> table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Role(*table.Get(), CHILDID_SELF), ROLE_SYSTEM_TABLE);
    LONG count = 0;
    EXPECT_EQ(table->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 17 * 2127);

    struct TCase {
        int Col;
        int Row;
        LONG Role;
        const wchar_t* Name;
    };
    const TCase cases[] = {
        {5, 2, ROLE_SYSTEM_CELL, L"F"},
        {3, 2, ROLE_SYSTEM_CELL, L"\u00e9t start of heading"},
        {16, 2126, ROLE_SYSTEM_CELL, L"Q"},
        {0, 7, ROLE_SYSTEM_ROWHEADER, L"7"},
        {0, 0, ROLE_SYSTEM_ROWHEADER, L"0"},
        {4, 0, ROLE_SYSTEM_COLUMNHEADER, L"E"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Role(*table.Get(), Id(c.Col, c.Row)), c.Role) << c.Col << "," << c.Row;
        EXPECT_EQ(Name(*table.Get(), Id(c.Col, c.Row)), c.Name) << c.Col << "," << c.Row;
    }
    // Read when asked, never a copy.
    Grid.SetCell(5, 2, "zz");
    EXPECT_EQ(Name(*table.Get(), Id(5, 2)), L"zz");

    // The cells are simple elements, and nothing else is a child.
    IDispatch* object = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(table->get_accChild(Child(Id(5, 2)), &object), S_FALSE);
    EXPECT_EQ(object, nullptr);
    for (const LONG wrong : {count + 1, -1L, 0x7fffffffL}) {
        BSTR name = nullptr;
        EXPECT_EQ(table->get_accName(Child(wrong), &name), E_INVALIDARG) << wrong;
        EXPECT_EQ(name, nullptr);
    }
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = nullptr;
    VARIANT role;
    EXPECT_EQ(table->get_accRole(text, &role), E_INVALIDARG);
}

// A cell of each of the 256 bytes, as the character grid holds them: no two share a name, as the
// marks that stand for the control codes, the no-break space and the soft hyphen are shared.
TEST_F(Win32GridAccessibility, EachOfThe256BytesGivesItsCellANameOfItsOwn)
{
    for (int code = 0; code < 256; ++code)
        Grid.SetCell(1 + code % 16, 1 + code / 16, std::string(1, static_cast<char>(code)));
    const ComPtr<IAccessible> table = Table();
    ASSERT_NE(table, nullptr);
    std::set<std::wstring> names;
    for (int code = 0; code < 256; ++code)
        names.insert(Name(*table.Get(), Id(1 + code % 16, 1 + code / 16)));
    EXPECT_EQ(names.size(), 256u);
    EXPECT_TRUE(names.contains(L"null"));
    EXPECT_TRUE(names.contains(L"\u00b7")) << "the middle dot itself";
    EXPECT_TRUE(names.contains(L"soft hyphen"));
}

TEST_F(Win32GridAccessibility, TheTableIsNamedAsTheWindowIsAndDescribedWhyWhileDimmed)
{
    const ComPtr<IAccessible> table = Table();
    BSTR name = nullptr;
    EXPECT_EQ(table->get_accName(Self, &name), S_FALSE);
    EXPECT_EQ(Taken(name), L"");
    SetWindowTextW(View->Handle(), L"Hex bytes");
    EXPECT_EQ(Name(*table.Get(), CHILDID_SELF), L"Hex bytes");

    BSTR description = nullptr;
    EXPECT_EQ(table->get_accDescription(Self, &description), S_FALSE);
    EXPECT_EQ(Taken(description), L"");
    View->SetShade(TGridShade::Dimmed);
    EXPECT_EQ(table->get_accDescription(Self, &description), S_OK);
    EXPECT_EQ(Taken(description), WideFromLatin1(EarlierBlockNote));
    // The table's, not each cell's.
    EXPECT_EQ(table->get_accDescription(Child(Id(5, 2)), &description), S_FALSE);
    EXPECT_EQ(Taken(description), L"");
    View->SetShade(TGridShade::Normal);
    EXPECT_EQ(table->get_accDescription(Self, &description), S_FALSE);
    EXPECT_EQ(Taken(description), L"");
}

// A cell's description tells what its colour shows.
TEST_F(Win32GridAccessibility, ACellsDescriptionSaysThatItsByteChangedOrIsPartOfTheMatch)
{
    const ComPtr<IAccessible> table = Table();
    BSTR description = nullptr;
    Grid.SetMark(5, 2, TCellMark::Changed, true);
    EXPECT_EQ(table->get_accDescription(Child(Id(5, 2)), &description), S_OK);
    EXPECT_EQ(Taken(description), L"changed since the previous read");
    Grid.SetMark(5, 2, TCellMark::Found, true);
    EXPECT_EQ(table->get_accDescription(Child(Id(5, 2)), &description), S_OK);
    EXPECT_EQ(Taken(description), L"part of the match found, changed since the previous read");
    EXPECT_EQ(table->get_accDescription(Child(Id(6, 2)), &description), S_FALSE);
    EXPECT_EQ(Taken(description), L"");
}

TEST_F(Win32GridAccessibility, TheCurrentCellIsSelectedAndFocusedWhileTheGridOrItsEditorHasTheFocus)
{
    const ComPtr<IAccessible> table = Table();
    constexpr LONG Takes = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    Click(4, 3);
    EXPECT_EQ(Focused(*table.Get()), Id(4, 3));
    EXPECT_EQ(Selected(*table.Get()), Id(4, 3));
    EXPECT_EQ(State(*table.Get(), Id(4, 3)), Takes | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(State(*table.Get(), Id(5, 3)), Takes);
    // The headers never take the cursor.
    EXPECT_EQ(State(*table.Get(), Id(0, 3)), STATE_SYSTEM_READONLY);
    EXPECT_EQ(State(*table.Get(), Id(4, 0)), STATE_SYSTEM_READONLY);

    PressKey(VK_RIGHT);
    EXPECT_EQ(Focused(*table.Get()), Id(5, 3));
    EXPECT_EQ(Selected(*table.Get()), Id(5, 3));
    EXPECT_EQ(State(*table.Get(), Id(4, 3)), Takes);

    // In the editor the focus is still the cell's.
    TypeText(L"4");
    ASSERT_EQ(GetFocus(), View->EditorHandle());
    EXPECT_EQ(Focused(*table.Get()), Id(5, 3));
    EXPECT_EQ(State(*table.Get(), Id(5, 3)), Takes | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);

    SetFocus(Next);
    EXPECT_EQ(Focused(*table.Get()), std::nullopt);
    EXPECT_EQ(Selected(*table.Get()), Id(5, 3));
    EXPECT_EQ(State(*table.Get(), Id(5, 3)), Takes | STATE_SYSTEM_SELECTED);
    // A grid that takes no typing has its cells read only.
    Grid.SetOption(TGridOption::goEditing, false);
    EXPECT_EQ(State(*table.Get(), Id(5, 3)), Takes | STATE_SYSTEM_SELECTED | STATE_SYSTEM_READONLY);
}

TEST_F(Win32GridAccessibility, TheCellsLieOnTheScreenWhereTheGridDrawsThemAndAHitFindsThem)
{
    const ComPtr<IAccessible> table = Table();
    EXPECT_EQ(Location(*table.Get(), Id(5, 2)), CellOnScreen(5, 2));
    EXPECT_EQ(Location(*table.Get(), Id(0, 9)), CellOnScreen(0, 9));
    const RECT client = Client();
    EXPECT_EQ(Location(*table.Get(), CHILDID_SELF), OnScreen(0, 0, client.right, client.bottom));

    // A cell out of view has no place, and shows so in its state.
    EXPECT_EQ(Location(*table.Get(), Id(5, 100)), TGridRect{});
    EXPECT_EQ(State(*table.Get(), Id(5, 100)) & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN),
              STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN);
    EXPECT_EQ(State(*table.Get(), Id(5, 2)) & STATE_SYSTEM_INVISIBLE, 0);
    // Scrolled into view, it is where its row shows.
    Grid.SetTopRow(98);
    EXPECT_EQ(Location(*table.Get(), Id(5, 100)), CellOnScreen(5, 100));
    EXPECT_EQ(Grid.CellRect(5, 100)->Y, 2 * Pitch);

    const TGridRect cell = CellOnScreen(7, 101);
    VARIANT found;
    EXPECT_EQ(table->accHitTest(cell.X + cell.Width / 2, cell.Y + cell.Height / 2, &found), S_OK);
    EXPECT_EQ(ChildIn(found), Id(7, 101));
    EXPECT_EQ(table->accHitTest(cell.X, cell.Y, &found), S_OK);
    EXPECT_EQ(ChildIn(found), Id(7, 101));
    const TGridRect corner = OnScreen(0, 0, 0, 0);
    EXPECT_EQ(table->accHitTest(corner.X - 3, corner.Y - 3, &found), S_FALSE);
    EXPECT_EQ(ChildIn(found), std::nullopt);
}

TEST_F(Win32GridAccessibility, NavigationStepsToTheNeighbouringCellsAndFromTheTableToItsEnds)
{
    const ComPtr<IAccessible> table = Table();
    EXPECT_EQ(Step(*table.Get(), Id(3, 2), NAVDIR_UP), Id(3, 1));
    EXPECT_EQ(Step(*table.Get(), Id(3, 2), NAVDIR_DOWN), Id(3, 3));
    EXPECT_EQ(Step(*table.Get(), Id(3, 2), NAVDIR_LEFT), Id(2, 2));
    EXPECT_EQ(Step(*table.Get(), Id(3, 2), NAVDIR_RIGHT), Id(4, 2));
    EXPECT_EQ(Step(*table.Get(), Id(16, 2), NAVDIR_NEXT), Id(0, 3));
    EXPECT_EQ(Step(*table.Get(), Id(0, 3), NAVDIR_PREVIOUS), Id(16, 2));
    EXPECT_EQ(Step(*table.Get(), Id(16, 2), NAVDIR_RIGHT), std::nullopt);
    EXPECT_EQ(Step(*table.Get(), Id(3, 2126), NAVDIR_DOWN), std::nullopt);
    EXPECT_EQ(Step(*table.Get(), CHILDID_SELF, NAVDIR_FIRSTCHILD), 1);
    EXPECT_EQ(Step(*table.Get(), CHILDID_SELF, NAVDIR_LASTCHILD), 17 * 2127);
    EXPECT_EQ(Step(*table.Get(), Id(3, 2), NAVDIR_FIRSTCHILD), std::nullopt);
    VARIANT reached;
    EXPECT_EQ(table->accNavigate(NAVDIR_MAX, Child(Id(3, 2)), &reached), E_INVALIDARG);
}

TEST_F(Win32GridAccessibility, AKeyThatMovesTheCursorTellsTheFocusAndTheSelectionOfTheNewCell)
{
    TEventHook events(View->Handle());
    Click(4, 3);
    events.Take();

    PressKey(VK_RIGHT);
    const std::vector<THeardEvent> heard = events.Take();
    EXPECT_EQ(heard, (std::vector<THeardEvent>{{EVENT_OBJECT_FOCUS, Id(5, 3)}, {EVENT_OBJECT_SELECTION, Id(5, 3)}}));
    // The screen reader's way from the event to the cell.
    ComPtr<IAccessible> table;
    VARIANT child;
    ASSERT_EQ(AccessibleObjectFromEvent(View->Handle(), OBJID_CLIENT, Id(5, 3), table.GetAddressOf(), &child), S_OK);
    ASSERT_EQ(ChildIn(child), Id(5, 3));
    EXPECT_EQ(Name(*table.Get(), child.lVal), L"F");

    // Without the focus, only the selection; the focus coming back tells its cell.
    SetFocus(Next);
    events.Take();
    Grid.SetCol(7);
    EXPECT_EQ(events.Take(), (std::vector<THeardEvent>{{EVENT_OBJECT_SELECTION, Id(7, 3)}}));
    SetFocus(View->Handle());
    EXPECT_EQ(events.Take(), (std::vector<THeardEvent>{{EVENT_OBJECT_FOCUS, Id(7, 3)}}));
}

TEST_F(Win32GridAccessibility, AFillIsOneEventForTheTableAndACellWrittenElsewhereItsNameChange)
{
    TEventHook events(View->Handle());
    Click(4, 3);
    events.Take();
    {
        const TGridUpdateGuard update(Grid);
        for (int row = 0; row < Grid.RowCount(); ++row)
            for (int col = 0; col < Grid.ColCount(); ++col)
                Grid.SetCell(col, row, "x");
    }
    // The focused cell's new text too, for whom it is read.
    EXPECT_EQ(events.Take(),
              (std::vector<THeardEvent>{{EVENT_OBJECT_REORDER, CHILDID_SELF}, {EVENT_OBJECT_NAMECHANGE, Id(4, 3)}}));

    Grid.SetCell(9, 9, "Q");
    EXPECT_EQ(events.Take(), (std::vector<THeardEvent>{{EVENT_OBJECT_NAMECHANGE, Id(9, 9)}}));
}

TEST_F(Win32GridAccessibility, TheEditorsTextIsTheEditorsToTellAndTheCellsNewNameCountsOnceItCloses)
{
    TEventHook events(View->Handle());
    Click(4, 3);
    events.Take();
    TypeText(L"4b");
    ASSERT_EQ(GetFocus(), View->EditorHandle());
    EXPECT_EQ(events.Take(), std::vector<THeardEvent>{});
    // The focus comes back from the editor to its cell.
    PressKey(VK_RETURN, L'\r');
    EXPECT_EQ(Grid.Cell(4, 3), "4B");
    EXPECT_EQ(events.Take(),
              (std::vector<THeardEvent>{{EVENT_OBJECT_NAMECHANGE, Id(4, 3)}, {EVENT_OBJECT_FOCUS, Id(4, 3)}}));
}

TEST_F(Win32GridAccessibility, OnceTheWindowIsGoneEveryCallFailsCleanly)
{
    ComPtr<IAccessible> table = Table();
    ASSERT_NE(table, nullptr);
    // As a parent's end destroys it, with the grid window's object still there.
    DestroyWindow(View->Handle());
    LONG count = 5;
    EXPECT_EQ(table->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    View.reset();
    Pump();
    // A new window in the old one's place is no way back to the old object.
    View.emplace(Grid, Top, RECT{8, 16, 8 + 417, 16 + 273}, Handlers);
    count = 5;
    EXPECT_EQ(table->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(count, 0);
    BSTR name = nullptr;
    EXPECT_EQ(table->get_accName(Child(1), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(name, nullptr);
    VARIANT found;
    EXPECT_EQ(table->accHitTest(10, 10, &found), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(found.vt, VT_EMPTY);
    UINT infos = 3;
    EXPECT_EQ(table->GetTypeInfoCount(&infos), CO_E_OBJNOTCONNECTED);
    table.Reset();
}

} // namespace
