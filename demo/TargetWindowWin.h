#pragma once

#include <windows.h>

#include "demo/TargetSwitches.h"
#include "emulator/EmulatedPort.h"
#include "win32/ErrorDisplay.h"

// The Windows demo's window onto the emulated target: its 22 x 12 screen, and the switches of
// TargetSwitches.h with which the user can make it fail, as the Qt demo has them. A refusal's
// byte is chosen from a list that lacks the acknowledgement itself, which would be no fault.
class TTargetWindowWin {
public:
    // Made hidden at the top-left corner of the screen.
    explicit TTargetWindowWin(TEmulatedPort& port);
    ~TTargetWindowWin();
    TTargetWindowWin(const TTargetWindowWin&) = delete;
    TTargetWindowWin& operator=(const TTargetWindowWin&) = delete;

    // Shows the target's screen as it is now.
    void Refresh();

    // Moves the window beside the tool's window `tool`, within the work area of its monitor, by
    // the rule that the Qt demo places its own by (TargetWindowPlace).
    void PlaceBeside(HWND tool);

    HWND Window = nullptr;
    HWND Screen = nullptr;
    HWND SilentAtSync = nullptr;
    HWND RefuseReads = nullptr;
    HWND ReadAnswer = nullptr;
    HWND OtherPrintAnswer = nullptr;
    HWND PrintAnswer = nullptr;
    HWND CountAfterRead = nullptr;

private:
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND PlaceAnswerList(int id, std::uint8_t acknowledgement, std::uint8_t initial, int left, int top);
    void ApplyFaults();

    TEmulatedPort& Port;
    TErrorDisplay Errors;
    HFONT Font = nullptr;
    HFONT ScreenFont = nullptr;
    HBRUSH ScreenBrush = nullptr;
};
