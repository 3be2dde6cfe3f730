// A decoded picture (bitmap or icon) ready to be drawn by a Painter.
#pragma once

#include <cstdint>
#include <vector>

namespace pm::gfx {

// Pixels 0xAARRGGBB, top row first; alpha 0 is transparent, 0xFF opaque.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

}  // namespace pm::gfx
