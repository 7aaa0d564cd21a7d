// The half-screen placement: right half of the work area, full height, minimum 640 × 480,
// frame borders kept inside the target.
#include "platform/placement.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(Placement, TargetsTheRightHalfOfTheWorkArea) {
    struct Case {
        Rect work, target;
    } cases[] = {
        {{0, 0, 1920, 1040}, {960, 0, 960, 1040}},
        {{0, 0, 1280, 720}, {640, 0, 640, 720}},
        {{0, 0, 1000, 400}, {360, 0, 640, 480}},       // both minimums
        {{1920, 30, 1921, 1050}, {2881, 30, 960, 1050}},  // a second monitor, odd width, top panel
    };
    for (const auto& c : cases) EXPECT_EQ(half_screen_target(c.work), c.target);
}

TEST(Placement, FrameBordersStayInsideTheTarget) {
    Rect target{960, 0, 960, 1040};
    EXPECT_EQ(content_rect_for(target, {}), target);
    EXPECT_EQ(content_rect_for(target, {1, 24, 1, 1}), (Rect{960, 0, 958, 1015}));
}

}  // namespace
}  // namespace qn
