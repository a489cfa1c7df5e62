#include "win32/StringGridAccessible.h"

#include <oleacc.h>

#include <atomic>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/HexEditState.h"
#include "grid/GridAccessibility.h"
#include "win32/Latin1.h"
#include "win32/StringGridWindow.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

// The grid window's IAccessible object. The window's own parts (its place, parent, name, state
// and keyboard shortcut) are the system's standard client object's answers; the table and its
// cells are this object's. IDispatch's own methods are not answered: MSAA's clients call
// IAccessible's.
class TAccessibleGridWindow final : public IAccessible {
public:
    explicit TAccessibleGridWindow(TStringGridWindow& window) : Window(&window)
    {
        // Without the standard object, the window's own parts are only left unanswered.
        if (FAILED(CreateStdAccessibleObject(window.Handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&Standard))))
            Standard = nullptr;
    }
    TAccessibleGridWindow(const TAccessibleGridWindow&) = delete;
    TAccessibleGridWindow& operator=(const TAccessibleGridWindow&) = delete;

    // The window has gone: every call from now on is answered CO_E_OBJNOTCONNECTED.
    void Disconnect()
    {
        Window = nullptr;
        if (Standard != nullptr)
            Standard->Release();
        Standard = nullptr;
    }

    // ---- IUnknown ----
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --References;
        if (left == 0)
            delete this;
        return left;
    }

    // ---- IDispatch ----
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        return Answer(count, 0u, [&](TStringGridWindow&) { return S_OK; });
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        return Answer(info, nullptr, [](TStringGridWindow&) { return E_NOTIMPL; });
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return Answer([](TStringGridWindow&) { return E_NOTIMPL; });
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return Answer([](TStringGridWindow&) { return E_NOTIMPL; });
    }

    // ---- IAccessible: the table and its cells ----
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        return Answer(parent, nullptr, [&](TStringGridWindow&) {
            return Standard != nullptr ? Standard->get_accParent(parent) : S_FALSE;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        return Answer(count, 0L, [&](TStringGridWindow& window) {
            *count = GridChildCount(window.Grid());
            return S_OK;
        });
    }

    // The cells are simple elements, with no object of their own.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return AnswerFor(child, object, nullptr, [](TStringGridWindow&, std::optional<TGridCell> cell) {
            return cell ? S_FALSE : E_INVALIDARG;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        return AnswerFor(child, name, nullptr, [&](TStringGridWindow& window, std::optional<TGridCell> cell) {
            if (!cell)
                return Standard != nullptr ? Standard->get_accName(child, name) : S_FALSE;
            // By what each character is, not by the mark that the grid draws for it.
            const std::u16string named = GridCellName(window.Grid().Cell(cell->Col, cell->Row));
            return Give({reinterpret_cast<const wchar_t*>(named.data()), named.size()}, name);
        });
    }

    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return AnswerFor(child, value, nullptr,
                         [](TStringGridWindow&, std::optional<TGridCell>) { return DISP_E_MEMBERNOTFOUND; });
    }

    // The table's: why it is dimmed, for whom the dimming does not show; a cell's: what its
    // colour shows (a change since the previous read, a match found).
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return AnswerFor(child, description, nullptr, [&](TStringGridWindow& window, std::optional<TGridCell> cell) {
            if (cell) {
                const std::u16string marks = GridCellDescription(window.Grid(), *cell);
                if (marks.empty())
                    return S_FALSE;
                return Give({reinterpret_cast<const wchar_t*>(marks.data()), marks.size()}, description);
            }
            if (window.Shade() != TGridShade::Dimmed)
                return S_FALSE;
            return Give(WideFromLatin1(EarlierBlockNote), description);
        });
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return AnswerFor(child, role, [&](TStringGridWindow& window, std::optional<TGridCell> cell) {
            role->vt = VT_I4;
            role->lVal = cell ? RoleOf(window, *cell) : ROLE_SYSTEM_TABLE;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return AnswerFor(child, state, [&](TStringGridWindow& window, std::optional<TGridCell> cell) {
            if (!cell) {
                if (Standard != nullptr)
                    return Standard->get_accState(child, state);
                state->vt = VT_I4;
                state->lVal = STATE_SYSTEM_FOCUSABLE;
                return S_OK;
            }
            state->vt = VT_I4;
            state->lVal = StateOf(window, *cell);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return AnswerFor(child, help, nullptr, [&](TStringGridWindow&, std::optional<TGridCell> cell) {
            return !cell && Standard != nullptr ? Standard->get_accHelp(child, help) : S_FALSE;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        if (topic == nullptr)
            return E_POINTER;
        *topic = -1;
        return AnswerFor(child, file, nullptr, [&](TStringGridWindow&, std::optional<TGridCell> cell) {
            return !cell && Standard != nullptr ? Standard->get_accHelpTopic(file, child, topic) : S_FALSE;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return AnswerFor(child, shortcut, nullptr, [&](TStringGridWindow&, std::optional<TGridCell> cell) {
            return !cell && Standard != nullptr ? Standard->get_accKeyboardShortcut(child, shortcut) : S_FALSE;
        });
    }

    // The current cell, while the grid or its editor has the focus.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        return Answer(focus, [&](TStringGridWindow& window) {
            if (window.Focus() != TGridFocus::Held)
                return S_FALSE;
            GiveChild(window, CurrentCell(window), focus);
            return S_OK;
        });
    }

    // The current cell, the one cell that the grid selects.
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        return Answer(selection, [&](TStringGridWindow& window) {
            const TGridCell current = CurrentCell(window);
            if (RoleOf(window, current) != ROLE_SYSTEM_CELL)
                return S_FALSE;
            GiveChild(window, current, selection);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return AnswerFor(child, action, nullptr,
                         [](TStringGridWindow&, std::optional<TGridCell>) { return DISP_E_MEMBERNOTFOUND; });
    }

    // The grid's cursor moves by its own keys and clicks alone; the window itself takes the
    // focus as any window does.
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return AnswerFor(child, [&](TStringGridWindow&, std::optional<TGridCell> cell) {
            return !cell && Standard != nullptr ? Standard->accSelect(flags, child) : DISP_E_MEMBERNOTFOUND;
        });
    }

    // In screen coordinates: the part of the cell in view, nothing for a cell out of view.
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        return AnswerFor(child, [&](TStringGridWindow& window, std::optional<TGridCell> cell) {
            if (!cell)
                return Standard != nullptr ? Standard->accLocation(left, top, width, height, child) : S_FALSE;
            const RECT shown = ShownRect(window, *cell);
            if (IsRectEmpty(&shown))
                return S_OK;
            POINT corner{shown.left, shown.top};
            MapWindowPoints(window.Handle(), HWND_DESKTOP, &corner, 1);
            *left = corner.x;
            *top = corner.y;
            *width = shown.right - shown.left;
            *height = shown.bottom - shown.top;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        if (end == nullptr)
            return E_POINTER;
        VariantInit(end);
        return AnswerFor(start, [&](TStringGridWindow& window, std::optional<TGridCell> cell) {
            const std::optional<TGridDirection> way = DirectionOf(direction);
            if (!way)
                return E_INVALIDARG;
            // The table's neighbours are its window's.
            const bool withinGrid = cell || *way == TGridDirection::FirstChild || *way == TGridDirection::LastChild;
            if (!withinGrid)
                return Standard != nullptr ? Standard->accNavigate(direction, start, end) : S_FALSE;
            const std::optional<TGridCell> reached = GridNavigate(window.Grid(), cell, *way);
            if (!reached)
                return S_FALSE;
            GiveChild(window, *reached, end);
            return S_OK;
        });
    }

    // The cell at a point of the screen; the table itself off the cells in its client area.
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override
    {
        return Answer(found, [&](TStringGridWindow& window) {
            POINT point{x, y};
            MapWindowPoints(HWND_DESKTOP, window.Handle(), &point, 1);
            RECT client{};
            GetClientRect(window.Handle(), &client);
            if (!PtInRect(&client, point))
                return S_FALSE;
            found->vt = VT_I4;
            found->lVal = CHILDID_SELF;
            if (const auto cell = window.Grid().CellAt(point.x, point.y))
                found->lVal = ChildIdOf(window, *cell);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return AnswerFor(child, [](TStringGridWindow&, std::optional<TGridCell>) { return DISP_E_MEMBERNOTFOUND; });
    }

    // Obsolete in MSAA, and the cells are edited through the grid's own keys.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override
    {
        return Answer([](TStringGridWindow&) { return E_NOTIMPL; });
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override
    {
        return Answer([](TStringGridWindow&) { return E_NOTIMPL; });
    }

    static LONG ChildIdOf(const TStringGridWindow& window, TGridCell cell)
    {
        return GridChildIndex(window.Grid(), cell) + 1;
    }

private:
    ~TAccessibleGridWindow() { Disconnect(); }

    // Every call: refused once the window has gone, and from any thread but the window's, which
    // alone may read its grid (a client elsewhere calls through COM's marshalling, which brings
    // the call to the window's thread). No exception leaves the object.
    template <typename TCall>
    HRESULT Answer(TCall&& call)
    {
        if (Window == nullptr || Window->Handle() == nullptr)
            return CO_E_OBJNOTCONNECTED;
        if (GetCurrentThreadId() != Thread)
            return RPC_E_WRONG_THREAD;
        try {
            return call(*Window);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const std::exception&) {
            return E_UNEXPECTED;
        }
    }
    // The same, with the out parameter set to `none` first, as COM wants it on every answer.
    template <typename TOut, typename TNone, typename TCall>
    HRESULT Answer(TOut* out, TNone none, TCall&& call)
    {
        if (out == nullptr)
            return E_POINTER;
        *out = none;
        return Answer(call);
    }
    template <typename TCall>
    HRESULT Answer(VARIANT* out, TCall&& call)
    {
        if (out == nullptr)
            return E_POINTER;
        VariantInit(out);
        return Answer(call);
    }
    // A call about a child: the table itself (CHILDID_SELF, nothing for the cell) or one of its
    // cells; any other id is an invalid argument.
    template <typename TCall>
    HRESULT AnswerFor(const VARIANT& child, TCall&& call)
    {
        return Answer([&](TStringGridWindow& window) {
            if (child.vt != VT_I4)
                return E_INVALIDARG;
            if (child.lVal == CHILDID_SELF)
                return call(window, std::optional<TGridCell>());
            const std::optional<TGridCell> cell = GridChildCell(window.Grid(), child.lVal - 1);
            return cell ? call(window, cell) : E_INVALIDARG;
        });
    }
    template <typename TOut, typename TNone, typename TCall>
    HRESULT AnswerFor(const VARIANT& child, TOut* out, TNone none, TCall&& call)
    {
        if (out == nullptr)
            return E_POINTER;
        *out = none;
        return AnswerFor(child, call);
    }
    template <typename TCall>
    HRESULT AnswerFor(const VARIANT& child, VARIANT* out, TCall&& call)
    {
        if (out == nullptr)
            return E_POINTER;
        VariantInit(out);
        return AnswerFor(child, call);
    }

    static HRESULT Give(std::wstring_view text, BSTR* out)
    {
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    static void GiveChild(const TStringGridWindow& window, TGridCell cell, VARIANT* out)
    {
        out->vt = VT_I4;
        out->lVal = ChildIdOf(window, cell);
    }

    static TGridCell CurrentCell(const TStringGridWindow& window)
    {
        return {window.Grid().Col(), window.Grid().Row()};
    }

    static LONG RoleOf(const TStringGridWindow& window, TGridCell cell)
    {
        switch (GridCellRole(window.Grid(), window.HeaderRows(), cell)) {
        case TGridCellRole::RowHeader: return ROLE_SYSTEM_ROWHEADER;
        case TGridCellRole::ColumnHeader: return ROLE_SYSTEM_COLUMNHEADER;
        case TGridCellRole::Cell: break;
        }
        return ROLE_SYSTEM_CELL;
    }

    // The part of a cell inside the client area, in its coordinates.
    static RECT ShownRect(const TStringGridWindow& window, TGridCell cell)
    {
        RECT shown{};
        const std::optional<TGridRect> inside = window.Grid().CellRect(cell.Col, cell.Row);
        if (!inside)
            return shown;
        RECT client{};
        GetClientRect(window.Handle(), &client);
        const RECT rect{inside->X, inside->Y, inside->X + inside->Width, inside->Y + inside->Height};
        IntersectRect(&shown, &rect, &client);
        return shown;
    }

    // The data cells take the cursor, the headers do not; the current cell is selected, and
    // focused while the grid or its editor has the focus.
    static LONG StateOf(const TStringGridWindow& window, TGridCell cell)
    {
        const TStringGrid& grid = window.Grid();
        LONG state = 0;
        if (RoleOf(window, cell) == ROLE_SYSTEM_CELL) {
            state |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
            if (!grid.HasOption(TGridOption::goEditing))
                state |= STATE_SYSTEM_READONLY;
        } else {
            state |= STATE_SYSTEM_READONLY;
        }
        if (cell == CurrentCell(window)) {
            state |= STATE_SYSTEM_SELECTED;
            if (window.Focus() == TGridFocus::Held)
                state |= STATE_SYSTEM_FOCUSED;
        }
        const RECT shown = ShownRect(window, cell);
        if (IsRectEmpty(&shown))
            state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        return state;
    }

    static std::optional<TGridDirection> DirectionOf(LONG direction)
    {
        switch (direction) {
        case NAVDIR_UP: return TGridDirection::Up;
        case NAVDIR_DOWN: return TGridDirection::Down;
        case NAVDIR_LEFT: return TGridDirection::Left;
        case NAVDIR_RIGHT: return TGridDirection::Right;
        case NAVDIR_NEXT: return TGridDirection::Next;
        case NAVDIR_PREVIOUS: return TGridDirection::Previous;
        case NAVDIR_FIRSTCHILD: return TGridDirection::FirstChild;
        case NAVDIR_LASTCHILD: return TGridDirection::LastChild;
        default: return std::nullopt;
        }
    }

    std::atomic<ULONG> References = 1;
    TStringGridWindow* Window;
    const DWORD Thread = GetCurrentThreadId();
    IAccessible* Standard = nullptr;
};

// ---- The window's side --------------------------------------------------------------------------

namespace {

// This thread's grid windows whose events wait for the end of the input being handled.
thread_local std::vector<TGridWindowAccessibility*> WaitingToTell;

} // namespace

TGridWindowAccessibility::TGridWindowAccessibility(TStringGridWindow& window, UINT tellMessage)
    : Window(window), TellMessage(tellMessage), Events(window.Grid())
{
}

// Clients that still hold the object find it disconnected; COM lets go of what it holds for
// clients in other processes, whose calls then fail as well.
TGridWindowAccessibility::~TGridWindowAccessibility()
{
    std::erase(WaitingToTell, this);
    if (Object == nullptr)
        return;
    Object->Disconnect();
    CoDisconnectObject(Object, 0);
    Object->Release();
}

LRESULT TGridWindowAccessibility::Answer(WPARAM flags)
{
    if (Object == nullptr) {
        Object = new (std::nothrow) TAccessibleGridWindow(Window);
        if (Object == nullptr)
            return E_OUTOFMEMORY;
    }
    return LresultFromObject(__uuidof(IAccessible), flags, Object);
}

void TGridWindowAccessibility::Note(const TGridChange& change, bool duringInput)
{
    if (Events.Note(Window.Grid(), change))
        AskToTell(duringInput);
}

void TGridWindowAccessibility::FocusCame(bool duringInput)
{
    FocusToTell = true;
    AskToTell(duringInput);
}

void TGridWindowAccessibility::AskToTell(bool duringInput)
{
    if (TellAsked)
        return;
    TellAsked = true;
    if (duringInput)
        WaitingToTell.push_back(this);
    else if (Window.Handle() != nullptr)
        PostMessageW(Window.Handle(), TellMessage, 0, 0);
}

void TGridWindowAccessibility::TellWaiting()
{
    const std::vector<TGridWindowAccessibility*> waiting = std::exchange(WaitingToTell, {});
    for (TGridWindowAccessibility* accessibility : waiting)
        accessibility->Tell();
}

// The whole grid first, then the cells renamed, then the cursor's cell: a client that reads the
// table anew after the first still hears where the focus is.
void TGridWindowAccessibility::Tell()
{
    TellAsked = false;
    const TStringGrid& grid = Window.Grid();
    const TGridAccessibleEvents::TEvents events = Events.Take(grid);
    const bool focusCame = std::exchange(FocusToTell, false);
    if (Window.Handle() == nullptr)
        return;
    if (events.Reordered)
        Raise(EVENT_OBJECT_REORDER, CHILDID_SELF);
    for (const TGridCell cell : events.Renamed)
        Raise(EVENT_OBJECT_NAMECHANGE, TAccessibleGridWindow::ChildIdOf(Window, cell));
    const LONG current = TAccessibleGridWindow::ChildIdOf(Window, {grid.Col(), grid.Row()});
    if ((events.CursorMovedTo || focusCame) && Window.Focus() == TGridFocus::Held)
        Raise(EVENT_OBJECT_FOCUS, current);
    if (events.CursorMovedTo)
        Raise(EVENT_OBJECT_SELECTION, current);
}

// Only where someone listens: Windows tells whether a hook takes the event. Wine always says
// yes, but its NotifyWinEvent itself calls its server only while some WinEvent hook is set, so
// that a key costs no server call as long as no assistive technology runs.
void TGridWindowAccessibility::Raise(DWORD event, LONG child) const
{
    if (IsWinEventHookInstalled(event))
        NotifyWinEvent(event, Window.Handle(), OBJID_CLIENT, child);
}
