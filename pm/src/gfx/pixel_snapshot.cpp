/*
 * Copies the pixels of an area, cut to the framebuffer, into one packed buffer, and later compares
 * a framebuffer against them in kTile-sized tiles, returning the tiles that differ as a region.
 * The rectangles are stored one after another in the order area_.rects() gives them. changedTiles
 * walks them in that same order, so both must see the same area_.
 */
#include "gfx/pixel_snapshot.h"

#include <algorithm>
#include <cstring>

namespace pm::gfx {

PixelSnapshot::PixelSnapshot(const Framebuffer& fb, const Region& area)
    : area_(area.intersected(fb.bounds())), width_(fb.width()), height_(fb.height()) {
    // The buffer is sized first so that the copy loop can write through a raw pointer.
    size_t total = 0;
    for (const Rect& r : area_.rects()) total += static_cast<size_t>(r.width()) * static_cast<size_t>(r.height());
    pixels_.resize(total);
    uint32_t* out = pixels_.data();
    for (const Rect& r : area_.rects())
        for (int y = r.y0; y < r.y1; ++y) {
            // copy_n returns the end of what it wrote, which is where the next row goes.
            out = std::copy_n(fb.pixels() + static_cast<size_t>(y) * static_cast<size_t>(width_) + r.x0, r.width(),
                              out);
        }
}

Region PixelSnapshot::changedTiles(const Framebuffer& fb) const {
    // Offsets are computed from width_, so a framebuffer of another size cannot be compared and
    // the whole area counts as changed.
    if (fb.width() != width_ || fb.height() != height_) return area_;
    std::vector<Rect> runs;
    const uint32_t* before = pixels_.data();
    for (const Rect& r : area_.rects()) {
        const size_t rw = static_cast<size_t>(r.width());
        // Bands start at each rectangle's own top: a rectangle 20 rows high gives bands of 8, 8
        // and 4 rows.
        for (int ty = r.y0; ty < r.y1; ty += kTile) {
            const int bottom = std::min(ty + kTile, r.y1);
            // Most bands of a repaint are the same whole: a row at a time first.
            bool same = true;
            for (int y = ty; y < bottom && same; ++y)
                same = std::memcmp(fb.pixels() + static_cast<size_t>(y) * static_cast<size_t>(width_) + r.x0,
                                   before + static_cast<size_t>(y - r.y0) * rw, rw * sizeof(uint32_t)) == 0;
            if (same) continue;
            int runStart = -1;
            // Adjacent differing tiles in a band merge into one rectangle. If the tiles at x0 and
            // x0 + 8 differ and the one at x0 + 16 does not, the run is [x0, x0 + 16).
            for (int tx = r.x0; tx < r.x1; tx += kTile) {
                const size_t bytes = static_cast<size_t>(std::min(kTile, r.x1 - tx)) * sizeof(uint32_t);
                bool differs = false;
                for (int y = ty; y < bottom && !differs; ++y) {
                    const uint32_t* now = fb.pixels() + static_cast<size_t>(y) * static_cast<size_t>(width_) + tx;
                    const uint32_t* was = before + static_cast<size_t>(y - r.y0) * rw + static_cast<size_t>(tx - r.x0);
                    differs = std::memcmp(now, was, bytes) != 0;
                }
                if (differs && runStart < 0) runStart = tx;
                if (!differs && runStart >= 0) {
                    runs.push_back({runStart, ty, tx, bottom});
                    runStart = -1;
                }
            }
            // A run still open at the right edge ends at r.x1, so a narrower last tile is covered
            // exactly.
            if (runStart >= 0) runs.push_back({runStart, ty, r.x1, bottom});
        }
        // Steps past this rectangle's pixels to where the next rectangle's pixels begin.
        before += rw * static_cast<size_t>(r.height());
    }
    Region out;
    out.addDisjoint(runs);
    return out;
}

}  // namespace pm::gfx
