// The Win32 window on the emulated target: its controls, their layout, tab order and start
// state, and that the messages of a user's clicks and keys reach the window's logic, with the
// wait cursor, the Latin-1 crossing of the edits' texts and the error display. What each command
// does is its logic's (form_logic_test.cpp). It runs under Wine on a virtual X server.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "files/WholeFile.h"
#include "form/FormLayout.h"
#include "form/GoToText.h"
#include "form/FindQuestion.h"
#include "form/HexEditState.h"
#include "form/UnsavedEdits.h"
#include "memblock/BlockFile.h"
#include "memblock/ByteInspector.h"
#include "support/NextDialog.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowPixels.h"
#include "remote/Remote64.h"
#include "win32/ComApartment.h"
#include "win32/Controls.h"
#include "win32/Form1Win.h"
#include "win32/Latin1.h"
#include "win32/MessageLoop.h"
#include "win32/NumberDialog.h"

namespace {

using TMessages = std::vector<std::wstring>;

class Win32FormTest : public ::testing::Test {
protected:
    Win32FormTest()
    {
        Form.SetDialogs(Dialogs);
        Form.Errors.Box = [this](HWND owner, const std::wstring& caption, const std::wstring& text) {
            Owners.push_back(owner);
            Captions.push_back(caption);
            Messages.push_back(text);
        };
    }

    std::unique_ptr<TRemote64> NewRemote()
    {
        ++ConnectionsMade;
        BusyWhileConnecting = BusyWhileConnecting && GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
        return std::make_unique<TRemote64>(Port, [](int) {});
    }

    // A click as the button takes it: pressed and released over it.
    void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

    static void SetText(HWND control, const std::wstring& text)
    {
        SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // Typing into an edit: everything selected, then each character as the keyboard sends it.
    static void Type(HWND edit, const std::wstring& text)
    {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        for (const wchar_t character : text)
            SendMessageW(edit, WM_CHAR, character, 1);
    }

    // Puts a text on the clipboard, or empties it.
    static void SetClipboardText(const std::wstring& text)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        if (!text.empty()) {
            const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
            std::memcpy(GlobalLock(memory), text.c_str(), bytes);
            GlobalUnlock(memory);
            SetClipboardData(CF_UNICODETEXT, memory);
        }
        CloseClipboard();
    }

    // A caption's width in the control's font.
    static int CaptionWidth(HWND control)
    {
        const std::wstring caption = Text(control);
        const HDC dc = GetDC(control);
        const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
        SelectObject(dc, before);
        ReleaseDC(control, dc);
        return extent.cx;
    }

    static std::wstring Text(HWND control)
    {
        std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1);
        const int length = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
        return std::wstring(text.data(), static_cast<std::size_t>(length));
    }

    std::string ScreenRow(int y) const
    {
        std::string row;
        for (int x = 0; x < ScreenColumns; ++x)
            row += static_cast<char>(Target().ScreenCell(x, y));
        return row;
    }

    // Whether a control shows once the window does: it and every window between it and the
    // window show. The window itself stays hidden, which spares Wine's wait for a window manager
    // that the virtual X server lacks.
    bool Shown(HWND control) const
    {
        for (; control != nullptr && control != Form.Form1; control = GetParent(control))
            if ((GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) == 0)
                return false;
        return control == Form.Form1;
    }

    // ---- Context menus ----
    // A context menu as a right click opens it (WM_CONTEXTMENU to a control): once it shows, a
    // timer of the test reads its entries and chooses one with the keyboard, as a user would, or
    // closes it.
    struct TEntry {
        std::wstring Caption;
        bool Enabled = false;
        bool operator==(const TEntry&) const = default;
        friend void PrintTo(const TEntry& entry, std::ostream* out)
        {
            *out << ::testing::PrintToString(entry.Caption) << (entry.Enabled ? " enabled" : " greyed");
        }
    };
    using TEntries = std::vector<TEntry>;

    // Opens the menu over the control and chooses the entry whose caption starts with `choice`,
    // or none; the entries as the menu showed them, a separator as an empty caption.
    TEntries OpenMenuOverAndChoose(HWND control, const std::wstring& choice = {})
    {
        Choice = choice;
        Seen.clear();
        Current = this;
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, &ChooseWhenOpen);
        RECT place;
        GetWindowRect(control, &place);
        SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control),
                     MAKELPARAM(place.left + 20, place.top + 20));
        KillTimer(nullptr, timer);
        return Seen;
    }

    static TEntries EntriesOf(HMENU menu)
    {
        TEntries entries;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t caption[64] = {};
            GetMenuStringW(menu, i, caption, 64, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
            entries.push_back({caption, (state & (MF_GRAYED | MF_DISABLED)) == 0});
        }
        return entries;
    }

    static void PostKey(HWND window, WPARAM key)
    {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }

    TTargetServer& Target() const { return Port.Target(); }

private:
    static void CALLBACK ChooseWhenOpen(HWND, UINT, UINT_PTR timer, DWORD)
    {
        Win32FormTest& test = *Current;
        const HWND menuWindow = ShownThreadWindow(L"#32768");
        if (menuWindow == nullptr || !test.Seen.empty())
            return;
        KillTimer(nullptr, timer);
        const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        test.Seen = EntriesOf(menu);
        // Down to the entry past the separators, which the keys skip, then Enter; or Escape.
        int steps = 0;
        for (const TEntry& entry : test.Seen) {
            if (entry.Caption.empty())
                continue;
            ++steps;
            if (!test.Choice.empty() && entry.Caption.starts_with(test.Choice)) {
                for (int i = 0; i < steps; ++i)
                    PostKey(menuWindow, VK_DOWN);
                PostKey(menuWindow, VK_RETURN);
                return;
            }
        }
        PostKey(menuWindow, VK_ESCAPE);
    }

    std::wstring Choice;
    TEntries Seen;
    static inline Win32FormTest* Current = nullptr;

protected:
    mutable TEmulatedPort Port;
    int ConnectionsMade = 0;
    bool BusyWhileConnecting = true;
    std::vector<HWND> Owners;
    TMessages Captions;
    TMessages Messages;
    // The window's dialogs, answered where a test says so.
    TScriptedDialogs Dialogs;
    TForm1Win Form{[this] { return NewRemote(); }};
};

// ---- Layout and start state ---------------------------------------------------------------------

struct TPlaced {
    const char* Name;
    HWND TForm1Win::*Control;
    const wchar_t* Text;
    RECT Rect;
};

TEST_F(Win32FormTest, EveryControlStandsWhereTheLayoutPutsItWithItsText)
{
    const TPlaced layout[] = {
        {"PageControl1", &TForm1Win::PageControl1, L"", {8, 16, 8 + 625, 16 + 449}},
        {"Panel1", &TForm1Win::Panel1, L"", {16, 16, 16 + 185, 16 + 169}},
        {"Label1", &TForm1Win::Label1, L"X Pos :", {8, 8, 8 + 34, 8 + 13}},
        {"EditPrintX", &TForm1Win::EditPrintX, L"5", {48, 8, 48 + 65, 8 + 21}},
        {"Label2", &TForm1Win::Label2, L"Y Pos :", {8, 40, 8 + 34, 40 + 13}},
        {"EditPrintY", &TForm1Win::EditPrintY, L"5", {48, 40, 48 + 65, 40 + 21}},
        {"EditPrintString", &TForm1Win::EditPrintString, L"HELLO WORLD!", {8, 88, 8 + 169, 88 + 21}},
        {"ButtonPrintPrint", &TForm1Win::ButtonPrintPrint, L"Print", {24, 120, 24 + 137, 120 + 33}},
        {"Panel2", &TForm1Win::Panel2, L"", {208, 16, 208 + 137, 16 + 97}},
        {"ButtonPrintFill", &TForm1Win::ButtonPrintFill, L"Fill Screen", {24, 8, 24 + 97, 8 + 41}},
        {"Label3", &TForm1Win::Label3, L"With Char :", {8, 64, 8 + 53, 64 + 13}},
        {"EditFill", &TForm1Win::EditFill, L"32", {64, 64, 64 + 65, 64 + 21}},
        {"Label4", &TForm1Win::Label4, L"Address", {152, 24, 152 + 38, 24 + 13}},
        {"Label5", &TForm1Win::Label5, L"Length", {152, 56, 152 + 33, 56 + 13}},
        {"ButtonReadRead", &TForm1Win::ButtonReadRead, L"Read", {160, 88, 160 + 105, 88 + 33}},
        {"EditReadAddress", &TForm1Win::EditReadAddress, L"0", {192, 24, 192 + 65, 24 + 21}},
        {"EditReadLength", &TForm1Win::EditReadLength, L"1024", {192, 56, 192 + 65, 56 + 21}},
        {"PanelEditHex", &TForm1Win::PanelEditHex, L"", {0, 56, 617, 56 + 313}},
        {"StringGridHex", &TForm1Win::StringGridHex, L"", {8, 16, 8 + 417, 16 + 273}},
        {"StringGridASC", &TForm1Win::StringGridASC, L"", {424, 16, 424 + 193, 16 + 273}},
        {"Button2", &TForm1Win::Button2, L"Button2", {152, 8, 152 + 105, 8 + 41}},
        {"MemoAsc", &TForm1Win::MemoAsc, L"", {64, 104, 64 + 393, 104 + 281}},
        {"ButtonAscAsc", &TForm1Win::ButtonAscAsc, L"Asc", {72, 32, 72 + 153, 32 + 33}},
    };
    for (const TPlaced& placed : layout) {
        SCOPED_TRACE(placed.Name);
        HWND control = Form.*placed.Control;
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Text(control), placed.Text);
        const RECT rect = RectInParent(control);
        EXPECT_EQ(rect.left, placed.Rect.left);
        EXPECT_EQ(rect.top, placed.Rect.top);
        EXPECT_EQ(rect.bottom, placed.Rect.bottom);
        // A label grows to its caption where the window's font runs wider than the one that the
        // layout was made for; nothing else grows.
        const bool label = placed.Name[0] == 'L';
        const int width = placed.Rect.right - placed.Rect.left;
        EXPECT_EQ(rect.right - rect.left, label ? std::max(width, CaptionWidth(control)) : width);
    }
}

// The tab sheet that a control of the table lies on, the tab control's page for the tab control.
int PageOf(std::string_view name)
{
    const std::vector<const TControlLayout*> sheets = ControlsOn("PageControl1");
    for (std::string_view at = name; at != Form1Layout().Name; at = ControlLayout(at).Parent)
        for (std::size_t page = 0; page < sheets.size(); ++page)
            if (sheets[page]->Name == at)
                return static_cast<int>(page);
    return -1;
}

// The whole table of the window's controls, as the window builds it: a control added to the table
// stands in the window, where the table puts it, found by its name.
TEST_F(Win32FormTest, EveryControlOfTheTableStandsWhereTheTablePutsIt)
{
    const TFormLayout& layout = Form1Layout();
    EXPECT_EQ(Form.Control(layout.Name), Form.Form1);
    for (const TControlLayout& control : layout.Controls) {
        SCOPED_TRACE(std::string(control.Name));
        HWND window = Form.Control(control.Name);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GetParent(window), Form.Control(control.Parent));
        if (control.Kind == TControlKind::TabSheet) {
            wchar_t caption[32] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = caption;
            item.cchTextMax = 32;
            SendMessageW(GetParent(window), TCM_GETITEMW, PageOf(control.Name), reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(ToLatin1(caption), control.Text);
            continue;
        }
        EXPECT_EQ(ToLatin1(Text(window)), control.Text);
        const RECT rect = RectInParent(window);
        EXPECT_EQ(rect.left, control.Left);
        EXPECT_EQ(rect.top, control.Top);
        EXPECT_EQ(rect.bottom - rect.top, control.Height);
        // A label grows to its caption where the window's font runs wider than the layout's.
        const int width = control.Kind == TControlKind::Label ? std::max(control.Width, CaptionWidth(window))
                                                              : control.Width;
        EXPECT_EQ(rect.right - rect.left, width);
    }
    EXPECT_EQ(static_cast<int>(Form.CurrentPage()), PageOf(layout.StartTab));
    EXPECT_THROW(Form.Control("Button3"), std::out_of_range);

    // Tab walks the table's chain, on each tab the controls of that tab.
    const std::vector<const TControlLayout*> chain = TabChain();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const int page = PageOf(chain[i]->Name);
        if (page < 0 || PageOf(chain[i - 1]->Name) != page)
            continue;
        Form.ShowPage(static_cast<TForm1Win::TPage>(page));
        EXPECT_EQ(GetNextDlgTabItem(Form.Form1, Form.Control(chain[i - 1]->Name), FALSE),
                  Form.Control(chain[i]->Name))
            << chain[i]->Name;
    }
}

// The labels of the layout: each with the control that it names beside it.
const std::pair<HWND TForm1Win::*, HWND TForm1Win::*> LabelsAndTheirEdits[] = {
    {&TForm1Win::Label1, &TForm1Win::EditPrintX},      {&TForm1Win::Label2, &TForm1Win::EditPrintY},
    {&TForm1Win::Label3, &TForm1Win::EditFill},        {&TForm1Win::Label4, &TForm1Win::EditReadAddress},
    {&TForm1Win::Label5, &TForm1Win::EditReadLength},
};

// Under Wine the window's font is a stand-in, wider than the one that the layout was made for:
// "Address" runs a pixel into the edit beside it. The caption shows whole all the same, also
// once the edit has repainted its frame.
TEST_F(Win32FormTest, EveryLabelShowsItsWholeCaptionAlsoWhereItRunsIntoTheEditBesideIt)
{
    ShowWindow(Form.Form1, SW_SHOWNOACTIVATE);
    for (const auto& [labelMember, editMember] : LabelsAndTheirEdits) {
        HWND label = Form.*labelMember;
        HWND edit = Form.*editMember;
        SCOPED_TRACE(::testing::PrintToString(Text(label)));
        const RECT rect = RectInParent(label);
        EXPECT_LE(CaptionWidth(label), rect.right - rect.left);

        Form.ShowPage(GetAncestor(label, GA_PARENT) == Form.TabSheetRead ? TForm1Win::TPage::Read
                                                                          : TForm1Win::TPage::Print);
        UpdateWindow(Form.Form1);
        RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const TPixels alone = PrintClient(label);
        const TPixels shown = ShownClient(GetParent(label));
        int differing = 0;
        for (int y = 0; y < alone.Height; ++y)
            for (int x = 0; x < alone.Width; ++x)
                differing += alone.At(x, y) == shown.At(rect.left + x, rect.top + y) ? 0 : 1;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(Win32FormTest, TheControlsLieOnTheirTabsAndPanels)
{
    const std::pair<HWND, HWND> parents[] = {
        {Form.Panel1, Form.TabSheetPrint},       {Form.EditPrintX, Form.Panel1},
        {Form.ButtonPrintPrint, Form.Panel1},    {Form.Panel2, Form.TabSheetPrint},
        {Form.EditFill, Form.Panel2},            {Form.ButtonReadRead, Form.TabSheetRead},
        {Form.PanelEditHex, Form.TabSheetEdit},  {Form.StringGridHex, Form.PanelEditHex},
        {Form.StringGridASC, Form.PanelEditHex}, {Form.Button2, Form.TabSheetEdit},
        {Form.MemoAsc, Form.TabSheetText},       {Form.ButtonAscAsc, Form.TabSheetText},
    };
    for (const auto& [control, parent] : parents)
        EXPECT_EQ(GetParent(control), parent);
}

TEST_F(Win32FormTest, TheWindowStartsWithItsCaptionPlaceSizeAndTheAscTextTab)
{
    EXPECT_EQ(Text(Form.Form1), L"Form1");
    RECT outer;
    GetWindowRect(Form.Form1, &outer);
    EXPECT_EQ(outer.left, 83);
    EXPECT_EQ(outer.top, 42);
    EXPECT_EQ(outer.right - outer.left, 646);
    EXPECT_EQ(outer.bottom - outer.top, 514);

    EXPECT_EQ(SendMessageW(Form.PageControl1, TCM_GETITEMCOUNT, 0, 0), 4);
    const wchar_t* captions[] = {L"Print", L"Read", L"Hex Edit", L"ASC Text"};
    for (int page = 0; page < 4; ++page) {
        wchar_t caption[32] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        item.cchTextMax = 32;
        SendMessageW(Form.PageControl1, TCM_GETITEMW, page, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::wstring(caption), captions[page]);
    }
    EXPECT_EQ(Form.CurrentPage(), TForm1Win::TPage::Text);
    EXPECT_TRUE(Shown(Form.MemoAsc));
    EXPECT_FALSE(Shown(Form.ButtonPrintPrint));
    EXPECT_EQ(Messages, TMessages{});
}

TEST_F(Win32FormTest, TabWalksTheControlsOfEachTabInTheirOrder)
{
    const std::pair<TForm1Win::TPage, std::vector<HWND>> orders[] = {
        {TForm1Win::TPage::Print,
         {Form.EditPrintX, Form.EditPrintY, Form.EditPrintString, Form.ButtonPrintPrint, Form.ButtonPrintFill,
          Form.EditFill}},
        {TForm1Win::TPage::Read, {Form.ButtonReadRead, Form.EditReadAddress, Form.EditReadLength}},
        {TForm1Win::TPage::Edit, {Form.StringGridHex, Form.StringGridASC, Form.Button2}},
        {TForm1Win::TPage::Text, {Form.MemoAsc, Form.ButtonAscAsc}},
    };
    for (const auto& [page, order] : orders) {
        Form.ShowPage(page);
        for (std::size_t i = 1; i < order.size(); ++i)
            EXPECT_EQ(GetNextDlgTabItem(Form.Form1, order[i - 1], FALSE), order[i]) << i;
    }
}

// The keyboard's state with Ctrl and Shift held as given, until the end of the scope.
class THeldModifiers {
public:
    THeldModifiers(bool control, bool shift)
    {
        BYTE keys[256] = {};
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    ~THeldModifiers()
    {
        BYTE released[256] = {};
        SetKeyboardState(released);
    }
    THeldModifiers(const THeldModifiers&) = delete;
    THeldModifiers& operator=(const THeldModifiers&) = delete;
};

// The messages posted so far, taken from the queue by the program's message loop: first to the
// window's shortcuts where they act, then to its dialog keys, then to their windows.
void RunPostedMessages(const TForm1Win& form)
{
    PostQuitMessage(0);
    RunMessageLoop(form.Form1, form.Accelerators, [&form](const MSG& message) { return form.ShortcutMayAct(message); });
}

// A key pressed with Ctrl (and Shift) held on a control, as the program's message loop takes it
// from the queue: to the window's shortcuts where they act there, else to the control.
void PressInLoop(const TForm1Win& form, HWND focus, WORD key, bool shift = false)
{
    const THeldModifiers held(true, shift);
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    RunPostedMessages(form);
}

// Any key (a function key with or without Ctrl and Shift) on a control, through the message loop.
void PressKeyInLoop(const TForm1Win& form, HWND focus, WORD key, bool control, bool shift)
{
    const THeldModifiers held(control, shift);
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
    RunPostedMessages(form);
}

// Tab pressed (with Shift held) on the control with the focus.
void PressTab(const TForm1Win& form, bool shift = false)
{
    const THeldModifiers held(false, shift);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    PostMessageW(GetFocus(), WM_KEYUP, VK_TAB, 1);
    RunPostedMessages(form);
}

// The keys themselves: the focus that comes to the window, as when it opens, lands on the shown
// tab's first control, and Tab and Shift+Tab walk on from each control, the memo too, whose
// text gets no tab.
TEST_F(Win32FormTest, TabAndShiftTabWalkOnFromEveryControlAndTheFocusStartsOnTheShownTabsFirst)
{
    SetFocus(Form.Form1);
    EXPECT_EQ(GetFocus(), Form.MemoAsc);
    PressTab(Form);
    EXPECT_EQ(GetFocus(), Form.ButtonAscAsc);
    PressTab(Form, true);
    EXPECT_EQ(GetFocus(), Form.MemoAsc);
    PressTab(Form, true);
    EXPECT_NE(GetFocus(), Form.MemoAsc);
    EXPECT_EQ(Text(Form.MemoAsc), L"");

    Form.ShowPage(TForm1Win::TPage::Print);
    SetFocus(Form.EditPrintX);
    for (const HWND next : {Form.EditPrintY, Form.EditPrintString, Form.ButtonPrintPrint, Form.ButtonPrintFill,
                            Form.EditFill}) {
        PressTab(Form);
        EXPECT_EQ(GetFocus(), next);
    }
    // A control that a tab's change hides gives the focus to the shown tab's first.
    Form.ShowPage(TForm1Win::TPage::Read);
    EXPECT_EQ(GetFocus(), Form.ButtonReadRead);
}

TEST_F(Win32FormTest, AClickOnATabShowsItsSheetAlone)
{
    NMHDR notice{Form.PageControl1, TForm1Win::IdPageControl1, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(Form.PageControl1, TCM_SETCURSEL, 0, 0);
    SendMessageW(Form.Form1, WM_NOTIFY, TForm1Win::IdPageControl1, reinterpret_cast<LPARAM>(&notice));
    EXPECT_TRUE(Shown(Form.ButtonPrintPrint));
    EXPECT_FALSE(Shown(Form.MemoAsc));
    EXPECT_FALSE(Shown(Form.ButtonReadRead));
}

// A constructor that fails once the window exists leaves no window behind, and none that would
// take a message to the object that is gone: a close then reaches nothing. The next window is
// made as ever.
TEST(Win32FormConstruction, AFailureAfterTheWindowIsMadeDestroysTheWindowAndTheNextOneIsMadeAsEver)
{
    TEmulatedPort port;
    const auto remote = [&port] { return std::make_unique<TRemote64>(port, [](int) {}); };
    HWND made = nullptr;
    HWND memo = nullptr;
    EXPECT_THROW(TForm1Win(remote,
                           [&](TForm1Win& form) {
                               made = form.Form1;
                               memo = form.MemoAsc;
                               throw std::runtime_error("The window could not be finished");
                           }),
                 std::runtime_error);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(IsWindow(made));
    EXPECT_FALSE(IsWindow(memo));
    SendMessageW(made, WM_CLOSE, 0, 0);

    TForm1Win next(remote);
    EXPECT_TRUE(IsWindow(next.Form1));
    EXPECT_EQ(next.FormLogic().MemBlock->BlockSize, 0);
}

// The programs' bodies run inside RunProgram: a failure that leaves one shows in the failure box,
// and the program ends with a failure; a body that ends gives its own status.
TEST(Win32FormConstruction, AProgramWhoseWindowCannotBeMadeSaysWhyInABoxAndEndsWithAFailure)
{
    TEmulatedPort port;
    std::wstring caption;
    std::wstring text;
    TNextDialog next([&](HWND box) {
        caption = DialogText(box);
        text = MessageBoxText(box);
        ClickDialogButton(box, IDOK);
    });
    const int status = TErrorDisplay::RunProgram([&port] {
        TForm1Win form([&port] { return std::make_unique<TRemote64>(port, [](int) {}); },
                       [](TForm1Win&) { throw std::runtime_error("The window could not be finished"); });
        return 0;
    });
    EXPECT_EQ(status, EXIT_FAILURE);
    ASSERT_TRUE(next.Seen());
    EXPECT_EQ(caption, TErrorDisplay::ProgramName());
    EXPECT_EQ(text, L"The window could not be finished.");
    EXPECT_EQ(TErrorDisplay::RunProgram([] { return 7; }), 7);
}

// ---- The commands -------------------------------------------------------------------------------

TEST_F(Win32FormTest, PrintWithTheInitialTextsPrintsTheGreetingAtFiveFiveWithTheWaitCursor)
{
    Form.ShowPage(TForm1Win::TPage::Print);
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages, TMessages{});
    EXPECT_EQ(ScreenRow(5).substr(5, 12), "HELLO WORLD!");
    EXPECT_EQ(Target().PrintsDone, 1);
    EXPECT_EQ(ConnectionsMade, 1);
    EXPECT_TRUE(BusyWhileConnecting);
    EXPECT_FALSE(Form.Busy());
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

TEST_F(Win32FormTest, TypedTextsArePrintedWhereTyped)
{
    Form.ShowPage(TForm1Win::TPage::Print);
    Type(Form.EditPrintX, L"2");
    Type(Form.EditPrintY, L"$A");
    Type(Form.EditPrintString, L"TYPED");
    EXPECT_EQ(Text(Form.EditPrintY), L"$A");
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages, TMessages{});
    EXPECT_EQ(ScreenRow(10).substr(2, 5), "TYPED");
}

TEST_F(Win32FormTest, FillScreenFillsEveryCellWithTheCharacterOfTheCode)
{
    Form.ShowPage(TForm1Win::TPage::Print);
    SetText(Form.EditFill, L"$41");
    Click(Form.ButtonPrintFill);
    EXPECT_EQ(Messages, TMessages{});
    for (int y = 0; y < ScreenRows; ++y)
        EXPECT_EQ(ScreenRow(y), std::string(ScreenColumns, 'A')) << y;
}

TEST_F(Win32FormTest, TheTextCrossesAsLatin1WithQuestionMarksForTheRest)
{
    SetText(Form.EditPrintX, L"0");
    SetText(Form.EditPrintY, L"0");
    // e acute, the euro sign and an emoji (two UTF-16 units, one character).
    SetText(Form.EditPrintString, L"\u00E9\u20AC\U0001F600!");
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages, TMessages{});
    EXPECT_EQ(ScreenRow(0).substr(0, 4), "\xE9?" "?!");
}

TEST_F(Win32FormTest, ReadFillsTheBlockAndAscShowsItInTheMemo)
{
    SetText(Form.EditPrintX, L"0");
    SetText(Form.EditPrintY, L"0");
    SetText(Form.EditPrintString, L"Hi there");
    Click(Form.ButtonPrintPrint);
    SetText(Form.EditReadAddress, L"0");
    SetText(Form.EditReadLength, L"8");
    Click(Form.ButtonReadRead);
    ASSERT_EQ(Messages, TMessages{});
    const TMemBlock& block = *Form.FormLogic().MemBlock;
    EXPECT_EQ(block.BlockSize, 8);
    SetText(Form.MemoAsc, L"old\r\nlines");
    Click(Form.ButtonAscAsc);
    EXPECT_EQ(Messages, TMessages{});
    // The pairs are swapped on the screen's even addresses.
    EXPECT_EQ(Text(Form.MemoAsc), L"iHt eher");
}

// A block of many lines' worth: the memo holds every printable character of it and wraps them
// all within its width, also the long runs of punctuation without a space.
TEST_F(Win32FormTest, AscShowsEveryPrintableCharacterOfALargeBlockWithinTheMemosWidth)
{
    SetText(Form.EditReadAddress, L"0");
    SetText(Form.EditReadLength, L"1024");
    Click(Form.ButtonReadRead);
    ASSERT_EQ(Messages, TMessages{});
    Click(Form.ButtonAscAsc);
    const std::wstring expected = WideFromLatin1(Form.FormLogic().MemBlock->GetPrintableText());
    ASSERT_GT(expected.size(), 300u);
    EXPECT_EQ(Text(Form.MemoAsc), expected);
    RECT client{};
    GetClientRect(Form.MemoAsc, &client);
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const LRESULT place = SendMessageW(Form.MemoAsc, EM_POSFROMCHAR, index, 0);
        ASSERT_LT(static_cast<short>(LOWORD(place)), client.right) << "character " << index << " of " << expected.size();
    }
}

TEST_F(Win32FormTest, OnCommandEndFollowsEveryCommand)
{
    int ends = 0;
    Form.OnCommandEnd = [&ends] { ++ends; };
    Click(Form.ButtonPrintPrint);
    Click(Form.ButtonAscAsc);
    EXPECT_EQ(ends, 2);
}

// ---- Failures -----------------------------------------------------------------------------------

TEST_F(Win32FormTest, AFailureIsShownInABoxWithTheProgramsNameOverTheWindowAndTheWindowGoesOn)
{
    Target().Faults.SilentAtSyncStep = 6;
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages, TMessages{L"Error waiting for port response."});
    EXPECT_EQ(Captions, TMessages{L"win32_form_test"});
    EXPECT_EQ(Owners, std::vector<HWND>{Form.Form1});
    EXPECT_FALSE(Form.Busy());

    Target().Faults.SilentAtSyncStep = 0;
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(ScreenRow(5).substr(5, 12), "HELLO WORLD!");
}

// The system's box for a failure stands centred over the window, as the Qt window's does, and
// inside the screen where the window reaches past its edge.
TEST_F(Win32FormTest, TheFailuresBoxStandsCentredOverTheWindowAndInsideTheScreen)
{
    Form.Errors.Box = TErrorDisplay::ShowErrorBox;
    SetText(Form.EditPrintX, L"x");
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    for (const POINT at : {POINT{83, 42}, POINT{work.right - 100, work.bottom - 80}}) {
        SetWindowPos(Form.Form1, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT box{};
        std::wstring text;
        TNextDialog next([&](HWND dialog) {
            GetWindowRect(dialog, &box);
            text = MessageBoxText(dialog);
            ClickDialogButton(dialog, IDOK);
        });
        Click(Form.ButtonPrintPrint);
        ASSERT_TRUE(next.Seen());
        EXPECT_EQ(text, L"'x' is not a valid integer value.");
        RECT form{};
        GetWindowRect(Form.Form1, &form);
        const int width = box.right - box.left;
        const int height = box.bottom - box.top;
        const LONG left = std::clamp<LONG>((form.left + form.right - width) / 2, work.left, work.right - width);
        const LONG top = std::clamp<LONG>((form.top + form.bottom - height) / 2, work.top, work.bottom - height);
        EXPECT_NEAR(box.left, left, 1) << at.x;
        EXPECT_NEAR(box.top, top, 1) << at.y;
    }
}

TEST_F(Win32FormTest, ANumberThatIsNoneIsShownAndNothingIsSent)
{
    SetText(Form.EditPrintX, L"x1");
    Click(Form.ButtonPrintPrint);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], L"'x1' is not a valid integer value.");
    EXPECT_EQ(Target().PrintsDone, 0);
}

// The failure at a command's end is shown after the command's own, one box after the other.
TEST_F(Win32FormTest, FailuresAreShownOneAtATimeInTheOrderTheyHappened)
{
    Form.OnCommandEnd = [] { throw std::runtime_error("The end notice failed"); };
    int open = 0;
    int mostOpen = 0;
    Form.Errors.Box = [&](HWND, const std::wstring&, const std::wstring& text) {
        ++open;
        mostOpen = std::max(mostOpen, open);
        Messages.push_back(text);
        // A handler that fails while the box is on screen waits for it to close.
        if (Messages.size() == 1)
            Click(Form.ButtonAscAsc);
        --open;
    };
    Target().Faults.SilentAtSyncStep = 6;
    Click(Form.ButtonPrintPrint);
    EXPECT_EQ(Messages, (TMessages{L"Error waiting for port response.", L"The end notice failed."}));
    EXPECT_EQ(mostOpen, 1);
}

// ---- The block's actions ------------------------------------------------------------------------

// A key pressed with Ctrl (and Shift) held, as the message loop hands it to the shortcuts first.
bool PressShortcut(const TForm1Win& form, HWND focus, WORD key, bool shift = false)
{
    const THeldModifiers held(true, shift);
    MSG message{focus, WM_KEYDOWN, key, 1, 0, {}};
    return TranslateAcceleratorW(form.Form1, form.Accelerators, &message) != 0;
}

TEST_F(Win32FormTest, TheShortcutsReachTheBlocksActionsOnTheirTabs)
{
    int saves = 0;
    int loads = 0;
    std::vector<std::wstring> asked;
    Dialogs.SaveFile = [&saves] { ++saves; return std::optional<TChosenFile>(); };
    Dialogs.LoadFile = [&loads] { ++loads; return std::optional<TChosenFile>(); };
    Dialogs.Number = [&asked](const std::wstring& title, const std::wstring&) {
        asked.push_back(title);
        return std::optional<std::wstring>();
    };
    // Save and Load act on any tab.
    EXPECT_TRUE(PressShortcut(Form, Form.MemoAsc, 'S'));
    EXPECT_TRUE(PressShortcut(Form, Form.MemoAsc, 'O'));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loads, 1);

    // Go to asks for an address on the Hex Edit tab alone, once the grids show a block.
    Click(Form.ButtonReadRead);
    Click(Form.Button2);
    PressShortcut(Form, Form.MemoAsc, 'G');
    EXPECT_EQ(asked.size(), 0u);
    Form.ShowPage(TForm1Win::TPage::Edit);
    PressShortcut(Form, Form.Button2, 'G');
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Messages, TMessages{});
}

TEST_F(Win32FormTest, TheGridsMenusGreyWhatTheHexEditTabDoesNotOffer)
{
    auto state = [](HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED; };
    HMENU before = Form.GridMenu(Form.StringGridHex);
    EXPECT_EQ(GetMenuItemCount(before), 17);
    EXPECT_NE(state(before, TForm1Win::CommandOf(TWindowAction::Undo)), 0u);
    EXPECT_NE(state(before, TForm1Win::CommandOf(TWindowAction::Redo)), 0u);
    EXPECT_EQ(state(before, TForm1Win::CommandOf(TWindowAction::Save)), 0u);
    EXPECT_EQ(state(before, TForm1Win::CommandOf(TWindowAction::Load)), 0u);
    DestroyMenu(before);

    Click(Form.ButtonReadRead);
    Click(Form.Button2);
    HMENU after = Form.GridMenu(Form.StringGridASC);
    EXPECT_EQ(state(after, TForm1Win::CommandOf(TWindowAction::ASCCopyText)), Form.HexEditState.Copy ? 0u : MF_GRAYED);
    EXPECT_EQ(state(after, TForm1Win::CommandOf(TWindowAction::GoTo)), Form.HexEditState.GoTo ? 0u : MF_GRAYED);
    EXPECT_TRUE(Form.HexEditState.GoTo);
    DestroyMenu(after);
}

// ---- The memo's context menu --------------------------------------------------------------------

// The memo's context menu as a right click opens it (WM_CONTEXTMENU to the memo): once it shows, a
// timer of the test reads its entries and chooses one with the keyboard, as a user would, or
// closes it.
class Win32MemoMenuTest : public Win32FormTest {
protected:
    // Opens the memo's menu and chooses the entry whose caption starts with `choice`, or none.
    TEntries OpenMenuAndChoose(const std::wstring& choice = {}) { return OpenMenuOverAndChoose(Form.MemoAsc, choice); }
};

TEST_F(Win32MemoMenuTest, TheMenuHasTheMemosEditingThenSaveAndLoadEachAsTheMemoAllowsIt)
{
    // An empty memo: only Paste (with text on the clipboard) and the block's entries.
    SetClipboardText(L"pasted");
    EXPECT_EQ(OpenMenuAndChoose(), (TEntries{{L"&Undo", false},
                                             {L"&Redo", false},
                                             {L"", false},
                                             {L"Cu&t", false},
                                             {L"&Copy", false},
                                             {L"&Paste", true},
                                             {L"&Delete", false},
                                             {L"", false},
                                             {L"Select &All", false},
                                             {L"", false},
                                             {L"Save block...\tCtrl+S", true},
                                             {L"Load block...\tCtrl+O", true}}));
    EXPECT_EQ(GetFocus(), Form.MemoAsc);

    // Typed text, part of it selected: everything but Redo, with nothing undone.
    Type(Form.MemoAsc, L"some text");
    SendMessageW(Form.MemoAsc, EM_SETSEL, 0, 4);
    for (const TEntry& entry : OpenMenuAndChoose())
        EXPECT_EQ(entry.Enabled, !entry.Caption.empty() && entry.Caption != L"&Redo") << entry.Caption;

    // Nothing on the clipboard, nothing selected: no Paste, and no Cut, Copy or Delete.
    SetClipboardText({});
    SendMessageW(Form.MemoAsc, EM_SETSEL, 2, 2);
    const TEntries entries = OpenMenuAndChoose();
    ASSERT_EQ(entries.size(), 12u);
    for (int i : {1, 3, 4, 5, 6})
        EXPECT_FALSE(entries[i].Enabled) << entries[i].Caption;
    for (int i : {0, 8, 10, 11})
        EXPECT_TRUE(entries[i].Enabled) << entries[i].Caption;
    EXPECT_EQ(Messages, TMessages{});
}

TEST_F(Win32MemoMenuTest, TheEditingEntriesActOnTheMemo)
{
    Type(Form.MemoAsc, L"abcdef");
    SendMessageW(Form.MemoAsc, EM_SETSEL, 0, 3);
    OpenMenuAndChoose(L"Cu&t");
    EXPECT_EQ(Text(Form.MemoAsc), L"def");
    SendMessageW(Form.MemoAsc, EM_SETSEL, 3, 3);
    OpenMenuAndChoose(L"&Paste");
    EXPECT_EQ(Text(Form.MemoAsc), L"defabc");
    OpenMenuAndChoose(L"Select &All");
    OpenMenuAndChoose(L"&Delete");
    EXPECT_EQ(Text(Form.MemoAsc), L"");
    OpenMenuAndChoose(L"&Undo");
    EXPECT_EQ(Text(Form.MemoAsc), L"defabc");
    EXPECT_EQ(Messages, TMessages{});
}

// The memo's one step of undo goes back and forth: the menu offers Undo after a change and Redo
// after an undo, as the Qt window's memo does, and the keys do the same.
TEST_F(Win32MemoMenuTest, RedoTakesBackAnUndoFromTheMenuAndTheKeys)
{
    auto offered = [this](const std::wstring& caption) {
        for (const TEntry& entry : OpenMenuAndChoose())
            if (entry.Caption == caption)
                return entry.Enabled;
        ADD_FAILURE() << "no entry " << ::testing::PrintToString(caption);
        return false;
    };
    Type(Form.MemoAsc, L"abc");
    EXPECT_TRUE(offered(L"&Undo"));
    EXPECT_FALSE(offered(L"&Redo"));
    OpenMenuAndChoose(L"&Undo");
    EXPECT_EQ(Text(Form.MemoAsc), L"");
    EXPECT_FALSE(offered(L"&Undo"));
    EXPECT_TRUE(offered(L"&Redo"));
    OpenMenuAndChoose(L"&Redo");
    EXPECT_EQ(Text(Form.MemoAsc), L"abc");
    EXPECT_TRUE(offered(L"&Undo"));
    EXPECT_FALSE(offered(L"&Redo"));

    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; a new change starts anew.
    SetFocus(Form.MemoAsc);
    PressInLoop(Form, Form.MemoAsc, 'Z');
    EXPECT_EQ(Text(Form.MemoAsc), L"");
    PressInLoop(Form, Form.MemoAsc, 'Y');
    EXPECT_EQ(Text(Form.MemoAsc), L"abc");
    PressInLoop(Form, Form.MemoAsc, 'Z');
    PressInLoop(Form, Form.MemoAsc, 'Z', true);
    EXPECT_EQ(Text(Form.MemoAsc), L"abc");
    PressInLoop(Form, Form.MemoAsc, 'Z');
    Type(Form.MemoAsc, L"d");
    EXPECT_TRUE(offered(L"&Undo"));
    EXPECT_FALSE(offered(L"&Redo"));
    EXPECT_EQ(Messages, TMessages{});
}

TEST_F(Win32MemoMenuTest, SaveAndLoadReachTheBlocksActions)
{
    int saves = 0;
    int loads = 0;
    Dialogs.SaveFile = [&saves] { ++saves; return std::optional<TChosenFile>(); };
    Dialogs.LoadFile = [&loads] { ++loads; return std::optional<TChosenFile>(); };
    OpenMenuAndChoose(L"Save block");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loads, 0);
    OpenMenuAndChoose(L"Load block");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loads, 1);

    // A failure of the action is shown as every other.
    Dialogs.SaveFile = [] {
        const auto path = std::filesystem::temp_directory_path() / "win32_form_test_no_such_folder" / "b.hex";
        return std::optional<TChosenFile>(TChosenFile{path, "b.hex"});
    };
    OpenMenuAndChoose(L"Save block");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].rfind(L"Cannot save 'b.hex': ", 0), 0u) << Messages[0];
}

// ---- The Hex Edit tab's grids -------------------------------------------------------------------

class Win32FormGridsTest : public Win32FormTest {
protected:
    // A block read as the Read tab does, shown in the grids by "Button2".
    void ReadAndShow()
    {
        Click(Form.ButtonReadRead);
        Form.ShowPage(TForm1Win::TPage::Edit);
        Click(Form.Button2);
        ASSERT_EQ(Messages, TMessages{});
    }

    // A click with the left button in the middle of a cell.
    static void ClickCell(HWND grid, const TStringGrid& model, int col, int row)
    {
        const TGridRect cell = *model.CellRect(col, row);
        const LPARAM at = MAKELPARAM(cell.X + cell.Width / 2, cell.Y + cell.Height / 2);
        SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(grid, WM_LBUTTONUP, 0, at);
    }

    static void Char(HWND grid, wchar_t character) { SendMessageW(grid, WM_CHAR, character, 1); }
    static void Key(HWND grid, WPARAM key) { SendMessageW(grid, WM_KEYDOWN, key, 1); }

    // A key pressed with Ctrl held.
    static void ControlKey(HWND grid, WPARAM key)
    {
        BYTE keys[256] = {};
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        Key(grid, key);
        BYTE released[256] = {};
        SetKeyboardState(released);
    }

    static std::wstring Clipboard()
    {
        std::wstring text;
        if (!OpenClipboard(nullptr))
            return L"(the clipboard is in use)";
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    }

    std::pair<int, int> Cursor(const TStringGrid& grid) const { return {grid.Col(), grid.Row()}; }

    TFormLogic& Logic = Form.FormLogic();
    TStringGrid& Hex = Logic.HexGrid;
    TStringGrid& Chars = Logic.CharGrid;
};

TEST_F(Win32FormGridsTest, TheGridsWindowsViewTheLogicsGridsWithTheirScrollBars)
{
    ASSERT_NE(Form.StringGridHexWindow, nullptr);
    ASSERT_NE(Form.StringGridASCWindow, nullptr);
    EXPECT_EQ(&Form.StringGridHexWindow->Grid(), &Hex);
    EXPECT_EQ(&Form.StringGridASCWindow->Grid(), &Chars);
    EXPECT_EQ(Form.StringGridHexWindow->Handle(), Form.StringGridHex);
    EXPECT_EQ(Form.StringGridASCWindow->Handle(), Form.StringGridASC);
    EXPECT_EQ(Form.StringGridHexWindow->ScrollBars(), TScrollStyle::ssBoth);
    EXPECT_EQ(Form.StringGridASCWindow->ScrollBars(), TScrollStyle::ssNone);
}

// The hex grid's columns take 401 pixels with their lines: the room that its 417 leave beside a
// vertical scroll bar of 16. The system's bar is 17 pixels wide under Wine (and on today's
// Windows); the grid's last line may go under it, and the grid shows what the Qt window's does:
// all its columns without a horizontal bar, and as many rows as the whole height holds.
TEST_F(Win32FormGridsTest, WithAFullBlockTheHexGridShowsEveryColumnAndSixteenRowsWithoutAHorizontalBar)
{
    SetText(Form.EditReadLength, L"2000");
    ReadAndShow();
    // A bar that the fill shows gives the grid its new size by a message that it posts.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    const auto style = GetWindowLongPtrW(Form.StringGridHex, GWL_STYLE);
    EXPECT_NE(style & WS_VSCROLL, 0);
    EXPECT_EQ(style & WS_HSCROLL, 0);
    RECT client;
    GetClientRect(Form.StringGridHex, &client);
    EXPECT_EQ(client.bottom, 273);
    EXPECT_EQ(Hex.LeftCol(), 1);
    const TGridRect last = *Hex.CellRect(16, 1);
    EXPECT_LE(last.X + last.Width, client.right);
    const int pitch = Hex.DefaultRowHeight + TStringGrid::GridLineWidth;
    EXPECT_EQ(Hex.VisibleRowCount(), 273 / pitch);
    EXPECT_EQ(Hex.VisibleRowCount(), 16);
    EXPECT_EQ(Chars.VisibleRowCount(), 16);
}

TEST_F(Win32FormGridsTest, Button2FillsBothGridsAndTwoHexDigitsTypedChangeTheByteAndBothCells)
{
    ReadAndShow();
    EXPECT_GT(Hex.RowCount(), 2);
    EXPECT_EQ(Chars.RowCount(), Hex.RowCount());
    const std::uint8_t before = Logic.MemBlock->Data[1];
    ASSERT_NE(before, 0xA5);
    ClickCell(Form.StringGridHex, Hex, 1, 1);
    ASSERT_EQ(Cursor(Hex), std::make_pair(1, 1));
    Char(Form.StringGridHex, L'a');
    Char(Form.StringGridHex, L'5');
    EXPECT_EQ(Messages, TMessages{});
    // Hex column 1 of row 1 shows the byte at index 1: the pairs are swapped.
    EXPECT_EQ(Logic.MemBlock->Data[1], 0xA5);
    EXPECT_EQ(Hex.Cell(1, 1), "A5");
    EXPECT_EQ(Chars.Cell(0, 1), "\xA5");
    // The grid's editor shows in its EDIT child.
    EXPECT_EQ(Text(Form.StringGridHexWindow->EditorHandle()), L"A5");
}

// Each shortcut acts where its action belongs, as the Qt window scopes its actions: an edit keeps
// its own Ctrl+Z, Save acts from it all the same, and the Hex Edit tab's Undo, Redo and Go to act
// from that tab's controls alone.
TEST_F(Win32FormGridsTest, AnEditKeepsItsOwnCtrlZAndTheHexEditTabsShortcutsActOnThatTabAlone)
{
    int saves = 0;
    int asked = 0;
    Dialogs.SaveFile = [&saves] { ++saves; return std::optional<TChosenFile>(); };
    Dialogs.Number = [&asked](const std::wstring&, const std::wstring&) {
        ++asked;
        return std::optional<std::wstring>();
    };
    SetFocus(Form.MemoAsc);
    Type(Form.MemoAsc, L"abc");
    PressInLoop(Form, Form.MemoAsc, 'Z');
    EXPECT_EQ(Text(Form.MemoAsc), L"");
    PressInLoop(Form, Form.MemoAsc, 'S');
    EXPECT_EQ(saves, 1);

    Form.ShowPage(TForm1Win::TPage::Read);
    SetFocus(Form.EditReadLength);
    Type(Form.EditReadLength, L"99");
    PressInLoop(Form, Form.EditReadLength, 'Z');
    EXPECT_EQ(Text(Form.EditReadLength), L"1024");

    // On the Hex Edit tab a grid's Ctrl+Z undoes the block's edit and Ctrl+Shift+Z redoes it.
    ReadAndShow();
    ClickCell(Form.StringGridASC, Chars, 0, 1);
    const std::uint8_t before = Logic.MemBlock->Data[1];
    Char(Form.StringGridASC, before == 'x' ? L'y' : L'x');
    const std::uint8_t typed = Logic.MemBlock->Data[1];
    ASSERT_NE(typed, before);
    PressInLoop(Form, Form.StringGridASC, 'Z');
    EXPECT_EQ(Logic.MemBlock->Data[1], before);
    PressInLoop(Form, Form.StringGridASC, 'Z', true);
    EXPECT_EQ(Logic.MemBlock->Data[1], typed);
    PressInLoop(Form, Form.Button2, 'G');
    EXPECT_EQ(asked, 1);
    // Go to is the Hex Edit tab's: from the Read tab's edit it asks nothing.
    Form.ShowPage(TForm1Win::TPage::Read);
    PressInLoop(Form, Form.EditReadAddress, 'G');
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Messages, TMessages{});
}

// The hex grid's editor shows the whole text being typed in its cell, as the Qt window's does:
// each digit as it comes, from the cell's first character on, and both of a pair.
TEST_F(Win32FormGridsTest, TheHexEditorShowsTheWholeTextTypedFromItsFirstCharacter)
{
    ReadAndShow();
    ClickCell(Form.StringGridHex, Hex, 3, 2);
    const HWND editor = Form.StringGridHexWindow->EditorHandle();
    for (const auto& [typed, shown] : {std::pair{L'7', L"7 "}, std::pair{L'e', L"7E"}}) {
        // Sent to the window with the focus, as the keyboard sends it: the editor, once it is open.
        Char(GetFocus(), typed);
        EXPECT_EQ(Text(editor), shown);
        EXPECT_EQ(SendMessageW(editor, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the text is scrolled past its start";
        RECT client;
        GetClientRect(editor, &client);
        // Each character starts inside the EDIT, and the last one ends inside it.
        for (int index = 0; index < 2; ++index) {
            const auto at = static_cast<DWORD>(SendMessageW(editor, EM_POSFROMCHAR, index, 0));
            EXPECT_GE(static_cast<short>(LOWORD(at)), 0) << index;
            EXPECT_LT(static_cast<short>(LOWORD(at)), client.right) << index;
        }
    }
    EXPECT_EQ(Messages, TMessages{});
}

TEST_F(Win32FormGridsTest, ACharacterTypedIntoTheCharacterGridChangesTheByteAndBothCells)
{
    ReadAndShow();
    ClickCell(Form.StringGridASC, Chars, 0, 1);
    ASSERT_EQ(Cursor(Chars), std::make_pair(0, 1));
    Char(Form.StringGridASC, L'\u00E9');
    EXPECT_EQ(Messages, TMessages{});
    EXPECT_EQ(Logic.MemBlock->Data[1], 0xE9);
    EXPECT_EQ(Chars.Cell(0, 1), "\xE9");
    EXPECT_EQ(Hex.Cell(1, 1), "E9");
}

TEST_F(Win32FormGridsTest, EachGridFollowsTheOthersCursor)
{
    ReadAndShow();
    ClickCell(Form.StringGridHex, Hex, 1, 1);
    EXPECT_EQ(Cursor(Chars), std::make_pair(0, 1));
    Key(Form.StringGridHex, VK_RIGHT);
    EXPECT_EQ(Cursor(Hex), std::make_pair(2, 1));
    EXPECT_EQ(Cursor(Chars), std::make_pair(1, 1));
    Key(Form.StringGridASC, VK_DOWN);
    EXPECT_EQ(Cursor(Chars), std::make_pair(1, 2));
    EXPECT_EQ(Cursor(Hex), std::make_pair(2, 2));
    EXPECT_EQ(Messages, TMessages{});
}

// The grids show an earlier block once a read has replaced the one they show: both are dimmed
// until "Button2" shows the new one.
TEST_F(Win32FormGridsTest, BothGridsAreDimmedWhileTheyShowAnEarlierBlock)
{
    ReadAndShow();
    const TGridRect cell = *Hex.CellRect(3, 2);
    const auto background = [&] {
        return PrintClient(Form.StringGridHex).At(cell.X + cell.Width - 1, cell.Y + 1);
    };
    EXPECT_EQ(Form.StringGridHexWindow->Shade(), TGridShade::Normal);
    EXPECT_EQ(background(), SystemGridColours(TGridFocus::Away).Base);

    Click(Form.ButtonReadRead);
    ASSERT_TRUE(Form.HexEditState.GridsDimmed);
    EXPECT_EQ(Form.StringGridHexWindow->Shade(), TGridShade::Dimmed);
    EXPECT_EQ(Form.StringGridASCWindow->Shade(), TGridShade::Dimmed);
    EXPECT_EQ(background(), SystemGridColours(TGridFocus::Away, TGridShade::Dimmed).Base);

    Click(Form.Button2);
    EXPECT_EQ(Form.StringGridHexWindow->Shade(), TGridShade::Normal);
    EXPECT_EQ(Form.StringGridASCWindow->Shade(), TGridShade::Normal);
}

// Ctrl+C copies the grid's range: as hex digits in the hex grid, as text in the character grid.
TEST_F(Win32FormGridsTest, CtrlCCopiesTheHexGridsRangeAsHexAndTheCharacterGridsAsText)
{
    ReadAndShow();
    Logic.MemBlock->Data[1] = 'H';
    Logic.MemBlock->Data[0] = 'i';
    Click(Form.Button2);
    // A click on a grid's first cell, and Shift+Right extends its range over the next one.
    const auto selectFirstTwo = [this](HWND grid, const TStringGrid& model, int firstCol) {
        ClickCell(grid, model, firstCol, 1);
        BYTE keys[256] = {};
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        Key(grid, VK_RIGHT);
        BYTE released[256] = {};
        SetKeyboardState(released);
    };
    selectFirstTwo(Form.StringGridHex, Hex, 1);
    ControlKey(Form.StringGridHex, 'C');
    EXPECT_EQ(Messages, TMessages{});
    const std::wstring hex = Clipboard();
    EXPECT_EQ(hex, L"48 69");

    selectFirstTwo(Form.StringGridASC, Chars, 0);
    ControlKey(Form.StringGridASC, 'C');
    EXPECT_EQ(Messages, TMessages{});
    EXPECT_EQ(Clipboard(), L"Hi");

    // In the hex grid's open editor too.
    selectFirstTwo(Form.StringGridHex, Hex, 1);
    Char(Form.StringGridHex, L'4');
    ASSERT_TRUE(Hex.EditorOpen());
    ControlKey(Form.StringGridHexWindow->EditorHandle(), 'C');
    EXPECT_EQ(Clipboard(), hex);
}

TEST_F(Win32FormGridsTest, GoToAnAddressMovesBothGridsCursorsToItsCell)
{
    ReadAndShow();
    std::vector<std::pair<std::wstring, std::wstring>> asked;
    Dialogs.Number = [&asked](const std::wstring& title, const std::wstring& prompt) {
        asked.emplace_back(title, prompt);
        return std::optional<std::wstring>(L"$21");
    };
    PressShortcut(Form, Form.StringGridHex, 'G');
    EXPECT_EQ(Messages, TMessages{});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, L"Go to address");
    EXPECT_EQ(asked[0].second, WideFromLatin1(GoToPrompt(*Logic.MemBlock)));
    // Address $21 is in row 3, and in the first column of its pair: the pairs are swapped.
    EXPECT_EQ(Cursor(Hex), std::make_pair(1, 3));
    EXPECT_EQ(Cursor(Chars), std::make_pair(0, 3));
}

// ---- Find, paste, the byte at the cursor and the changes since the last read ---------------------

class Win32FindAndPasteTest : public Win32FormGridsTest {
protected:
    Win32FindAndPasteTest()
    {
        Dialogs.Find = [this](const TFindAnswer& last) {
            ++Asked;
            OpenedWith = last;
            return FindAnswer;
        };
    }

    void ReadRange(int address, int length)
    {
        Form.ShowPage(TForm1Win::TPage::Read);
        SetText(Form.EditReadAddress, std::to_wstring(address));
        SetText(Form.EditReadLength, std::to_wstring(length));
        ReadAndShow();
    }

    // Chooses an entry of a grid's menu, whose command the menu posts to the window, and runs it.
    void ChooseInGridMenu(HWND grid, const std::wstring& caption)
    {
        const TEntries entries = OpenMenuOverAndChoose(grid, caption);
        EXPECT_TRUE(std::ranges::any_of(entries, [&caption](const TEntry& entry) {
            return entry.Enabled && entry.Caption.starts_with(caption);
        })) << ::testing::PrintToString(caption);
        RunPostedMessages(Form);
    }

    // The inspector's text once the posted reading has run.
    std::wstring Reading()
    {
        RunPostedMessages(Form);
        return Text(Form.MemoInspector);
    }

    std::optional<TFindAnswer> FindAnswer;
    TFindAnswer OpenedWith;
    int Asked = 0;
};

// Each search from its key through the message loop and from its entry in the grids' menus; the
// notes of a wrapped search show in the error display's box, "not found" as a failure.
TEST_F(Win32FindAndPasteTest, EachSearchRunsFromItsKeyAndFromItsMenuEntry)
{
    for (const std::uint16_t at : {0x1008, 0x1021}) {
        Target().Memory[at] = 'M';
        Target().Memory[at + 1] = 'E';
    }
    ReadRange(0x1000, 64);
    FindAnswer = TFindAnswer{"4D 45", TFindKind::HexBytes, false};
    SetFocus(Form.StringGridHex);
    PressKeyInLoop(Form, Form.StringGridHex, 'F', true, false);
    EXPECT_EQ(Asked, 1);
    // 0x1008 shows at position 9: the hex grid's column 10 of row 1.
    EXPECT_EQ(Cursor(Hex), std::make_pair(10, 1));
    EXPECT_TRUE(Hex.HasMark(10, 1, TCellMark::Found));
    PressKeyInLoop(Form, Form.StringGridHex, VK_F3, false, false);
    EXPECT_EQ(Cursor(Hex), std::make_pair(1, 3)) << "0x1021, at position 32";
    PressKeyInLoop(Form, Form.StringGridHex, VK_F3, false, false);
    EXPECT_EQ(Cursor(Hex), std::make_pair(10, 1));
    EXPECT_EQ(Messages, TMessages{L"The search went on from the block's start."});
    Messages.clear();
    PressKeyInLoop(Form, Form.StringGridHex, VK_F3, false, true);
    EXPECT_EQ(Cursor(Hex), std::make_pair(1, 3));
    EXPECT_EQ(Messages, TMessages{L"The search went on from the block's end."});
    Messages.clear();

    // From the grids' menus; the question opens with the last answer.
    FindAnswer = TFindAnswer{"me", TFindKind::Text, false};
    ClickCell(Form.StringGridASC, Chars, 0, 1);
    ChooseInGridMenu(Form.StringGridASC, L"Find...");
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(OpenedWith, (TFindAnswer{"4D 45", TFindKind::HexBytes, false}));
    EXPECT_EQ(Cursor(Chars), std::make_pair(9, 1));
    ChooseInGridMenu(Form.StringGridASC, L"Find next");
    EXPECT_EQ(Cursor(Chars), std::make_pair(0, 3));
    ChooseInGridMenu(Form.StringGridHex, L"Find previous");
    EXPECT_EQ(Cursor(Chars), std::make_pair(9, 1));
    EXPECT_EQ(Messages, TMessages{});
    FindAnswer = TFindAnswer{"me", TFindKind::Text, true};
    SetFocus(Form.StringGridASC);
    PressKeyInLoop(Form, Form.StringGridASC, 'F', true, false);
    EXPECT_EQ(Messages, TMessages{L"The block holds no \"me\"."});
    EXPECT_EQ(Cursor(Chars), std::make_pair(9, 1));

    // Find is the Hex Edit tab's: from the memo its keys do nothing.
    Messages.clear();
    Form.ShowPage(TForm1Win::TPage::Text);
    SetFocus(Form.MemoAsc);
    PressKeyInLoop(Form, Form.MemoAsc, 'F', true, false);
    PressKeyInLoop(Form, Form.MemoAsc, VK_F3, false, false);
    EXPECT_EQ(Asked, 3);
    EXPECT_EQ(Messages, TMessages{});
}

// F5 reads again from anywhere and shows the bytes that the target changed marked; Ctrl+F3 and
// the menus' "Next change" go from one to the next, and the menus' "Read again" reads once more.
TEST_F(Win32FindAndPasteTest, ReadAgainMarksTheChangedBytesAndNextChangeGoesToThemFromItsKeyAndItsMenu)
{
    Target().CountAfterEachRead = {0x1005, 0x1030};
    ReadRange(0x1000, 64);
    Form.ShowPage(TForm1Win::TPage::Read);
    SetFocus(Form.EditReadLength);
    PressKeyInLoop(Form, Form.EditReadLength, VK_F5, false, false);
    ASSERT_EQ(Messages, TMessages{});
    ASSERT_EQ(Logic.MemBlock->GridsShow(), TGridsShow::CurrentBlock) << "shown at once";
    // 0x1005 stands at position 4, 0x1030 at position 49.
    EXPECT_TRUE(Hex.HasMark(5, 1, TCellMark::Changed));
    EXPECT_TRUE(Chars.HasMark(4, 1, TCellMark::Changed));
    EXPECT_TRUE(Hex.HasMark(2, 4, TCellMark::Changed));
    EXPECT_FALSE(Hex.HasMark(6, 1, TCellMark::Changed));
    Form.ShowPage(TForm1Win::TPage::Edit);
    SetFocus(Form.StringGridHex);
    PressKeyInLoop(Form, Form.StringGridHex, VK_F3, true, false);
    EXPECT_EQ(Cursor(Hex), std::make_pair(5, 1));
    ChooseInGridMenu(Form.StringGridASC, L"Next change");
    EXPECT_EQ(Cursor(Chars), std::make_pair(1, 4));
    SetFocus(Form.StringGridASC);
    PressKeyInLoop(Form, Form.StringGridASC, VK_F3, true, false);
    EXPECT_EQ(Cursor(Hex), std::make_pair(5, 1));
    EXPECT_EQ(Messages, TMessages{L"The search went on from the block's start."});
    Messages.clear();
    ChooseInGridMenu(Form.StringGridHex, L"Read again");
    EXPECT_EQ(Hex.Cell(5, 1), "07");
    EXPECT_TRUE(Hex.HasMark(5, 1, TCellMark::Changed));
    EXPECT_EQ(Messages, TMessages{});
}

// Ctrl+V in a grid and the menus' paste store the clipboard from the cursor's byte on, as one step
// of undo, up to the block's end with a note; an open editor keeps its own paste; and grids that
// show an earlier block take no paste.
TEST_F(Win32FindAndPasteTest, APasteFromTheKeyOrTheMenuStoresFromTheCursorIsUndoneWholeAndStopsAtTheEnd)
{
    ReadRange(0x1000, 20);
    TMemBlock& block = *Logic.MemBlock;
    SetClipboardText(L"41 4243");
    // Position 2 shows 0x1003; 0x1004 and 0x1005 stand at positions 5 and 4.
    ClickCell(Form.StringGridHex, Hex, 3, 1);
    ControlKey(Form.StringGridHex, 'V');
    EXPECT_EQ(block.Data[3], 0x41);
    EXPECT_EQ(block.Data[4], 0x42);
    EXPECT_EQ(block.Data[5], 0x43);
    EXPECT_EQ(Chars.Cell(5, 1), "B");
    SetFocus(Form.StringGridHex);
    PressInLoop(Form, Form.StringGridHex, 'Z');
    EXPECT_EQ(block.Data[3], 0x03);
    EXPECT_EQ(block.Data[5], 0x05);
    EXPECT_FALSE(block.History.CanUndo()) << "the paste was one step";

    // Characters from the character grid's menu, up to the block's end at 0x1013 (position 18).
    SetClipboardText(L"xyz");
    ClickCell(Form.StringGridASC, Chars, 2, 2);
    ChooseInGridMenu(Form.StringGridASC, L"Paste text");
    EXPECT_EQ(block.Data[19], 'x');
    EXPECT_EQ(Messages, TMessages{L"2 bytes left out: the paste runs past the block's end at 0x1013."});
    Messages.clear();

    // An open editor pastes into itself: one cell.
    SetClipboardText(L"5A6B");
    ClickCell(Form.StringGridHex, Hex, 2, 1);
    ClickCell(Form.StringGridHex, Hex, 2, 1);
    ASSERT_TRUE(Hex.EditorOpen());
    ControlKey(Form.StringGridHexWindow->EditorHandle(), 'V');
    Key(Form.StringGridHex, VK_DOWN);
    EXPECT_EQ(Hex.Cell(2, 1), "5A");
    EXPECT_EQ(block.Data[0], 0x5A);
    EXPECT_NE(block.Data[1], 0x6B);

    // After a read the grids show the earlier block: a paste stores nothing.
    Dialogs.SaveChanges = [] { return TSaveAnswer::Discard; };
    Form.ShowPage(TForm1Win::TPage::Read);
    Click(Form.ButtonReadRead);
    Form.ShowPage(TForm1Win::TPage::Edit);
    ASSERT_EQ(block.GridsShow(), TGridsShow::EarlierBlock);
    const auto data = block.Data;
    SetClipboardText(L"EE");
    ControlKey(Form.StringGridHex, 'V');
    EXPECT_EQ(block.Data, data);
    EXPECT_EQ(Messages, TMessages{});
}

// The inspector, a read-only memo named by the label before it, reads the byte at the cursor of
// the grid that moved last, by clicks and keys.
TEST_F(Win32FindAndPasteTest, TheInspectorFollowsTheCursorOfEitherGrid)
{
    EXPECT_EQ(GetWindow(Form.MemoInspector, GW_HWNDPREV), Form.LabelInspector);
    EXPECT_EQ(Text(Form.LabelInspector), L"Byte:");
    EXPECT_NE(GetWindowLongPtrW(Form.MemoInspector, GWL_STYLE) & ES_READONLY, 0);
    EXPECT_EQ(Reading(), WideFromLatin1(NoByteAtCursor));
    // Assistive technology names the memo by its label.
    {
        const TComApartment apartment;
        Microsoft::WRL::ComPtr<IAccessible> found;
        ASSERT_EQ(AccessibleObjectFromWindow(Form.MemoInspector, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(found.GetAddressOf())),
                  S_OK);
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        ASSERT_EQ(found->get_accName(self, &name), S_OK);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::wstring(name).rfind(L"Byte", 0), 0u) << ::testing::PrintToString(std::wstring(name));
        SysFreeString(name);
    }
    ReadRange(0x1000, 20);
    // 0x100A stands at position 11.
    ClickCell(Form.StringGridHex, Hex, 12, 1);
    const std::wstring reading = Reading();
    EXPECT_EQ(reading.rfind(L"0x100A: 10, signed 10, 0x0A, 0000 1010, line feed\r\n", 0), 0u) << reading;
    EXPECT_EQ(std::count(reading.begin(), reading.end(), L'\n'), 2);
    Key(Form.StringGridHex, VK_RIGHT);
    EXPECT_EQ(Reading().rfind(L"0x100D: ", 0), 0u) << "position 12 shows 0x100D";
    ClickCell(Form.StringGridASC, Chars, 4, 1);
    EXPECT_EQ(Reading().rfind(L"0x1005: ", 0), 0u);
    Key(Form.StringGridASC, VK_UP);
    EXPECT_EQ(Reading(), WideFromLatin1(NoByteAtCursor)) << "the offsets' row";
    EXPECT_EQ(Cursor(Hex), std::make_pair(5, 0)) << "the hex grid came along";
    EXPECT_EQ(Messages, TMessages{});
}

// ---- Closing ------------------------------------------------------------------------------------

// The window's close box (WM_CLOSE) over a block read, shown and, where the test says, edited in
// the hex grid: the question and the file chooser are the test's.
class Win32FormClosingTest : public Win32FormGridsTest {
protected:
    Win32FormClosingTest()
    {
        Form.OnDestroyed = [this] { ++Destroyed; };
        Dialogs.SaveChanges = [this] {
            ++Questions;
            return Answer;
        };
        Dialogs.SaveFile = [this] { return SaveTo; };
        ReadAndShow();
    }

    ~Win32FormClosingTest() override
    {
        std::error_code ignored;
        std::filesystem::remove(SavedFile, ignored);
    }

    // Two hex digits typed into the first byte's cell.
    void EditAByte()
    {
        ClickCell(Form.StringGridHex, Hex, 1, 1);
        Char(Form.StringGridHex, L'a');
        Char(Form.StringGridHex, L'5');
        ASSERT_EQ(Messages, TMessages{});
        ASSERT_TRUE(Logic.MemBlock->History.Modified());
    }

    // The close box pressed; whether the window is still there.
    bool CloseStaysOpen()
    {
        HWND window = Form.Form1;
        SendMessageW(window, WM_CLOSE, 0, 0);
        return IsWindow(window) != FALSE && Form.Form1 == window;
    }

    static TChosenFile Chosen(const std::filesystem::path& path)
    {
        return {path, ToLatin1(path.wstring()), TBlockFileFormat::IntelHex};
    }

    int Destroyed = 0;
    int Questions = 0;
    TSaveAnswer Answer = TSaveAnswer::Cancel;
    const std::filesystem::path SavedFile =
        std::filesystem::temp_directory_path() / ("win32_form_test_" + std::to_string(GetCurrentProcessId()) + ".hex");
    std::optional<TChosenFile> SaveTo = Chosen(SavedFile);
};

TEST_F(Win32FormClosingTest, AnUneditedBlockClosesAtOnceWithoutAQuestion)
{
    EXPECT_FALSE(CloseStaysOpen());
    EXPECT_EQ(Questions, 0);
    EXPECT_EQ(Destroyed, 1);
    EXPECT_EQ(Form.Form1, nullptr);
    EXPECT_EQ(Messages, TMessages{});
}

// An edited block: the question, and what each answer does.
struct TClosingAnswer {
    const char* Name;
    TSaveAnswer Answer;
    bool StaysOpen;
    bool Saved;
    friend void PrintTo(const TClosingAnswer& answer, std::ostream* out) { *out << answer.Name; }
};

class Win32FormClosingAnswerTest : public Win32FormClosingTest,
                                   public ::testing::WithParamInterface<TClosingAnswer> {};

TEST_P(Win32FormClosingAnswerTest, AnEditedBlockAsksAndTheAnswerDecides)
{
    const TClosingAnswer& c = GetParam();
    EditAByte();
    Answer = c.Answer;
    EXPECT_EQ(CloseStaysOpen(), c.StaysOpen);
    EXPECT_EQ(Questions, 1);
    EXPECT_EQ(Destroyed, c.StaysOpen ? 0 : 1);
    EXPECT_EQ(Messages, TMessages{});
    ASSERT_EQ(std::filesystem::exists(SavedFile), c.Saved);
    if (c.StaysOpen) {
        EXPECT_TRUE(Logic.MemBlock->History.Modified());
    }
    if (c.Saved) {
        const std::string contents = ReadWholeFile(SavedFile, LargestBlockFileBytes);
        const TBlockImage saved = ReadBlockFile(contents, TBlockFileFormat::IntelHex, 0);
        ASSERT_GT(saved.Bytes.size(), 1u);
        EXPECT_EQ(saved.Bytes[1], 0xA5);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, Win32FormClosingAnswerTest,
                         ::testing::Values(TClosingAnswer{"CancelKeepsTheWindowAndTheEdit", TSaveAnswer::Cancel, true,
                                                          false},
                                           TClosingAnswer{"DiscardClosesWithoutSaving", TSaveAnswer::Discard, false,
                                                          false},
                                           TClosingAnswer{"SaveSavesAndThenCloses", TSaveAnswer::Save, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The system's question as the window asks it: with the program's name, the question, and the
// answers' words on its buttons, as the Qt window's; each button gives its answer.
TEST_F(Win32FormTest, TheQuestionBeforeAnEditedBlockIsGivenUpHasSaveDiscardAndCancel)
{
    const std::pair<int, TSaveAnswer> buttons[] = {
        {IDYES, TSaveAnswer::Save}, {IDNO, TSaveAnswer::Discard}, {IDCANCEL, TSaveAnswer::Cancel}};
    for (const auto& [id, answer] : buttons) {
        std::wstring title;
        std::wstring question;
        std::vector<std::wstring> captions;
        TNextDialog next([&, id = id](HWND box) {
            title = DialogText(box);
            question = MessageBoxText(box);
            for (const int button : {IDYES, IDNO, IDCANCEL})
                captions.push_back(DialogText(GetDlgItem(box, button)));
            ClickDialogButton(box, id);
        });
        EXPECT_EQ(Form.AskSaveChanges(), answer);
        ASSERT_TRUE(next.Seen());
        EXPECT_EQ(title, Form.Errors.Caption);
        EXPECT_EQ(question, WideFromLatin1(SaveChangesQuestion));
        EXPECT_EQ(captions, (std::vector<std::wstring>{L"&Save", L"&Discard", L"Cancel"}));
    }
}

TEST_F(Win32FormClosingTest, ASaveThatIsCancelledOrFailsKeepsTheWindowOpenAndAFailureIsShown)
{
    EditAByte();
    Answer = TSaveAnswer::Save;
    SaveTo.reset(); // the file chooser cancelled
    EXPECT_TRUE(CloseStaysOpen());
    EXPECT_EQ(Messages, TMessages{});

    SaveTo = Chosen(std::filesystem::temp_directory_path() / "win32_form_test_no_such_folder" / "block.hex");
    EXPECT_TRUE(CloseStaysOpen());
    EXPECT_EQ(Questions, 2);
    EXPECT_EQ(Destroyed, 0);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].rfind(L"Cannot save '" + WideFromLatin1(SaveTo->ShownName) + L"': ", 0), 0u) << Messages[0];
    EXPECT_EQ(Messages[0].back(), L'.');
    EXPECT_EQ(Owners, std::vector<HWND>{Form.Form1});
    EXPECT_TRUE(Logic.MemBlock->History.Modified());
}

// What a screen reader finds of the grids through the system: a table each, the offsets of row 0
// as column headers and the addresses as row headers, and why they are dimmed while they are.
TEST_F(Win32FormGridsTest, AssistiveTechnologyFindsBothGridsAsTablesWithTheirHeadersAndTheDimmingDescribed)
{
    const TComApartment apartment;
    ReadAndShow();
    const auto table = [](HWND grid) {
        Microsoft::WRL::ComPtr<IAccessible> found;
        EXPECT_EQ(AccessibleObjectFromWindow(grid, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(found.GetAddressOf())),
                  S_OK);
        return found;
    };
    const auto childId = [](LONG number) {
        VARIANT id;
        VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = number;
        return id;
    };
    const auto child = [&](const TStringGrid& grid, int col, int row) {
        return childId(row * grid.ColCount() + col + 1);
    };
    const VARIANT self = childId(CHILDID_SELF);
    const auto role = [](IAccessible& table, VARIANT id) {
        VARIANT answer;
        VariantInit(&answer);
        table.get_accRole(id, &answer);
        return answer.lVal;
    };
    const auto taken = [](BSTR text) {
        const std::wstring copy = text != nullptr ? std::wstring(text) : L"";
        SysFreeString(text);
        return copy;
    };
    const auto name = [&](IAccessible& table, VARIANT id) {
        BSTR answer = nullptr;
        table.get_accName(id, &answer);
        return taken(answer);
    };
    const auto description = [&](IAccessible& table) {
        BSTR answer = nullptr;
        table.get_accDescription(self, &answer);
        return taken(answer);
    };

    const auto hex = table(Form.StringGridHex);
    const auto chars = table(Form.StringGridASC);
    ASSERT_NE(hex, nullptr);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(role(*hex.Get(), self), ROLE_SYSTEM_TABLE);
    EXPECT_EQ(role(*chars.Get(), self), ROLE_SYSTEM_TABLE);
    struct TCase {
        IAccessible* Table;
        const TStringGrid* Grid;
        int Col;
        int Row;
        LONG Role;
    };
    const TCase cases[] = {
        {hex.Get(), &Hex, 1, 0, ROLE_SYSTEM_COLUMNHEADER}, {hex.Get(), &Hex, 0, 2, ROLE_SYSTEM_ROWHEADER},
        {hex.Get(), &Hex, 3, 2, ROLE_SYSTEM_CELL},         {chars.Get(), &Chars, 0, 0, ROLE_SYSTEM_COLUMNHEADER},
        {chars.Get(), &Chars, 2, 1, ROLE_SYSTEM_CELL},
    };
    for (const TCase& c : cases) {
        const VARIANT id = child(*c.Grid, c.Col, c.Row);
        EXPECT_EQ(role(*c.Table, id), c.Role) << c.Col << "," << c.Row;
        EXPECT_EQ(name(*c.Table, id), WideFromLatin1(c.Grid->Cell(c.Col, c.Row))) << c.Col << "," << c.Row;
    }
    EXPECT_EQ(name(*hex.Get(), child(Hex, 1, 0)), L"+1");

    EXPECT_EQ(description(*hex.Get()), L"");
    Click(Form.ButtonReadRead);
    ASSERT_TRUE(Form.HexEditState.GridsDimmed);
    EXPECT_EQ(description(*hex.Get()), WideFromLatin1(EarlierBlockNote));
    EXPECT_EQ(description(*chars.Get()), WideFromLatin1(EarlierBlockNote));
    Click(Form.Button2);
    EXPECT_EQ(description(*hex.Get()), L"");
    EXPECT_EQ(description(*chars.Get()), L"");
}

// The system's dialog for a number, as a user answers it: once it is open, a timer of the test
// finds it by its title, types into its edit and presses a button.
class Win32NumberDialogTest : public Win32FormGridsTest {
protected:
    struct TSeen {
        std::wstring Prompt;
        bool Found = false;
    };

    // Answers the next dialog titled `title`: types `typed` and presses `button`.
    void AnswerNextDialog(const std::wstring& title, const std::wstring& typed, int button)
    {
        Answer = {title, typed, button};
        Seen = {};
        Current = this;
        SetTimer(nullptr, 0, 10, &AnswerWhenOpen);
    }

    TSeen Seen;

private:
    struct TDialogSearch {
        const std::wstring& Title;
        HWND Found = nullptr;
    };

    static BOOL CALLBACK MatchDialog(HWND window, LPARAM data)
    {
        auto& wanted = *reinterpret_cast<TDialogSearch*>(data);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (std::wstring(className) != L"#32770" || Text(window) != wanted.Title)
            return TRUE;
        wanted.Found = window;
        return FALSE;
    }

    static void CALLBACK AnswerWhenOpen(HWND, UINT, UINT_PTR timer, DWORD)
    {
        Win32NumberDialogTest& test = *Current;
        // Only this test's own dialog, on this thread: another test's window may bear the title too.
        TDialogSearch search{test.Answer.Title};
        EnumThreadWindows(GetCurrentThreadId(), &MatchDialog, reinterpret_cast<LPARAM>(&search));
        HWND dialog = search.Found;
        if (dialog == nullptr)
            return;
        KillTimer(nullptr, timer);
        test.Seen.Found = true;
        test.Seen.Prompt = Text(GetDlgItem(dialog, NumberDialogPrompt));
        SetDlgItemTextW(dialog, NumberDialogEdit, test.Answer.Typed.c_str());
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(test.Answer.Button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, test.Answer.Button)));
    }

    struct {
        std::wstring Title;
        std::wstring Typed;
        int Button = IDOK;
    } Answer;
    static inline Win32NumberDialogTest* Current = nullptr;
};

TEST_F(Win32NumberDialogTest, TheDialogAsksWithTheLogicsTitleAndPromptAndOkGivesTheTypedNumber)
{
    ReadAndShow();
    AnswerNextDialog(L"Go to address", L"$21", IDOK);
    PressShortcut(Form, Form.StringGridHex, 'G');
    EXPECT_TRUE(Seen.Found);
    EXPECT_EQ(Seen.Prompt, WideFromLatin1(GoToPrompt(*Logic.MemBlock)));
    EXPECT_EQ(Messages, TMessages{});
    EXPECT_EQ(Cursor(Hex), std::make_pair(1, 3));
    EXPECT_EQ(Cursor(Chars), std::make_pair(0, 3));
}

TEST_F(Win32NumberDialogTest, CancelGivesNothingAndNothingMoves)
{
    ReadAndShow();
    const auto before = Cursor(Hex);
    AnswerNextDialog(L"Go to address", L"$21", IDCANCEL);
    PressShortcut(Form, Form.StringGridHex, 'G');
    EXPECT_TRUE(Seen.Found);
    EXPECT_EQ(Messages, TMessages{});
    EXPECT_EQ(Cursor(Hex), before);
}

// The window's own dialog of Find's question, as the system shows it: its fields as the question
// has them, opened with the last answer; OK gives what was typed and chosen, and the case
// matters for a text alone.
TEST_F(Win32FormGridsTest, FindsOwnDialogAsksForHexBytesOrATextWithOrWithoutItsCase)
{
    Target().Memory[0x1008] = 'M';
    Target().Memory[0x1009] = 'e';
    Form.ShowPage(TForm1Win::TPage::Read);
    SetText(Form.EditReadAddress, L"4096");
    SetText(Form.EditReadLength, L"64");
    ReadAndShow();
    struct TSeen {
        std::wstring Title;
        std::vector<std::wstring> Texts;
        bool CaseEnabledForHex = true;
    } seen;
    auto answer = [&seen](const std::wstring& typed, bool text, bool matchCase, int button) {
        return [&seen, typed, text, matchCase, button](HWND dialog) {
            seen.Title = Text(dialog);
            seen.Texts = {Text(GetDlgItem(dialog, FindDialogHex)), Text(GetDlgItem(dialog, FindDialogText)),
                          Text(GetDlgItem(dialog, FindDialogCase)), Text(GetDlgItem(dialog, FindDialogEdit))};
            // Choosing hex bytes greys the case, as a click on the choice does.
            SendMessageW(GetDlgItem(dialog, FindDialogHex), BM_CLICK, 0, 0);
            seen.CaseEnabledForHex = IsWindowEnabled(GetDlgItem(dialog, FindDialogCase)) != FALSE;
            if (text)
                SendMessageW(GetDlgItem(dialog, FindDialogText), BM_CLICK, 0, 0);
            CheckDlgButton(dialog, FindDialogCase, matchCase ? BST_CHECKED : BST_UNCHECKED);
            SetDlgItemTextW(dialog, FindDialogEdit, typed.c_str());
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
        };
    };
    {
        const TNextDialog next(answer(L"mE", true, false, IDOK));
        PressShortcut(Form, Form.StringGridHex, 'F');
        EXPECT_TRUE(next.Seen());
    }
    EXPECT_EQ(seen.Title, WideFromLatin1(FindBox.Title));
    EXPECT_EQ(seen.Texts, (std::vector<std::wstring>{WideFromLatin1(FindBox.HexChoice), WideFromLatin1(FindBox.TextChoice),
                                                     WideFromLatin1(FindBox.CaseChoice), L""}));
    EXPECT_FALSE(seen.CaseEnabledForHex);
    EXPECT_EQ(Cursor(Hex), std::make_pair(10, 1)) << "0x1008, at position 9";
    EXPECT_EQ(Messages, TMessages{});
    // Opened again with the last answer; with the case to match, "mE" is not there.
    {
        const TNextDialog next(answer(L"mE", true, true, IDOK));
        PressShortcut(Form, Form.StringGridHex, 'F');
    }
    EXPECT_EQ(seen.Texts.back(), L"mE");
    EXPECT_EQ(Messages, TMessages{L"The block holds no \"mE\"."});
    Messages.clear();
    // Cancel finds nothing.
    ClickCell(Form.StringGridHex, Hex, 1, 1);
    {
        const TNextDialog next(answer(L"4D", false, false, IDCANCEL));
        PressShortcut(Form, Form.StringGridHex, 'F');
    }
    EXPECT_EQ(Cursor(Hex), std::make_pair(1, 1));
    EXPECT_EQ(Messages, TMessages{});
}

// ---- The crossing -------------------------------------------------------------------------------

TEST(Win32Latin1Test, LatinOneCharactersCrossBothWaysAndTheRestBecomeOneQuestionMarkEach)
{
    const struct {
        std::wstring Wide;
        std::string Bytes;
    } cases[] = {
        {L"", ""},
        {L"ABC \u00A0\u00FF", "ABC \xA0\xFF"},
        {L"\u0100\u20AC", "??"},
        {L"a\U0001F600b", "a?b"},
        // A surrogate without its partner is one character that Latin-1 lacks.
        {std::wstring{L'a', wchar_t(0xD800), L'b'}, "a?b"},
    };
    for (const auto& crossing : cases)
        EXPECT_EQ(ToLatin1(crossing.Wide), crossing.Bytes);
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every.push_back(static_cast<char>(byte));
    EXPECT_EQ(ToLatin1(WideFromLatin1(every)), every);
    EXPECT_EQ(WideFromLatin1("\xE9").front(), L'\u00E9');
}

} // namespace
