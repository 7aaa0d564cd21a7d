// Half-screen placement arithmetic.
#include "platform/placement.h"

#include <algorithm>

namespace qn {

Rect half_screen_target(const Rect& work) {
    int width = std::max(work.width / 2, 640);
    int height = std::max(work.height, 480);
    // Anchored to the work area's right edge, so a 1000-wide area gives width 640 starting at x +
    // 360.
    return {work.x + work.width - width, work.y, width, height};
}

Rect content_rect_for(const Rect& target, const Borders& b) {
    // Borders are subtracted from the size only; each side stays at least 1.
    return {target.x, target.y, std::max(1, target.width - b.left - b.right),
            std::max(1, target.height - b.top - b.bottom)};
}

}  // namespace qn
