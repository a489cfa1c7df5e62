#pragma once

#include <windows.h>

#include <span>
#include <string>

// A button of a message box, by its identifier (IDYES, IDNO, ...), and the caption that it bears
// in place of the system's.
struct TBoxButton {
    int Id;
    std::wstring Caption;
};

// The system's message box (MessageBoxW with `type`) over `owner`. The buttons that `captions`
// names bear those captions. Returns the identifier of the button chosen.
int MessageBoxOver(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type,
                   std::span<const TBoxButton> captions = {});
