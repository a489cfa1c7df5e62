#include "win32/Form1Win.h"

#include <commctrl.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/FormLayout.h"
#include "win32/Controls.h"
#include "win32/Latin1.h"
#include "win32/WindowText.h"

namespace {

constexpr const wchar_t* FormClassName = L"LptRemoteForm1";

// The identifiers of the controls whose commands the window handles; 0 for every other.
int CommandIdOf(std::string_view name)
{
    constexpr std::pair<std::string_view, int> ids[] = {
        {"ButtonPrintPrint", TForm1Win::IdButtonPrintPrint}, {"ButtonPrintFill", TForm1Win::IdButtonPrintFill},
        {"ButtonReadRead", TForm1Win::IdButtonReadRead},     {"Button2", TForm1Win::IdButton2},
        {"ButtonAscAsc", TForm1Win::IdButtonAscAsc},         {"PageControl1", TForm1Win::IdPageControl1},
    };
    for (const auto& [control, id] : ids)
        if (control == name)
            return id;
    return 0;
}

void RegisterFormClass(WNDPROC procedure)
{
    static const bool registered = [procedure] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW formClass{};
        formClass.cbSize = sizeof formClass;
        formClass.lpfnWndProc = procedure;
        formClass.hInstance = GetModuleHandleW(nullptr);
        formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        formClass.hIcon = ProgramIcon(false);
        formClass.hIconSm = ProgramIcon(true);
        formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        formClass.lpszClassName = FormClassName;
        return RegisterClassExW(&formClass) != 0;
    }();
    if (!registered)
        throw std::runtime_error("The window's class could not be registered");
}

} // namespace

TForm1Win::TForm1Win(TRemoteFactory newRemote, const std::function<void(TForm1Win&)>& built)
    : Logic(*this, std::move(newRemote))
{
    RegisterFormClass(ObjectWindowProcedure<TForm1Win, &TForm1Win::Handle>);
    const TFormLayout& layout = Form1Layout();
    Form1 = CreateWindowExW(WS_EX_CONTROLPARENT, FormClassName, WideFromLatin1(layout.Caption).c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, layout.Left, layout.Top, layout.OuterWidth,
                            layout.OuterHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (Form1 == nullptr)
        throw std::runtime_error("The window could not be made");
    // The window and its font at its monitor's DPI, which only the window made knows.
    const int dpi = WindowDpi(Form1);
    if (dpi != LayoutDpi)
        SetWindowPos(Form1, nullptr, ScaledLength(layout.Left, dpi), ScaledLength(layout.Top, dpi),
                     ScaledLength(layout.OuterWidth, dpi), ScaledLength(layout.OuterHeight, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    Font = MakeFont(layout.Font, dpi);
    Errors.Owner = Form1;

    BuildControls();
    FindControls();
    ConnectControls();
    BuildAccelerators();
    ShowPage(StartPage());
    if (built)
        built(*this);

    Logic.FormCreate();
    ReadingGrid = &Logic.HexGrid;
    ShowByteReading();
}

// Every control of the window's table, each on its parent, which the table lists before it, and
// in the table's order, which is Tab's: the dialog keys walk a parent's controls in the order in
// which they were made.
void TForm1Win::BuildControls()
{
    Controls.clear();
    Controls.emplace(Form1Layout().Name, Form1);
    for (const TControlLayout& control : Form1Layout().Controls) {
        const auto parent = Controls.find(control.Parent);
        if (parent == Controls.end())
            throw std::logic_error("The control " + std::string(control.Name) + " comes before its parent");
        Controls.emplace(control.Name, MakeControl(parent->second, control));
    }
    FitSheets();
}

// Each sheet fills the tab control's page area, known once the tabs are in, in their font.
void TForm1Win::FitSheets()
{
    for (const TControlLayout& control : Form1Layout().Controls) {
        if (control.Kind != TControlKind::TabSheet)
            continue;
        const HWND pages = Control(control.Parent);
        RECT page;
        GetClientRect(pages, &page);
        TabCtrl_AdjustRect(pages, FALSE, &page);
        SetWindowPos(Control(control.Name), nullptr, page.left, page.top, page.right - page.left,
                     page.bottom - page.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm1Win::ScaleTo(int dpi)
{
    const HFONT scaled = MakeFont(Form1Layout().Font, dpi);
    if (scaled == nullptr)
        throw std::runtime_error("The window's font could not be made");
    ScaleChildren(Form1, dpi, Font, scaled);
    Font = scaled;
    FitSheets();
    StringGridHexWindow->SetDpi(dpi);
    StringGridASCWindow->SetDpi(dpi);
}

HWND TForm1Win::MakeControl(HWND parent, const TControlLayout& layout)
{
    const std::wstring text = WideFromLatin1(layout.Text);
    const int id = CommandIdOf(layout.Name);
    switch (layout.Kind) {
    case TControlKind::TabControl:
        return PlaceControl(parent, WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                            WS_EX_CONTROLPARENT, id, Font, layout.Left, layout.Top, layout.Width, layout.Height);
    case TControlKind::TabSheet: return MakeTabSheet(parent, layout);
    case TControlKind::Panel:
        return PlacePanel(parent, layout.Flat ? TPanelBorder::None : TPanelBorder::Raised, layout.Left, layout.Top,
                          layout.Width, layout.Height);
    case TControlKind::Label:
        return PlaceLabel(parent, text.c_str(), Font, layout.Left, layout.Top, layout.Width, layout.Height);
    case TControlKind::Edit:
        return PlaceEdit(parent, text.c_str(), Font, layout.Left, layout.Top, layout.Width, layout.Height);
    case TControlKind::Button:
        return PlaceButton(parent, id, text.c_str(), Font, layout.Left, layout.Top, layout.Width, layout.Height);
    case TControlKind::Memo: return MakeMemo(parent, layout);
    case TControlKind::Grid: return MakeGrid(parent, layout);
    }
    throw std::logic_error("The control " + std::string(layout.Name) + " is of no kind");
}

// A tab of the tab control, in the table's order, and its sheet, hidden until its tab is shown.
HWND TForm1Win::MakeTabSheet(HWND pages, const TControlLayout& layout)
{
    std::wstring caption = WideFromLatin1(layout.Text);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    const auto count = SendMessageW(pages, TCM_GETITEMCOUNT, 0, 0);
    SendMessageW(pages, TCM_INSERTITEMW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&item));
    HWND sheet = PlacePanel(pages, TPanelBorder::None, 0, 0, 0, 0);
    ShowWindow(sheet, SW_HIDE);
    return sheet;
}

// The system's memo is the one that PlaceMemo makes: wrapped, with its vertical scroll bar or
// with none.
HWND TForm1Win::MakeMemo(HWND parent, const TControlLayout& layout)
{
    if (!layout.Wrapped || (layout.ScrollBars != TScrollStyle::ssVertical && layout.ScrollBars != TScrollStyle::ssNone))
        throw std::logic_error("The memo " + std::string(layout.Name) +
                               " is not a wrapped one with a vertical scroll bar or none, which this window makes");
    HWND memo = PlaceMemo(parent, Font, layout.Left, layout.Top, layout.Width, layout.Height,
                          layout.ScrollBars == TScrollStyle::ssVertical);
    if (layout.ReadOnly)
        SendMessageW(memo, EM_SETREADONLY, TRUE, 0);
    if (!layout.Text.empty())
        SetWindowTextW(memo, WideFromLatin1(layout.Text).c_str());
    return memo;
}

// The grids' windows over the logic's grids, which hold the grids' settings and events; their
// failures show in this window's error display.
HWND TForm1Win::MakeGrid(HWND parent, const TControlLayout& layout)
{
    TStringGrid& grid = Logic.GridNamed(layout.Name);
    std::unique_ptr<TStringGridWindow>& window = &grid == &Logic.CharGrid ? StringGridASCWindow : StringGridHexWindow;
    window = std::make_unique<TStringGridWindow>(
        grid, parent, RECT{layout.Left, layout.Top, layout.Left + layout.Width, layout.Top + layout.Height},
        Errors.Handlers(), CommandIdOf(layout.Name));
    window->SetScrollBars(layout.ScrollBars);
    window->SetHeaderRows(layout.HeaderRows);
    return window->Handle();
}

HWND TForm1Win::Control(std::string_view name) const
{
    const auto control = Controls.find(name);
    if (control == Controls.end())
        throw std::out_of_range("The window has no control " + std::string(name));
    return control->second;
}

void TForm1Win::FindControls()
{
    PageControl1 = Control("PageControl1");
    TabSheetPrint = Control("TabSheetPrint");
    TabSheetRead = Control("TabSheetRead");
    TabSheetEdit = Control("TabSheetEdit");
    TabSheetText = Control("TabSheetText");
    Panel1 = Control("Panel1");
    Label1 = Control("Label1");
    EditPrintX = Control("EditPrintX");
    Label2 = Control("Label2");
    EditPrintY = Control("EditPrintY");
    EditPrintString = Control("EditPrintString");
    ButtonPrintPrint = Control("ButtonPrintPrint");
    Panel2 = Control("Panel2");
    ButtonPrintFill = Control("ButtonPrintFill");
    Label3 = Control("Label3");
    EditFill = Control("EditFill");
    Label4 = Control("Label4");
    Label5 = Control("Label5");
    ButtonReadRead = Control("ButtonReadRead");
    EditReadAddress = Control("EditReadAddress");
    EditReadLength = Control("EditReadLength");
    PanelEditHex = Control("PanelEditHex");
    StringGridHex = Control("StringGridHex");
    StringGridASC = Control("StringGridASC");
    Button2 = Control("Button2");
    LabelInspector = Control("LabelInspector");
    MemoInspector = Control("MemoInspector");
    MemoAsc = Control("MemoAsc");
    ButtonAscAsc = Control("ButtonAscAsc");
}

void TForm1Win::ConnectControls()
{
    // Ctrl+C copies the hex grid's range as hex and the character grid's as text; Ctrl+V pastes
    // hex pairs into the one and characters into the other.
    StringGridHexWindow->OnCopyKey = [this] { GridKey(CtrlKey('C'), TFocusGrid::Hex); };
    StringGridASCWindow->OnCopyKey = [this] { GridKey(CtrlKey('C'), TFocusGrid::Char); };
    StringGridHexWindow->OnPasteKey = [this] { GridKey(CtrlKey('V'), TFocusGrid::Hex); };
    StringGridASCWindow->OnPasteKey = [this] { GridKey(CtrlKey('V'), TFocusGrid::Char); };
    StringGridHexWindow->OnGridChanged = [this] { FollowCursor(Logic.HexGrid); };
    StringGridASCWindow->OnGridChanged = [this] { FollowCursor(Logic.CharGrid); };
    SubclassMemo();
}

// The tab sheet that the window opens on: the table's start tab.
TForm1Win::TPage TForm1Win::StartPage() const
{
    const std::vector<const TControlLayout*> sheets = ControlsOn("PageControl1");
    for (std::size_t page = 0; page < sheets.size(); ++page)
        if (sheets[page]->Name == Form1Layout().StartTab)
            return static_cast<TPage>(page);
    throw std::logic_error("The start tab " + std::string(Form1Layout().StartTab) + " is no tab of the window");
}

void TForm1Win::ShowPage(TPage page)
{
    SendMessageW(PageControl1, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    const std::array sheets{TabSheetPrint, TabSheetRead, TabSheetEdit, TabSheetText};
    const HWND focus = GetFocus();
    bool focusHidden = false;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const bool shown = i == static_cast<std::size_t>(page);
        focusHidden = focusHidden || (!shown && focus != nullptr && IsChild(sheets[i], focus));
        ShowWindow(sheets[i], shown ? SW_SHOW : SW_HIDE);
    }
    // A control that the page takes out of view keeps no focus: the shown page's first takes it.
    if (focusHidden)
        SetFocus(FirstControl());
}

HWND TForm1Win::FirstControl() const
{
    const std::array sheets{TabSheetPrint, TabSheetRead, TabSheetEdit, TabSheetText};
    const HWND sheet = sheets[static_cast<std::size_t>(CurrentPage())];
    // The first control that Tab reaches on the sheet: the one after the sheet's last.
    const HWND first = GetNextDlgTabItem(sheet, nullptr, FALSE);
    return first != nullptr ? first : PageControl1;
}

TForm1Win::TPage TForm1Win::CurrentPage() const
{
    return static_cast<TPage>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0));
}

void TForm1Win::BeginBusy()
{
    if (BusyDepth++ == 0)
        CursorBeforeBusy = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void TForm1Win::EndBusy()
{
    if (BusyDepth > 0 && --BusyDepth == 0)
        SetCursor(CursorBeforeBusy);
}

LRESULT TForm1Win::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
            Command(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
        if (notice->hwndFrom == PageControl1 && notice->code == TCN_SELCHANGE) {
            ShowPage(CurrentPage());
            return 0;
        }
        break;
    }
    case WM_CONTEXTMENU: {
        HWND from = reinterpret_cast<HWND>(wParam);
        if (from == StringGridHex || from == StringGridASC) {
            ShowGridMenu(from, lParam);
            return 0;
        }
        break;
    }
    case WM_ACTIVATE:
        // As a dialog does: the control with the focus keeps it for when the window comes back.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window, focus))
                FocusBeforeLeaving = focus;
        }
        break;
    case WM_SETFOCUS: {
        // The focus that comes to the window goes on to a control: the one that had it when the
        // window was left, or, at the start, the first control of the shown tab, so that Tab walks
        // that tab's controls from its first.
        const HWND last = FocusBeforeLeaving;
        FocusBeforeLeaving = nullptr;
        const bool lastShown = last != nullptr && IsChild(window, last) && IsWindowVisible(last) && IsWindowEnabled(last);
        SetFocus(lastShown ? last : FirstControl());
        return 0;
    }
    case WM_DPICHANGED: {
        // On a monitor of another DPI: the layout at that DPI, in the window that the system
        // suggests, which keeps the window's place on the monitor.
        Errors.Run([this, wParam] { ScaleTo(HIWORD(wParam)); });
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case ReadingMessage:
        Errors.Run([this] { ShowByteReading(); });
        return 0;
    case WM_SETCURSOR:
        if (Busy()) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_CLOSE: {
        // An edited block goes only as the user says; a failure (of the save, say) keeps the
        // window open and is shown.
        bool close = false;
        Errors.Run([this, &close] { close = Logic.MayClose(); });
        if (close)
            DestroyWindow(window);
        return 0;
    }
    case WM_DESTROY:
        Form1.Release();
        if (OnDestroyed)
            OnDestroyed();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TForm1Win::Command(int id)
{
    switch (id) {
    // The logic runs each command with the wait cursor and the end notice, each part inside
    // the error display (TForm1Win::RunGuarded).
    case IdButtonPrintPrint: Errors.Run([this] { Logic.RunCommand(TFormCommand::Print); }); break;
    case IdButtonPrintFill: Errors.Run([this] { Logic.RunCommand(TFormCommand::FillScreen); }); break;
    case IdButtonReadRead: Errors.Run([this] { Logic.RunCommand(TFormCommand::Read); }); break;
    case IdButtonAscAsc: Errors.Run([this] { Logic.RunCommand(TFormCommand::Asc); }); break;
    case IdButton2: Errors.Run([this] { Logic.Button2Click(); }); break;
    default:
        if (const auto action = ActionOf(id))
            Errors.Run([this, action] { RunAction(*action); });
        break;
    }
}

void TForm1Win::FollowCursor(const TStringGrid& grid)
{
    ReadingGrid = &grid;
    if (ReadingPending || !PostMessageW(Form1, ReadingMessage, 0, 0))
        return;
    ReadingPending = true;
}

void TForm1Win::ShowByteReading()
{
    ReadingPending = false;
    if (ReadingGrid == nullptr || !Logic.MemBlock)
        return;
    std::wstring text;
    for (const std::string& line : Logic.ByteAtCursor(*ReadingGrid))
        text += (text.empty() ? L"" : L"\r\n") + WideFromLatin1(line);
    if (WindowText(MemoInspector) != text)
        SetWindowTextW(MemoInspector, text.c_str());
}
