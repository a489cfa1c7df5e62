#include "win32/MessageBoxOver.h"

#include <algorithm>
#include <string_view>

// The box is the system's, so it is changed as it opens: a hook of this thread's window events
// (WH_CBT) sees the box's activation, after the box has laid itself out and before it shows, and
// there moves it and sets its buttons' captions.

namespace {

struct TOpeningBox {
    HWND Owner;
    std::span<const TBoxButton> Captions;
    HHOOK Hook = nullptr;
};

// The box that this thread is opening; a box opened from inside another's loop has its own.
thread_local TOpeningBox* Opening = nullptr;

void CentreOver(HWND box, HWND owner)
{
    RECT outer{};
    RECT ownerRect{};
    GetWindowRect(box, &outer);
    GetWindowRect(owner, &ownerRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int left = (ownerRect.left + ownerRect.right - width) / 2;
    const int top = (ownerRect.top + ownerRect.bottom - height) / 2;
    SetWindowPos(box, nullptr, std::max<int>(work.left, std::min<int>(left, work.right - width)),
                 std::max<int>(work.top, std::min<int>(top, work.bottom - height)), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK WatchOpening(int code, WPARAM wParam, LPARAM lParam)
{
    TOpeningBox* opening = Opening;
    if (opening == nullptr)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const HHOOK hook = opening->Hook;
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        // The dialogs' class: the box, the first window that this thread activates from here.
        if (std::wstring_view(className) == L"#32770") {
            Opening = nullptr;
            for (const TBoxButton& button : opening->Captions)
                SetDlgItemTextW(box, button.Id, button.Caption.c_str());
            if (opening->Owner != nullptr && IsWindow(opening->Owner))
                CentreOver(box, opening->Owner);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

} // namespace

int MessageBoxOver(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type,
                   std::span<const TBoxButton> captions)
{
    TOpeningBox opening{owner, captions};
    opening.Hook = SetWindowsHookExW(WH_CBT, WatchOpening, nullptr, GetCurrentThreadId());
    TOpeningBox* const outer = Opening;
    Opening = opening.Hook != nullptr ? &opening : nullptr;
    const int chosen = MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    Opening = outer;
    if (opening.Hook != nullptr)
        UnhookWindowsHookEx(opening.Hook);
    return chosen;
}
