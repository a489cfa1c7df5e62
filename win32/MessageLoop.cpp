#include "win32/MessageLoop.h"

int RunMessageLoop(HWND form, HACCEL accelerators, const std::function<bool(const MSG&)>& shortcutMayAct)
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Each top-level window walks its own controls: the tool's window, and the demo's target.
        HWND top = GetAncestor(message.hwnd, GA_ROOT);
        // The shortcuts are the tool's window's: a key in another window stays that window's.
        if (accelerators != nullptr && top == form && (!shortcutMayAct || shortcutMayAct(message))
            && TranslateAcceleratorW(form, accelerators, &message))
            continue;
        if (top != nullptr && IsDialogMessageW(top, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
