#include "win32/WindowText.h"

#include <algorithm>
#include <vector>

std::wstring WindowText(HWND window)
{
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), static_cast<std::size_t>(length));
}

std::wstring ClipboardText(HWND owner)
{
    if (!OpenClipboard(owner))
        return {};
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            const std::size_t units = GlobalSize(data) / sizeof(wchar_t);
            text.assign(wide, std::find(wide, wide + units, L'\0'));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}
