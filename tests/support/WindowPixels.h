#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "grid/GridPaint.h"

inline TGridColour ColourOf(COLORREF colour)
{
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

inline TGridColour SystemColour(int index)
{
    return ColourOf(GetSysColor(index));
}

// The colours that a grid's window paints with, from the system's colours.
inline TGridColours SystemGridColours(TGridFocus focus, TGridShade shade = TGridShade::Normal)
{
    return GridColours({SystemColour(COLOR_WINDOW), SystemColour(COLOR_WINDOWTEXT), SystemColour(COLOR_BTNFACE),
                        SystemColour(COLOR_BTNSHADOW), SystemColour(COLOR_HIGHLIGHT),
                        SystemColour(COLOR_HIGHLIGHTTEXT), SystemColour(COLOR_BTNFACE)},
                       focus, shade);
}

// A window's client area as a paint into a memory DC draws it.
struct TPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Bits;

    TGridColour At(int x, int y) const
    {
        const std::uint32_t bits = Bits[static_cast<std::size_t>(y * Width + x)];
        return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                static_cast<std::uint8_t>(bits)};
    }
    // The colours inside a rectangle.
    std::vector<TGridColour> In(const TGridRect& rect) const
    {
        std::vector<TGridColour> colours;
        for (int y = rect.Y; y < rect.Y + rect.Height; ++y)
            for (int x = rect.X; x < rect.X + rect.Width; ++x)
                colours.push_back(At(x, y));
        return colours;
    }
};

namespace WindowPixelsDetail {

// The client area's pixels as `draw` puts them into a memory DC of its size.
template <typename TDraw>
TPixels DrawnClient(HWND window, TDraw draw)
{
    RECT client{};
    GetClientRect(window, &client);
    TPixels pixels{client.right, client.bottom, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.Width;
    info.bmiHeader.biHeight = -pixels.Height; // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC memory = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ before = SelectObject(memory, bitmap);
    draw(memory, pixels);
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    pixels.Bits.assign(words, words + pixels.Width * pixels.Height);
    SelectObject(memory, before);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

} // namespace WindowPixelsDetail

// The client area as the window paints it when asked to print it.
inline TPixels PrintClient(HWND window)
{
    return WindowPixelsDetail::DrawnClient(window, [&](HDC memory, const TPixels&) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    });
}

// The client area as it stands on the screen now.
inline TPixels ShownClient(HWND window)
{
    return WindowPixelsDetail::DrawnClient(window, [&](HDC memory, const TPixels& pixels) {
        const HDC shown = GetDC(window);
        BitBlt(memory, 0, 0, pixels.Width, pixels.Height, shown, 0, 0, SRCCOPY);
        ReleaseDC(window, shown);
    });
}
