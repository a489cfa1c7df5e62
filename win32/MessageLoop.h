#pragma once

#include <windows.h>

#include <functional>

// The program's message loop until WM_QUIT: each message to `form` or one of its controls goes
// first to the window's shortcuts (`accelerators`, may be null), where `shortcutMayAct` (if
// given) lets it, so that a key stays with a control where its shortcut does not act; then each message to a window
// goes to the dialog keys of its top-level window (Tab and the arrows walk its controls), and
// only then to the window itself. Returns the code that WM_QUIT carries.
int RunMessageLoop(HWND form, HACCEL accelerators,
                   const std::function<bool(const MSG&)>& shortcutMayAct = nullptr);
