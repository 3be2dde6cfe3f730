// Device geometry: origin top-left, y grows down, rectangles half-open
// [x0,x1) x [y0,y1).
#pragma once

#include <algorithm>

namespace pm::gfx {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static constexpr Rect ofSize(int x, int y, int width, int height) {
        return {x, y, x + width, y + height};
    }

    constexpr int width() const { return x1 - x0; }
    constexpr int height() const { return y1 - y0; }
    constexpr bool empty() const { return x1 <= x0 || y1 <= y0; }

    constexpr bool contains(Point p) const {
        return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
    }
    constexpr bool intersects(const Rect& o) const {
        return !empty() && !o.empty() && o.x0 < x1 && x0 < o.x1 && o.y0 < y1 && y0 < o.y1;
    }
    // May be empty; an empty result is not normalised.
    constexpr Rect intersected(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // Bounding box; an empty operand does not count.
    constexpr Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    constexpr Rect translated(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    constexpr Rect inflated(int d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }

    bool operator==(const Rect&) const = default;
};

}  // namespace pm::gfx
