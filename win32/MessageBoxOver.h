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

// The system's message box (MessageBoxW with `type`), centred over `owner` where one is given,
// as the Qt window's boxes stand: the system's own stands in the middle of the screen, far from a
// window that is not there. It stays inside the work area of the owner's screen. The buttons that
// `captions` names bear those captions. Returns the identifier of the button chosen.
int MessageBoxOver(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type,
                   std::span<const TBoxButton> captions = {});
