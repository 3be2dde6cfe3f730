// The one 32-bit software surface every window is drawn into.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/color.h"
#include "gfx/geometry.h"

namespace pm::gfx {

// Pixels 0x00RRGGBB, row-major, top row first, stride == width.
class Framebuffer {
public:
    Framebuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    // Discards the contents; the new surface is black.
    void resize(int width, int height);

    uint32_t* pixels() { return pixels_.data(); }
    const uint32_t* pixels() const { return pixels_.data(); }

    // Out-of-range reads give 0, writes are ignored.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace pm::gfx
