// The one 32-bit software surface every window is drawn into.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/color.h"
#include "gfx/geometry.h"

namespace pm::gfx {

// Pixels 0x00RRGGBB, row-major, top row first, stride == width.  The pixels
// come from calloc (or from whoever attaches them), so a large surface of
// which only a few windows are ever drawn keeps its untouched pages unmapped.
class Framebuffer {
public:
    using Release = std::function<void(uint32_t*)>;

    Framebuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    // Discards the contents; the new surface is black.
    void resize(int width, int height);
    // Draws into memory someone else provides (zero-filled, width * height
    // pixels), e.g. a segment shared with the display server; release is
    // called when the surface lets go of it.
    void attach(int width, int height, uint32_t* pixels, Release release);

    // Exchanges contents, sizes and memory with `other`.
    void swap(Framebuffer& other) noexcept;

    uint32_t* pixels() { return pixels_.get(); }
    const uint32_t* pixels() const { return pixels_.get(); }

    // Out-of-range reads give 0, writes are ignored.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);

private:
    int width_ = 0, height_ = 0;
    std::unique_ptr<uint32_t[], Release> pixels_{nullptr, [](uint32_t*) {}};
};

}  // namespace pm::gfx
