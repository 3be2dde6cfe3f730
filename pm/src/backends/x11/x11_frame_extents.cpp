/*
 * Frame geometry: a PM rectangle grown by the window manager's extents rounded up to whole PM
 * pixels, and the shift that brings a rectangle inside a work area.
 */
#include "backends/x11/x11_frame_extents.h"

#include <algorithm>

#include "backends/x11/x11_scale.h"

namespace pm::x11 {

gfx::Rect decorated(const gfx::Rect& pm, const FrameExtents& e, int s) {
    // Ceiling division with negatives clamped to 0: a 5-pixel side at scale 2 gives 3 PM pixels.
    const auto up = [s](int v) { return -floorDiv(-std::max(0, v), s); };
    return {pm.x0 - up(e.left), pm.y0 - up(e.top), pm.x1 + up(e.right), pm.y1 + up(e.bottom)};
}

gfx::Point intoArea(const gfx::Rect& shown, const gfx::Rect& area) {
    const auto along = [](int lo, int hi, int areaLo, int areaHi) {
        int d = hi > areaHi ? areaHi - hi : 0;
        if (lo + d < areaLo) d = areaLo - lo;
        return d;
    };
    return {along(shown.x0, shown.x1, area.x0, area.x1), along(shown.y0, shown.y1, area.y0, area.y1)};
}

}  // namespace pm::x11
