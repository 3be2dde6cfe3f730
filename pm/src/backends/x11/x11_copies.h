// Copies within a window (a scroll) that the server may not have carried
// out yet when it reports an exposure: the part it lost moves with them, so
// what is put back is the exposed area and wherever those copies took it.
#pragma once

#include <cstdint>
#include <deque>

#include "gfx/geometry.h"

namespace pm::x11 {

struct SentCopy {
    uint32_t sequence = 0;  // of the CopyArea request
    gfx::Rect source;       // PM pixels of the window
    int dx = 0, dy = 0;
};

// Whether request a came after request b (sequence numbers wrap).
inline bool after(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// What to put back for `area` (PM pixels of the window), lost as of request
// `sequence`: the area, grown by where each later copy moved a part of it.
inline gfx::Rect exposedAfterCopies(gfx::Rect area, uint32_t sequence, const std::deque<SentCopy>& copies) {
    for (const SentCopy& c : copies) {
        if (!after(c.sequence, sequence)) continue;
        const gfx::Rect moved = area.intersected(c.source).translated(c.dx, c.dy);
        area = area.united(moved);
    }
    return area;
}

// Forgets the copies the server has carried out by request `sequence`.
inline void forgetCopiesDoneBy(std::deque<SentCopy>& copies, uint32_t sequence) {
    while (!copies.empty() && !after(copies.front().sequence, sequence)) copies.pop_front();
}

}  // namespace pm::x11
