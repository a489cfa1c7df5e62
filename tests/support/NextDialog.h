#pragma once

// The test's own thread's dialogs and menus, found and answered as a user would: by their windows.

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TThreadWindowSearch {
    const wchar_t* ClassName;
    HWND Found = nullptr;
};

// EnumThreadWindows's callback: a function of the system's calling convention, which on 32-bit
// Windows no lambda converts to.
inline BOOL CALLBACK MatchShownWindow(HWND window, LPARAM data)
{
    auto& wanted = *reinterpret_cast<TThreadWindowSearch*>(data);
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wstring(name) != wanted.ClassName || !IsWindowVisible(window))
        return TRUE;
    wanted.Found = window;
    return FALSE;
}

// A shown window of this thread of the class `className`, such as the dialogs' "#32770" or the
// menus' "#32768"; null where it shows none.
inline HWND ShownThreadWindow(const wchar_t* className)
{
    TThreadWindowSearch search{className};
    EnumThreadWindows(GetCurrentThreadId(), &MatchShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// The next dialog that this thread shows (a message box, a dialog of the program's own), answered
// from inside the dialog's own modal loop: a timer of the thread looks for it and, once it shows,
// hands it to the answer, which reads it and closes it (ClickDialogButton), and looks no more.
class TNextDialog {
public:
    explicit TNextDialog(std::function<void(HWND dialog)> answer) : Answer(std::move(answer))
    {
        Current = this;
        Timer = SetTimer(nullptr, 0, 20, &Look);
    }
    ~TNextDialog()
    {
        if (Timer != 0)
            KillTimer(nullptr, Timer);
        Current = nullptr;
    }
    TNextDialog(const TNextDialog&) = delete;
    TNextDialog& operator=(const TNextDialog&) = delete;

    // Whether the dialog was found and answered.
    bool Seen() const { return Found; }

private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD)
    {
        TNextDialog* next = Current;
        if (next == nullptr || next->Found)
            return;
        const HWND dialog = ShownThreadWindow(L"#32770");
        if (dialog == nullptr)
            return;
        KillTimer(nullptr, next->Timer);
        next->Timer = 0;
        next->Found = true;
        next->Answer(dialog);
    }

    std::function<void(HWND)> Answer;
    UINT_PTR Timer = 0;
    bool Found = false;
    static inline TNextDialog* Current = nullptr;
};

// A window's text.
inline std::wstring DialogText(HWND window)
{
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return {text.data(), static_cast<std::size_t>(length)};
}

// A message box's text: the one static control of the box that holds a text (the other shows the
// icon).
inline std::wstring MessageBoxText(HWND box)
{
    std::wstring found;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (CompareStringOrdinal(className, -1, L"Static", -1, TRUE) == CSTR_EQUAL && !DialogText(child).empty())
            found = DialogText(child);
    }
    return found;
}

// A click on a dialog's button, as the button reports it.
inline void ClickDialogButton(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
