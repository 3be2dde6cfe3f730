/*
 * Keeps a set of pixels as a list of disjoint, non-empty rectangles and implements union,
 * difference and intersection on it. Adding a rectangle first carves away the parts already
 * covered with appendDifference, then addDisjoint merges each leftover piece with any neighbour
 * sharing a full edge and retries with the grown rectangle. Subtraction and region intersection
 * rebuild the list and then run coalesce, which merges edge-sharing pairs until a pass finds none.
 */
#include "gfx/region.h"

#include <utility>

namespace pm::gfx {

namespace {

// Appends the parts of `r` outside `hole`: a full-width band above and below,
// and the left and right pieces of the middle band.
void appendDifference(const Rect& r, const Rect& hole, std::vector<Rect>& out) {
    if (!r.intersects(hole)) {
        out.push_back(r);
        return;
    }
    // Example: r = {0,0,10,10} and hole = {3,4,6,12} give {0,0,10,4} above, nothing below, then
    // {0,4,3,10} on the left and {6,4,10,10} on the right.
    if (hole.y0 > r.y0) out.push_back({r.x0, r.y0, r.x1, hole.y0});
    if (hole.y1 < r.y1) out.push_back({r.x0, hole.y1, r.x1, r.y1});
    // The side pieces span only the rows the hole covers, so they never overlap the bands above
    // and below.
    const int midTop = std::max(r.y0, hole.y0);
    const int midBottom = std::min(r.y1, hole.y1);
    if (hole.x0 > r.x0) out.push_back({r.x0, midTop, hole.x0, midBottom});
    if (hole.x1 < r.x1) out.push_back({hole.x1, midTop, r.x1, midBottom});
}

// True only when the two rectangles together form exactly one rectangle: the same columns and
// touching top to bottom, or the same rows and touching side by side; `merged` is then that
// rectangle.
bool mergeable(const Rect& a, const Rect& b, Rect& merged) {
    if (a.x0 == b.x0 && a.x1 == b.x1 && (a.y1 == b.y0 || b.y1 == a.y0)) {
        merged = {a.x0, std::min(a.y0, b.y0), a.x1, std::max(a.y1, b.y1)};
        return true;
    }
    if (a.y0 == b.y0 && a.y1 == b.y1 && (a.x1 == b.x0 || b.x1 == a.x0)) {
        merged = {std::min(a.x0, b.x0), a.y0, std::max(a.x1, b.x1), a.y1};
        return true;
    }
    return false;
}

}  // namespace

Region::Region(const Rect& r) {
    if (!r.empty()) rects_.push_back(r);
}

Rect Region::bounds() const {
    // Starts from a default Rect and widens it with each member, so an empty region returns the
    // default Rect.
    Rect b;
    for (const Rect& r : rects_) b = b.united(r);
    return b;
}

void Region::add(const Rect& r) {
    if (r.empty()) return;
    std::vector<Rect> pieces{r};
    std::vector<Rect> next;
    // Each stored rectangle that meets r cuts its area out of every remaining piece; the stored
    // ones are disjoint, so after the loop the pieces cover exactly r minus the region.
    for (const Rect& existing : rects_) {
        if (!existing.intersects(r)) continue;
        next.clear();
        for (const Rect& p : pieces) appendDifference(p, existing, next);
        std::swap(pieces, next);
        if (pieces.empty()) return;  // already covered
    }
    addDisjoint(pieces);
}

void Region::addDisjoint(std::vector<Rect>& pending) {
    // The rects already here were merged as they came: only the new ones,
    // and what they grow into, are tried against the rest.
    while (!pending.empty()) {
        Rect r = pending.back();
        pending.pop_back();
        if (r.empty()) continue;
        bool merged = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            Rect m;
            // The merged rectangle goes back on the pending list rather than into rects_, so it is
            // tried against the others again; its partner is removed by moving the last element
            // into its slot. Example: {0,0,5,5} stored and {5,0,10,5} pending become {0,0,10,5},
            // which joins rects_ once nothing else fits.
            if (mergeable(rects_[i], r, m)) {
                rects_[i] = rects_.back();
                rects_.pop_back();
                pending.push_back(m);
                merged = true;
                break;
            }
        }
        if (!merged) rects_.push_back(r);
    }
}

void Region::add(const Region& other) {
    // Adding a region to itself changes nothing, and add would otherwise grow the very vector
    // being iterated.
    if (&other == this) return;
    for (const Rect& r : other.rects_) add(r);
}

void Region::subtract(const Rect& r) {
    if (r.empty() || !r.intersects(bounds())) return;
    std::vector<Rect> out;
    out.reserve(rects_.size() + 4);
    for (const Rect& existing : rects_) appendDifference(existing, r, out);
    rects_ = std::move(out);
    // Carving leaves fragments that may share full edges; merging them keeps the count down.
    coalesce();
}

void Region::subtract(const Region& other) {
    // Subtracting a region from itself leaves nothing; the loop would also iterate the list it
    // rewrites.
    if (&other == this) {
        clear();
        return;
    }
    for (const Rect& r : other.rects_) subtract(r);
}

void Region::intersect(const Rect& r) {
    std::vector<Rect> out;
    for (const Rect& existing : rects_) {
        const Rect i = existing.intersected(r);
        if (!i.empty()) out.push_back(i);
    }
    rects_ = std::move(out);
}

void Region::intersect(const Region& other) {
    if (&other == this) return;
    // Pairwise intersections of two disjoint sets are themselves disjoint.
    std::vector<Rect> out;
    for (const Rect& a : rects_) {
        for (const Rect& b : other.rects_) {
            const Rect i = a.intersected(b);
            if (!i.empty()) out.push_back(i);
        }
    }
    rects_ = std::move(out);
    coalesce();
}

Region Region::intersected(const Rect& r) const {
    Region copy = *this;
    copy.intersect(r);
    return copy;
}

bool Region::intersects(const Rect& r) const {
    for (const Rect& existing : rects_)
        if (existing.intersects(r)) return true;
    return false;
}

bool Region::contains(Point p) const {
    for (const Rect& existing : rects_)
        if (existing.contains(p)) return true;
    return false;
}

void Region::translate(int dx, int dy) {
    for (Rect& r : rects_) r = r.translated(dx, dy);
}

void Region::coalesce() {
    bool changed = true;
    // Passes repeat until one merges nothing; each merge shrinks the list by one, so the loop
    // ends.
    while (changed) {
        changed = false;
        for (size_t i = 0; i < rects_.size(); ++i) {
            for (size_t j = i + 1; j < rects_.size();) {
                Rect m;
                if (mergeable(rects_[i], rects_[j], m)) {
                    rects_[i] = m;
                    rects_[j] = rects_.back();
                    rects_.pop_back();
                    changed = true;
                    j = i + 1;  // the grown rect may now meet earlier candidates
                } else {
                    ++j;
                }
            }
        }
    }
}

}  // namespace pm::gfx
