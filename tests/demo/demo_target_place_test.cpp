// Where the demos' window onto the target stands beside the tool's window (demo/TargetPlace.h),
// on screens of several sizes and work areas.

#include <gtest/gtest.h>

#include <string>

#include "demo/TargetPlace.h"
#include "support/CaseTables.h"

namespace {

using ::PrintTo;

// The tool's window where both windows put it, with their frames as a bare X server has none.
constexpr TDesktopRect Tool{83, 42, 646, 514};
// The Qt demo's target window on this machine's fonts.
constexpr int QtTargetWidth = 298;

struct TPlaceCase {
    std::string Name;
    TDesktopRect WorkArea;
    TDesktopRect Tool;
    int TargetWidth;
    TDesktopPoint Place;
};

class TargetPlace : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(TargetPlace, StandsBesideTheToolsWindowAndInsideTheWorkArea)
{
    const TPlaceCase& item = GetParam();
    const TDesktopPoint place = TargetWindowPlace(item.WorkArea, item.Tool, item.TargetWidth);
    EXPECT_EQ(place.Left, item.Place.Left);
    EXPECT_EQ(place.Top, item.Place.Top);

    const int workRight = item.WorkArea.Left + item.WorkArea.Width;
    const int toolRight = item.Tool.Left + item.Tool.Width;
    EXPECT_GE(place.Left, item.WorkArea.Left) << "its left edge is off the work area";
    if (item.TargetWidth <= item.WorkArea.Width) {
        EXPECT_LE(place.Left + item.TargetWidth, workRight) << "its right edge is off the work area";
    }
    if (toolRight + TargetWindowGap + item.TargetWidth <= workRight) {
        EXPECT_EQ(place.Left, toolRight + TargetWindowGap) << "room for both, yet not beside the tool's window";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TargetPlace,
    ::testing::Values(
        TPlaceCase{"AWideScreenHasRoomBeside", {0, 0, 1920, 1080}, Tool, QtTargetWidth, {744, 42}},
        // 83 + 646 + 15 + 280 = 1024: side by side, the target's window ending at the screen's edge.
        TPlaceCase{"ExactlyRoomBesideOn1024", {0, 0, 1024, 768}, Tool, 280, {744, 42}},
        // Too narrow for both by 18 pixels: the target's window ends at the right edge, over the
        // tool's window's last 3 pixels.
        TPlaceCase{"TooNarrowForBothMovesLeftToTheRightEdge", {0, 0, 1024, 768}, Tool, QtTargetWidth, {726, 42}},
        TPlaceCase{"APanelOnTheLeftLeavesTheRightEdgeWhereItIs", {64, 0, 960, 768}, Tool, QtTargetWidth, {726, 42}},
        TPlaceCase{"APanelOnTheRightStillLeavesRoomBeside", {0, 0, 984, 768}, Tool, 200, {744, 42}},
        TPlaceCase{"APanelOnTheRightTooWideForBoth", {0, 0, 984, 768}, Tool, 260, {724, 42}},
        // Narrower than the target's window itself: its left part stays in sight.
        TPlaceCase{"NarrowerThanTheTargetsWindowShowsItsLeftPart", {0, 0, 200, 600}, Tool, QtTargetWidth, {0, 42}},
        TPlaceCase{"ASecondScreenOnTheRight", {1920, 0, 1280, 1024}, {2000, 100, 646, 514}, QtTargetWidth,
                   {2661, 100}},
        TPlaceCase{"ASecondScreenOnTheLeftTooNarrowForBoth", {-800, 0, 800, 600}, {-780, 30, 646, 514}, 298,
                   {-298, 30}},
        TPlaceCase{"ANarrowSecondScreenOnTheLeftKeepsItsLeftEdge", {-800, 0, 800, 600}, {-780, 30, 646, 514}, 900,
                   {-800, 30}}),
    CaseName);

} // namespace
