// The pixels of part of a framebuffer as they were, and the tiles of that
// part in which the framebuffer differs from them now.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace pm::gfx {

class PixelSnapshot {
public:
    // Tiles are this many pixels wide and high, counted from the top-left
    // corner of each rectangle of the area.
    static constexpr int kTile = 8;

    PixelSnapshot(const Framebuffer& fb, const Region& area);

    const Region& area() const { return area_; }
    // The tiles of the area where `fb` (of the size the snapshot was taken
    // at) no longer holds the same pixels; all of the area when the size
    // changed.
    Region changedTiles(const Framebuffer& fb) const;

private:
    Region area_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;  // each rectangle of the area in turn, rows top first
};

}  // namespace pm::gfx
