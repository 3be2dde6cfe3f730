// Colours as the framebuffer stores them: 0x00RRGGBB.
#pragma once

#include <cstdint>

namespace pm::gfx {

using Color = uint32_t;

constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) {
    return (Color{r} << 16) | (Color{g} << 8) | Color{b};
}
constexpr uint8_t red(Color c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t green(Color c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t blue(Color c) { return static_cast<uint8_t>(c); }

// `over` painted onto `under` with coverage `alpha` (0 = keep under, 255 = over).
constexpr Color blend(Color under, Color over, uint8_t alpha) {
    if (alpha == 0) return under;
    if (alpha == 255) return over;
    const unsigned a = alpha;
    // Each product rounded on its own, as an X server's RENDER composites a
    // solid colour through an 8-bit mask: text it draws from our glyphs then
    // holds the very pixels we draw (x11_render.h).
    auto times = [](unsigned x, unsigned y) {
        const unsigned t = x * y + 128;
        return (t + (t >> 8)) >> 8;
    };
    auto mix = [a, times](unsigned u, unsigned o) { return static_cast<uint8_t>(times(o, a) + times(u, 255 - a)); };
    return rgb(mix(red(under), red(over)), mix(green(under), green(over)),
               mix(blue(under), blue(over)));
}

}  // namespace pm::gfx
