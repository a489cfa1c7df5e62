#include "win32/Form1Win.h"

#include <commctrl.h>

#include <array>
#include <stdexcept>
#include <utility>

#include "win32/Controls.h"
#include "win32/WindowHandlers.h"

namespace {

constexpr const wchar_t* FormClassName = L"LptRemoteForm1";
constexpr int FormLeft = 83;
constexpr int FormTop = 42;
constexpr int FormOuterWidth = 646;
constexpr int FormOuterHeight = 514;
// The layout was made for "MS Sans Serif" at 11 pixels.
constexpr const wchar_t* LayoutFontFace = L"MS Sans Serif";
constexpr int LayoutFontHeight = 11;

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
    : Logic(Seat, std::move(newRemote))
{
    RegisterFormClass(ObjectWindowProcedure<TForm1Win, &TForm1Win::Handle>);
    Form1 = CreateWindowExW(WS_EX_CONTROLPARENT, FormClassName, L"Form1", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            FormLeft, FormTop, FormOuterWidth, FormOuterHeight, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
    if (Form1 == nullptr)
        throw std::runtime_error("The window could not be made");
    // The window and its font at its monitor's DPI, which only the window made knows.
    const int dpi = WindowDpi(Form1);
    if (dpi != LayoutDpi)
        SetWindowPos(Form1, nullptr, ScaledLength(FormLeft, dpi), ScaledLength(FormTop, dpi),
                     ScaledLength(FormOuterWidth, dpi), ScaledLength(FormOuterHeight, dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    Font = CreateLayoutFont(LayoutFontFace, LayoutFontHeight, DEFAULT_PITCH | FF_SWISS, dpi);
    Errors.Owner = Form1;
    // The grids' windows run the grids' events, the Hex Edit tab's handlers, through
    // TWindowHandlers: their failures show in this window's display, as every other handler's.
    TWindowHandlers::SetFailureDisplay([this](const std::string& message) { Errors.Report(message); });

    PageControl1 = PlaceControl(Form1, WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                WS_EX_CONTROLPARENT, IdPageControl1, Font, 8, 16, 625, 449);
    TabSheetPrint = AddTabSheet(TPage::Print, L"Print");
    TabSheetRead = AddTabSheet(TPage::Read, L"Read");
    TabSheetEdit = AddTabSheet(TPage::Edit, L"Hex Edit");
    TabSheetText = AddTabSheet(TPage::Text, L"ASC Text");
    FitSheets();

    // Each tab's controls in the order in which Tab walks them.
    BuildPrintTab();
    BuildReadTab();
    BuildEditTab();
    BuildTextTab();
    BuildQuestions();
    BuildAccelerators();
    ShowPage(TPage::Text);
    if (built)
        built(*this);

    Logic.FormCreate();
}

TForm1Win::THandleKeeper::~THandleKeeper()
{
    if (Form.Form1 != nullptr) {
        SetWindowLongPtrW(Form.Form1, GWLP_USERDATA, 0);
        DestroyWindow(Form.Form1);
        Form.Form1 = nullptr;
    }
    TWindowHandlers::SetFailureDisplay(nullptr);
    if (Form.Accelerators != nullptr)
        DestroyAcceleratorTable(Form.Accelerators);
    if (Form.Font != nullptr)
        DeleteObject(Form.Font);
}

// Each sheet fills the tab control's page area, known once the tabs are in, in their font.
void TForm1Win::FitSheets()
{
    RECT page;
    GetClientRect(PageControl1, &page);
    TabCtrl_AdjustRect(PageControl1, FALSE, &page);
    for (HWND sheet : {TabSheetPrint, TabSheetRead, TabSheetEdit, TabSheetText})
        SetWindowPos(sheet, nullptr, page.left, page.top, page.right - page.left, page.bottom - page.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1Win::ScaleTo(int dpi)
{
    const HFONT scaled = CreateLayoutFont(LayoutFontFace, LayoutFontHeight, DEFAULT_PITCH | FF_SWISS, dpi);
    if (scaled == nullptr)
        throw std::runtime_error("The window's font could not be made");
    ScaleChildren(Form1, dpi, Font, scaled);
    DeleteObject(std::exchange(Font, scaled));
    FitSheets();
    StringGridHexWindow->SetDpi(dpi);
    StringGridASCWindow->SetDpi(dpi);
}

HWND TForm1Win::AddTabSheet(TPage page, const wchar_t* caption)
{
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(caption);
    SendMessageW(PageControl1, TCM_INSERTITEMW, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
    HWND sheet = PlacePanel(PageControl1, TPanelBorder::None, 0, 0, 0, 0);
    ShowWindow(sheet, SW_HIDE);
    return sheet;
}

void TForm1Win::BuildPrintTab()
{
    Panel1 = PlacePanel(TabSheetPrint, TPanelBorder::Raised, 16, 16, 185, 169);
    Label1 = PlaceLabel(Panel1, L"X Pos :", Font, 8, 8, 34, 13);
    EditPrintX = PlaceEdit(Panel1, L"5", Font, 48, 8, 65, 21);
    Label2 = PlaceLabel(Panel1, L"Y Pos :", Font, 8, 40, 34, 13);
    EditPrintY = PlaceEdit(Panel1, L"5", Font, 48, 40, 65, 21);
    EditPrintString = PlaceEdit(Panel1, L"HELLO WORLD!", Font, 8, 88, 169, 21);
    ButtonPrintPrint = PlaceButton(Panel1, IdButtonPrintPrint, L"Print", Font, 24, 120, 137, 33);

    Panel2 = PlacePanel(TabSheetPrint, TPanelBorder::Raised, 208, 16, 137, 97);
    ButtonPrintFill = PlaceButton(Panel2, IdButtonPrintFill, L"Fill Screen", Font, 24, 8, 97, 41);
    Label3 = PlaceLabel(Panel2, L"With Char :", Font, 8, 64, 53, 13);
    EditFill = PlaceEdit(Panel2, L"32", Font, 64, 64, 65, 21);
}

void TForm1Win::BuildReadTab()
{
    Label4 = PlaceLabel(TabSheetRead, L"Address", Font, 152, 24, 38, 13);
    Label5 = PlaceLabel(TabSheetRead, L"Length", Font, 152, 56, 33, 13);
    ButtonReadRead = PlaceButton(TabSheetRead, IdButtonReadRead, L"Read", Font, 160, 88, 105, 33);
    EditReadAddress = PlaceEdit(TabSheetRead, L"0", Font, 192, 24, 65, 21);
    EditReadLength = PlaceEdit(TabSheetRead, L"1024", Font, 192, 56, 65, 21);
}

void TForm1Win::BuildEditTab()
{
    // Flat: no 3-D border, as the grids on it.
    PanelEditHex = PlacePanel(TabSheetEdit, TPanelBorder::None, 0, 56, 617, 313);
    // The grids' windows over the logic's grids, which hold the grids' settings and events; Tab
    // walks them before the button. Ctrl+C copies the hex grid's range as hex and the character
    // grid's as text.
    StringGridHexWindow = std::make_unique<TStringGridWindow>(Logic.HexGrid, PanelEditHex, RECT{8, 16, 8 + 417, 16 + 273});
    StringGridHexWindow->SetScrollBars(TScrollStyle::ssBoth);
    StringGridHexWindow->OnCopyKey = [this] { Command(IdHexCopyHex); };
    StringGridHex = StringGridHexWindow->Handle();
    StringGridASCWindow =
        std::make_unique<TStringGridWindow>(Logic.CharGrid, PanelEditHex, RECT{424, 16, 424 + 193, 16 + 273});
    StringGridASCWindow->SetScrollBars(TScrollStyle::ssNone);
    StringGridASCWindow->OnCopyKey = [this] { Command(IdASCCopyText); };
    StringGridASC = StringGridASCWindow->Handle();
    // Row 0 of both grids holds the offsets, which label the columns.
    StringGridHexWindow->SetHeaderRows(1);
    StringGridASCWindow->SetHeaderRows(1);
    Button2 = PlaceButton(TabSheetEdit, IdButton2, L"Button2", Font, 152, 8, 105, 41);
}

void TForm1Win::BuildTextTab()
{
    MemoAsc = PlaceMemo(TabSheetText, Font, 64, 104, 393, 281);
    SubclassMemo();
    ButtonAscAsc = PlaceButton(TabSheetText, IdButtonAscAsc, L"Asc", Font, 72, 32, 153, 33);
    // Tab reaches the memo before the button, as in the Qt window, whose order is its own.
    SetWindowPos(ButtonAscAsc, MemoAsc, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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
        Form1 = nullptr;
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
    // the error display (TForm1WinSeat::RunGuarded).
    case IdButtonPrintPrint: Errors.Run([this] { Logic.RunCommand(TFormCommand::Print); }); break;
    case IdButtonPrintFill: Errors.Run([this] { Logic.RunCommand(TFormCommand::FillScreen); }); break;
    case IdButtonReadRead: Errors.Run([this] { Logic.RunCommand(TFormCommand::Read); }); break;
    case IdButtonAscAsc: Errors.Run([this] { Logic.RunCommand(TFormCommand::Asc); }); break;
    case IdButton2: Errors.Run([this] { Logic.Button2Click(); }); break;
    case IdMemoUndo:
    case IdMemoCut:
    case IdMemoCopy:
    case IdMemoPaste:
    case IdMemoDelete:
    case IdMemoSelectAll: Errors.Run([this, id] { MemoAction(id); }); break;
    default: Errors.Run([this, id] { BlockAction(id); }); break;
    }
}
