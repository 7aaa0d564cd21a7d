// The half-screen placement of a window: the right half of its monitor's work area at full
// work-area height (at least 640 × 480), with the window's frame borders added around the
// target so that the visible frame covers exactly the target.
#pragma once

namespace qn {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Borders {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The target rectangle for a work area.
Rect half_screen_target(const Rect& work_area);

// The outer rectangle to give a window whose frame adds `borders` around its content, so
// that the frame covers `target`: the content rectangle (position of the frame, size of the
// content) is what the toolkit takes.
Rect content_rect_for(const Rect& target, const Borders& borders);

}  // namespace qn
