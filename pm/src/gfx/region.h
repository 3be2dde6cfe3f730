// A set of pixels kept as disjoint rectangles; used for clipping and for the
// areas that need repainting.
#pragma once

#include <vector>

#include "gfx/geometry.h"

namespace pm::gfx {

class Region {
public:
    Region() = default;
    explicit Region(const Rect& r);

    bool empty() const { return rects_.empty(); }
    Rect bounds() const;
    // Disjoint, none empty, in no particular order.
    const std::vector<Rect>& rects() const { return rects_; }

    void clear() { rects_.clear(); }
    void add(const Rect& r);
    void add(const Region& other);
    // Adds rectangles that overlap neither the region nor one another
    // (cheaper than adding them one at a time); empties `rects`.
    void addDisjoint(std::vector<Rect>& rects);
    void subtract(const Rect& r);
    void subtract(const Region& other);
    void intersect(const Rect& r);
    void intersect(const Region& other);

    Region intersected(const Rect& r) const;
    bool intersects(const Rect& r) const;
    bool contains(Point p) const;

    void translate(int dx, int dy);

private:
    // Merges neighbours that share a full edge so repeated edits do not
    // fragment the region without bound.
    void coalesce();

    std::vector<Rect> rects_;
};

}  // namespace pm::gfx
