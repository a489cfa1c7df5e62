// The Win32 program's message loop: the window's shortcuts act where a message reaches the window
// or one of its controls and the window's rule lets them, and not in another top-level window of
// the program (the demo's window onto the target), whose keys stay its own.

#include <gtest/gtest.h>

#include <windows.h>

#include "win32/Controls.h"
#include "win32/MessageLoop.h"

namespace {

constexpr WORD ShortcutId = 4242;
constexpr WPARAM ShortcutKey = VK_F5;

// The windows that received the shortcut's command.
int ShortcutCommands = 0;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == ShortcutId)
        ++ShortcutCommands;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND TopLevel(const wchar_t* title)
{
    RegisterWindowClass(L"LptMessageLoopTestWindow", Procedure);
    return CreateWindowExW(0, L"LptMessageLoopTestWindow", title, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

HWND Edit(HWND parent)
{
    return CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 100, 20, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(MessageLoop, TheWindowsShortcutsActInTheWindowAloneAndTheQuitCodeEndsTheLoop)
{
    const HWND form = TopLevel(L"form");
    const HWND other = TopLevel(L"other");
    ASSERT_NE(form, nullptr);
    ASSERT_NE(other, nullptr);
    const HWND formEdit = Edit(form);
    const HWND otherEdit = Edit(other);
    ACCEL keys[] = {{FVIRTKEY, static_cast<WORD>(ShortcutKey), ShortcutId}};
    const HACCEL accelerators = CreateAcceleratorTableW(keys, 1);

    ShortcutCommands = 0;
    for (const HWND target : {otherEdit, other, formEdit, form})
        PostMessageW(target, WM_KEYDOWN, ShortcutKey, 1);
    PostQuitMessage(7);
    EXPECT_EQ(RunMessageLoop(form, accelerators), 7);
    EXPECT_EQ(ShortcutCommands, 2) << "the key in the form's edit and in the form itself";

    // A key that the window's rule keeps from its shortcuts reaches its control.
    ShortcutCommands = 0;
    PostMessageW(formEdit, WM_KEYDOWN, ShortcutKey, 1);
    PostMessageW(form, WM_KEYDOWN, ShortcutKey, 1);
    PostQuitMessage(0);
    EXPECT_EQ(RunMessageLoop(form, accelerators, [formEdit](const MSG& message) { return message.hwnd != formEdit; }), 0);
    EXPECT_EQ(ShortcutCommands, 1) << "the key in the form itself";

    // Without shortcuts the keys reach the windows as they are.
    ShortcutCommands = 0;
    PostMessageW(formEdit, WM_KEYDOWN, ShortcutKey, 1);
    PostQuitMessage(0);
    EXPECT_EQ(RunMessageLoop(form, nullptr), 0);
    EXPECT_EQ(ShortcutCommands, 0);

    DestroyAcceleratorTable(accelerators);
    DestroyWindow(other);
    DestroyWindow(form);
}

} // namespace
