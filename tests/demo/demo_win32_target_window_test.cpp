// The Windows demo's window onto the emulated target: its screen shows the target's bytes as
// the grids draw them, and it stands beside the tool's window. It runs under Wine on a virtual X
// server.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "demo/TargetPlace.h"
#include "demo/TargetWindowWin.h"
#include "remote/Remote64.h"
#include "win32/Form1Win.h"

namespace {

std::vector<std::wstring> ScreenRowsShown(HWND screen)
{
    std::vector<wchar_t> buffer(static_cast<std::size_t>(GetWindowTextLengthW(screen)) + 1);
    const int length = GetWindowTextW(screen, buffer.data(), static_cast<int>(buffer.size()));
    const std::wstring text(buffer.data(), static_cast<std::size_t>(length));
    std::vector<std::wstring> rows;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(L"\r\n", start);
        rows.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos)
            return rows;
        start = end + 2;
    }
}

TEST(Win32TargetWindowTest, TheScreenShowsTheTargetsBytesAsTheGridsDrawThem)
{
    TEmulatedPort port;
    TTargetWindowWin window(port);
    const std::vector<std::wstring> rows = ScreenRowsShown(window.Screen);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(ScreenRows));
    EXPECT_EQ(rows[0], L"EMULATED TARGET READY ");
    for (const std::wstring& row : rows)
        EXPECT_EQ(row.size(), static_cast<std::size_t>(ScreenColumns));

    // A letter, a control code, a Latin-1 letter, the no-break space, the soft hyphen and DEL.
    const unsigned char bytes[] = {'A', 0x01, 0xE9, 0xA0, 0xAD, 0x7F};
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        port.Target().Memory[ScreenAddress + ScreenColumns + i] = bytes[i];
    window.Refresh();
    EXPECT_EQ(ScreenRowsShown(window.Screen)[1].substr(0, 6), L"A\u00B7\u00E9\u2423-\u00B7");
}

// A click on the counting switch reaches the target: its program counts the demo's bytes up after
// each read, and a second click stops it.
TEST(Win32TargetWindowTest, TheCountingSwitchSetsTheBytesThatTheTargetsProgramCounts)
{
    TEmulatedPort port;
    TTargetWindowWin window(port);
    SendMessageW(window.CountAfterRead, BM_CLICK, 0, 0);
    EXPECT_EQ(port.Target().CountAfterEachRead,
              std::vector<std::uint16_t>(CountedAddresses.begin(), CountedAddresses.end()));
    SendMessageW(window.CountAfterRead, BM_CLICK, 0, 0);
    EXPECT_TRUE(port.Target().CountAfterEachRead.empty());
}

// Both windows as the demo shows them, the target's placed beside the tool's. The virtual X
// server's screen is 1024 pixels wide, as the smallest screen that the two are laid out to share.
class Win32TargetWindowPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        Target.PlaceBeside(Form.Form1);
        ShowWindow(Form.Form1, SW_SHOWNOACTIVATE);
        ShowWindow(Target.Window, SW_SHOWNOACTIVATE);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(Form.Form1, MONITOR_DEFAULTTONEAREST), &monitor));
        Work = monitor.rcWork;
        if (Work.right - Work.left < 1024)
            GTEST_SKIP() << "the work area is only " << Work.right - Work.left << " pixels wide";
    }

    // Runs the messages that wait in the test's queue.
    static void RunWaitingMessages()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    TEmulatedPort Port;
    TForm1Win Form{[this] { return std::make_unique<TRemote64>(Port, [](int) {}); }};
    TTargetWindowWin Target{Port};
    RECT Work{};
};

// The target's window stands beside the tool's and covers none of it, at its top, within the
// work area.
TEST_F(Win32TargetWindowPlace, StandsBesideTheToolsWindowOnAScreen1024PixelsWide)
{
    RECT tool;
    GetWindowRect(Form.Form1, &tool);
    RECT placed;
    GetWindowRect(Target.Window, &placed);
    RECT common;
    EXPECT_FALSE(IntersectRect(&common, &tool, &placed))
        << "the target's window covers the tool's from x " << placed.left << " to " << tool.right;
    EXPECT_EQ(placed.left, tool.right + TargetWindowGap);
    EXPECT_EQ(placed.top, tool.top);
    EXPECT_LE(placed.right, Work.right);
}

// The handshake's box shows the start of its texts; its list opens wide enough for them, and
// near the screen's right edge it moves left to show their ends.
TEST_F(Win32TargetWindowPlace, TheHandshakesListOpensWiderThanItsBoxAndOnScreen)
{
    SendMessageW(Target.SilentAtSync, CB_SHOWDROPDOWN, TRUE, 0);
    RunWaitingMessages();
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof combo;
    ASSERT_TRUE(GetComboBoxInfo(Target.SilentAtSync, &combo));
    ASSERT_TRUE(IsWindowVisible(combo.hwndList)) << "the list did not open";
    RECT box;
    GetWindowRect(Target.SilentAtSync, &box);
    RECT list;
    GetWindowRect(combo.hwndList, &list);
    SendMessageW(Target.SilentAtSync, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_GT(list.right - list.left, box.right - box.left);
    EXPECT_LE(list.right, Work.right);
    EXPECT_GE(list.left, Work.left);
}

} // namespace
