// The Windows demo's window onto the emulated target: its screen shows the target's bytes as
// the grids draw them. It runs under Wine on a virtual X server.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "demo/TargetWindowWin.h"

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
    TTargetWindowWin window(port, 0, 0);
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

} // namespace
