/*
 * Converts the backend's device rectangles into PM work areas and picks one for a point, a
 * rectangle or an owner; keepInside then moves a window into the chosen area. set flips each
 * rectangle against the desktop height and always leaves at least one area, the whole desktop when
 * none remain.
 */
#include "core/work_areas.h"

#include <algorithm>
#include <limits>

#include "core/desktop.h"

namespace pm {

namespace {

LONG distance(const RECTL& r, POINTL p) {
    // City-block distance to the rectangle, zero inside; right and top edges are exclusive, hence
    // the +1: p.x 105 against xRight 100 gives dx 6.
    const LONG dx = p.x < r.xLeft ? r.xLeft - p.x : p.x >= r.xRight ? p.x - r.xRight + 1 : 0;
    const LONG dy = p.y < r.yBottom ? r.yBottom - p.y : p.y >= r.yTop ? p.y - r.yTop + 1 : 0;
    return dx + dy;
}

}  // namespace

void WorkAreas::set(const std::vector<gfx::Rect>& device, int desktopWidth, int desktopHeight) {
    areas_.clear();
    const gfx::Rect all{0, 0, desktopWidth, desktopHeight};
    for (const gfx::Rect& r : device) {
        const gfx::Rect in = r.intersected(all);
        if (in.empty()) continue;
        // On a desktop 768 high, device rows 0 to 740 become yBottom 28 and yTop 768.
        areas_.push_back(RECTL{in.x0, desktopHeight - in.y1, in.x1, desktopHeight - in.y0});
    }
    if (areas_.empty()) areas_.push_back(RECTL{0, 0, desktopWidth, desktopHeight});
}

RECTL WorkAreas::first() const { return areas_.empty() ? RECTL{} : areas_.front(); }

RECTL WorkAreas::at(POINTL p) const {
    if (areas_.empty()) return {};
    const RECTL* best = &areas_.front();
    LONG bestDistance = std::numeric_limits<LONG>::max();
    for (const RECTL& r : areas_) {
        const LONG d = distance(r, p);
        // With strict less-than, a tie goes to the earlier area.
        if (d < bestDistance) {
            best = &r;
            bestDistance = d;
        }
    }
    return *best;
}

RECTL WorkAreas::around(const RECTL& w) const {
    if (areas_.empty()) return {};
    const RECTL* best = nullptr;
    long long bestOverlap = 0;
    for (const RECTL& r : areas_) {
        const long long cx = std::min(r.xRight, w.xRight) - std::max(r.xLeft, w.xLeft);
        const long long cy = std::min(r.yTop, w.yTop) - std::max(r.yBottom, w.yBottom);
        // Only a positive overlap counts, and the product is taken in long long.
        if (cx > 0 && cy > 0 && cx * cy > bestOverlap) {
            best = &r;
            bestOverlap = cx * cy;
        }
    }
    if (best) return *best;
    return at(POINTL{w.xLeft + (w.xRight - w.xLeft) / 2, w.yBottom + (w.yTop - w.yBottom) / 2});
}

RECTL ownerWorkArea(HWND owner, const RECTL& fallback) {
    Desktop* d = Desktop::current();
    if (!d) return fallback;
    Window* o = owner && owner != HWND_DESKTOP ? d->window(owner) : nullptr;
    Window* top = o ? d->topLevelOf(o) : nullptr;
    // With no current desktop the fallback comes back unchanged; with no owner, the desktop as
    // owner, or no top level found, the area around the fallback is used.
    if (!top) return d->workAreas().around(fallback);
    const POINTL at = d->screenOrigin(*top);
    return d->workAreas().around(RECTL{at.x, at.y, at.x + top->cx, at.y + top->cy});
}

POINTL keepInside(const RECTL& area, LONG x, LONG y, LONG cx, LONG cy) {
    // The lower bound is applied last for x and the upper bound last for y, so a window too wide
    // keeps its left edge and one too tall its top edge: area 0 to 100 with cx 150 gives x 0.
    x = std::max<LONG>(area.xLeft, std::min<LONG>(x, area.xRight - cx));
    y = std::min<LONG>(std::max<LONG>(y, area.yBottom), area.yTop - cy);
    return {x, y};
}

}  // namespace pm
