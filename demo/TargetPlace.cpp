#include "demo/TargetPlace.h"

#include <algorithm>

TDesktopPoint TargetWindowPlace(const TDesktopRect& workArea, const TDesktopRect& tool, int targetWidth)
{
    const int beside = tool.Left + tool.Width + TargetWindowGap;
    const int lastInside = workArea.Left + workArea.Width - targetWidth;
    return {std::max(workArea.Left, std::min(beside, lastInside)), tool.Top};
}
