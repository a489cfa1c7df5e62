#pragma once

// Where the demo's window onto the target stands, without any toolkit: both demos place it by
// this rule, each with its own toolkit's rectangles. Pixels on the desktop, each window with its
// frame; a rectangle runs from Left up to but not including Left + Width.

struct TDesktopRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TDesktopRect&) const = default;
};

struct TDesktopPoint {
    int Left = 0;
    int Top = 0;

    bool operator==(const TDesktopPoint&) const = default;
};

// The desktop's pixels between the tool's window and the target's.
inline constexpr int TargetWindowGap = 15;

// The top-left corner of the target's window, `targetWidth` wide: TargetWindowGap to the right
// of the tool's window `tool`, at its top, so that the two stand side by side. Where the work
// area (the screen without its panels) is too narrow for that, the target's window moves left
// until its right edge meets the work area's, over the tool's window's right part, which it
// stands in front of; it never moves past the work area's left edge, so that on a work area
// narrower than itself its caption's start and its screen's left part stay in sight.
TDesktopPoint TargetWindowPlace(const TDesktopRect& workArea, const TDesktopRect& tool, int targetWidth);
