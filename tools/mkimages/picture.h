// In-memory pictures the generator draws before encoding them.
#pragma once

#include <cstdint>
#include <vector>

namespace telvane::mkimages {

// 0xAARRGGBB; alpha 0 is transparent (only icons use it).
using Argb = uint32_t;

constexpr Argb opaque(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (Argb{r} << 16) | (Argb{g} << 8) | Argb{b};
}
constexpr Argb kTransparent = 0;

// Top row first, like the decoded images of the window system.
struct Picture {
    int width = 0, height = 0;
    std::vector<Argb> argb;

    Picture() = default;
    Picture(int w, int h, Argb fill) : width(w), height(h), argb(size_t(w) * size_t(h), fill) {}
    Argb at(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
    void set(int x, int y, Argb c) { argb[size_t(y) * size_t(width) + size_t(x)] = c; }
};

}  // namespace telvane::mkimages
