/*
 * Holds pixel memory in a unique_ptr with a std::function releaser, so calloc'd blocks and
 * attached memory are freed the same way. resize allocates zeroed memory and hands it to attach,
 * whose assignment releases the previous block through that block's own releaser. Pixel access is
 * bounds-checked and indexed row-major, as y * width + x.
 */
#include "gfx/framebuffer.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace pm::gfx {

Framebuffer::Framebuffer(int width, int height) { resize(width, height); }

void Framebuffer::resize(int width, int height) {
    const int w = std::max(width, 0), h = std::max(height, 0);
    // At least one pixel is allocated, so a 0x0 surface still gets a non-null block; calloc(0) may
    // return null, which would throw.
    const size_t n = std::max<size_t>(static_cast<size_t>(w) * static_cast<size_t>(h), 1);
    // calloc hands out fresh zero pages for large blocks without touching them.
    auto* p = static_cast<uint32_t*>(std::calloc(n, sizeof(uint32_t)));
    if (!p) throw std::bad_alloc();
    attach(w, h, p, [](uint32_t* q) { std::free(q); });
}

void Framebuffer::attach(int width, int height, uint32_t* pixels, Release release) {
    // The assignment frees the old block with the releaser it came with.
    pixels_ = std::unique_ptr<uint32_t[], Release>(pixels, std::move(release));
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void Framebuffer::swap(Framebuffer& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    pixels_.swap(other.pixels_);
}

Color Framebuffer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Example: (3, 2) on a width-10 surface is element 2 * 10 + 3 = 23.
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Framebuffer::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

}  // namespace pm::gfx
