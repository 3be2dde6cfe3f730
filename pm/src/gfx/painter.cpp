/*
 * Draws into a shared framebuffer through a translation (origin_) and a device-space clip region,
 * which the constructor limits to the framebuffer. Rectangles, horizontal and vertical lines,
 * single pixels, bevels and dotted outlines all reduce to fillRect, and fillDevice splits each
 * fill over the clip's rectangles. Diagonal lines, glyphs and images write pixels directly and are
 * clipped the same way. Text goes glyph by glyph through drawGlyph, and the optional DrawLog is
 * told of every fill, pixel area and text run.
 */
#include "gfx/painter.h"

#include "gfx/draw_log.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace pm::gfx {

namespace {

// The text without its "~" markers and the index (in that text) of the
// character to underline, or npos.
std::pair<std::string, size_t> stripMnemonic(std::string_view text) {
    // Only the first "~" marks a character; once one is underlined, every later "~" is simply
    // dropped. "E~xit" gives ("Exit", 1), "~~A" underlines the A, and a trailing "~" leaves npos.
    std::string plain;
    plain.reserve(text.size());
    size_t underline = std::string::npos;
    bool marked = false;
    for (char ch : text) {
        if (ch == '~') {
            if (underline == std::string::npos) marked = true;
            continue;
        }
        if (marked) {
            underline = plain.size();
            marked = false;
        }
        plain += ch;
    }
    return {std::move(plain), underline};
}

// One colour into n pixels.  Fixed-length inner loops, which the compiler
// turns into wide stores at any optimisation level that vectorises at all
// (std::fill_n stayed one store per pixel at -O2, and solid fills were most
// of the work of a first paint).
void fillPixels(uint32_t* p, size_t n, Color c) {
    // Example: n = 23 gives one 16-pixel block, one 4-pixel block and 3 single pixels.
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        for (size_t k = 0; k < 16; ++k) p[i + k] = c;
    for (; i + 4 <= n; i += 4)
        for (size_t k = 0; k < 4; ++k) p[i + k] = c;
    for (; i < n; ++i) p[i] = c;
}

}  // namespace

Painter::Painter(Framebuffer& fb, Point origin, Region clip, DrawLog* log)
    : fb_(fb), origin_(origin), clip_(std::move(clip)), log_(log) {
    // Later writes rely on this: any pixel inside clip_ is also inside the framebuffer, and line
    // indexes pixels after only a clip test.
    clip_.intersect(fb_.bounds());
}

Painter Painter::clippedTo(const Rect& local) const {
    // The local rectangle is moved into device coordinates before it is intersected; the new
    // painter shares fb_ and log_.
    return Painter(fb_, origin_, clip_.intersected(local.translated(origin_.x, origin_.y)), log_);
}

Rect Painter::clipBounds() const { return clip_.bounds().translated(-origin_.x, -origin_.y); }

void Painter::fillDevice(const Rect& deviceRect, Color c) {
    if (deviceRect.empty()) return;
    uint32_t* pixels = fb_.pixels();
    const size_t stride = static_cast<size_t>(fb_.width());
    for (const Rect& clipRect : clip_.rects()) {
        // The framebuffer bound is applied again to each piece, and the log receives each clipped
        // piece rather than the requested rectangle.
        const Rect r = deviceRect.intersected(clipRect).intersected(fb_.bounds());
        if (r.empty()) continue;
        if (log_) log_->fill(r, c);
        for (int y = r.y0; y < r.y1; ++y)
            fillPixels(pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(r.x0),
                       static_cast<size_t>(r.width()), c);
    }
}

// A 1x1 fill, so a single pixel is clipped and logged like any other fill.
void Painter::setPixel(Point p, Color c) { fillRect({p.x, p.y, p.x + 1, p.y + 1}, c); }

void Painter::fillRect(const Rect& r, Color c) { fillDevice(r.translated(origin_.x, origin_.y), c); }

void Painter::drawRect(const Rect& r, Color c) {
    if (r.empty()) return;
    // The vertical sides run from y0 + 1 to y1 - 1 so the corners are not painted twice; a
    // rectangle one pixel high gets no vertical sides.
    hline(r.x0, r.x1, r.y0, c);
    hline(r.x0, r.x1, r.y1 - 1, c);
    vline(r.x0, r.y0 + 1, r.y1 - 1, c);
    vline(r.x1 - 1, r.y0 + 1, r.y1 - 1, c);
}

void Painter::hline(int x0, int x1, int y, Color c) { fillRect({x0, y, x1, y + 1}, c); }

void Painter::vline(int x, int y0, int y1, Color c) { fillRect({x, y0, x + 1, y1}, c); }

void Painter::line(Point a, Point b, Color c) {
    // Axis-aligned lines become fills, with 1 added to the far end because both ends are included.
    if (a.y == b.y) {
        hline(std::min(a.x, b.x), std::max(a.x, b.x) + 1, a.y, c);
        return;
    }
    if (a.x == b.x) {
        vline(a.x, std::min(a.y, b.y), std::max(a.y, b.y) + 1, c);
        return;
    }
    // The log gets the line's bounding box in device coordinates, cut to the clip bounds, rather
    // than the exact pixels.
    if (log_)
        log_->pixels(Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1}
                         .translated(origin_.x, origin_.y)
                         .intersected(clip_.bounds()));
    // This is Bresenham's integer algorithm with dy kept negative. From (0,0) to (3,1): dx is 3,
    // dy is -1, err starts at 2, and the pixels drawn are (0,0), (1,0), (2,1) and (3,1).
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    const int w = fb_.width();
    uint32_t* pixels = fb_.pixels();
    Point p = a;
    for (;;) {
        const Point d{p.x + origin_.x, p.y + origin_.y};
        if (clip_.contains(d)) pixels[static_cast<size_t>(d.y) * static_cast<size_t>(w) + static_cast<size_t>(d.x)] = c;
        if (p == b) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
}

void Painter::bevel(const Rect& r, Color topLeft, Color bottomRight, int thickness) {
    for (int i = 0; i < thickness; ++i) {
        // Each pass draws a ring one pixel further in. Thickness 2 on [0,10) draws rings at [0,10)
        // and [1,9), and the loop stops early once a ring is empty.
        const Rect ring = r.inflated(-i);
        if (ring.empty()) break;
        // Top and left stop one short of the far corner, which belongs to
        // the bottom-right colour.
        hline(ring.x0, ring.x1 - 1, ring.y0, topLeft);
        vline(ring.x0, ring.y0 + 1, ring.y1 - 1, topLeft);
        hline(ring.x0, ring.x1, ring.y1 - 1, bottomRight);
        vline(ring.x1 - 1, ring.y0, ring.y1 - 1, bottomRight);
    }
}

void Painter::dottedRect(const Rect& r, Color c) {
    if (r.empty()) return;
    auto dot = [&](int x, int y) {
        // Parity is counted from the rectangle's top-left, so that corner is always lit and the
        // pattern is the same wherever the rectangle sits.
        if (((x - r.x0) + (y - r.y0)) % 2 == 0) setPixel({x, y}, c);
    };
    for (int x = r.x0; x < r.x1; ++x) {
        dot(x, r.y0);
        dot(x, r.y1 - 1);
    }
    for (int y = r.y0 + 1; y < r.y1 - 1; ++y) {
        dot(r.x0, y);
        dot(r.x1 - 1, y);
    }
}

void Painter::drawGlyph(const Glyph& g, int penX, int baseline, Color c) {
    // A glyph with no coverage draws nothing, but drawText still adds its advance.
    if (g.width == 0 || g.height == 0) return;
    // The glyph's top-left sits g.left to the right of the pen and g.top above the baseline; each
    // clip piece then reads the matching window of coverage rows.
    const Rect device = Rect::ofSize(penX + g.left + origin_.x, baseline - g.top + origin_.y, g.width, g.height);
    uint32_t* pixels = fb_.pixels();
    const size_t stride = static_cast<size_t>(fb_.width());
    for (const Rect& clipRect : clip_.rects()) {
        const Rect r = device.intersected(clipRect).intersected(fb_.bounds());
        if (r.empty()) continue;
        for (int y = r.y0; y < r.y1; ++y) {
            const uint8_t* src = g.coverage.data() + static_cast<size_t>(y - device.y0) * static_cast<size_t>(g.width) +
                                 static_cast<size_t>(r.x0 - device.x0);
            uint32_t* dst = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(r.x0);
            // Each coverage byte is passed to blend as the weight of c.
            for (int x = 0; x < r.width(); ++x) dst[x] = blend(dst[x], c, src[x]);
        }
    }
}

int Painter::drawText(int x, int baseline, std::string_view cp437, const Font& font, Color c) {
    // The log gets the whole run once, in device coordinates, together with the clip it was drawn
    // under.
    if (log_) log_->text(x + origin_.x, baseline + origin_.y, cp437, font, c, clip_);
    int pen = x;
    for (char ch : cp437) {
        const Glyph& g = font.glyph(static_cast<uint8_t>(ch));
        drawGlyph(g, pen, baseline, c);
        pen += g.advance;
    }
    // Returns the sum of the advances: glyphs advancing 7, 7 and 4 give 18.
    return pen - x;
}

int Painter::drawMnemonicText(int x, int baseline, std::string_view cp437, const Font& font, Color c) {
    const auto [plain, underline] = stripMnemonic(cp437);
    const int advance = drawText(x, baseline, plain, font, c);
    if (underline != std::string::npos) {
        // The underline starts at the width of the text before the marked character and is as wide
        // as that character.
        const int ux = x + font.textWidth(std::string_view(plain).substr(0, underline));
        const int uw = font.charWidth(static_cast<uint8_t>(plain[underline]));
        // One pixel under the baseline, but never below the font's cell.
        const int uy = baseline + std::min(1, std::max(0, font.metrics().descent - 1));
        hline(ux, ux + uw, uy, c);
    }
    return advance;
}

void Painter::drawImage(const Image& image, int x, int y) {
    // An image whose pixel array is shorter than width * height is not drawn at all.
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return;
    const Rect device = Rect::ofSize(x + origin_.x, y + origin_.y, image.width, image.height);
    uint32_t* pixels = fb_.pixels();
    const size_t stride = static_cast<size_t>(fb_.width());
    for (const Rect& clipRect : clip_.rects()) {
        const Rect r = device.intersected(clipRect).intersected(fb_.bounds());
        if (r.empty()) continue;
        if (log_) log_->pixels(r);
        for (int py = r.y0; py < r.y1; ++py) {
            const uint32_t* src = image.argb.data() + static_cast<size_t>(py - device.y0) * static_cast<size_t>(image.width) +
                                  static_cast<size_t>(r.x0 - device.x0);
            uint32_t* dst = pixels + static_cast<size_t>(py) * stride + static_cast<size_t>(r.x0);
            for (int px = 0; px < r.width(); ++px) {
                const auto alpha = static_cast<uint8_t>(src[px] >> 24);
                // The colour goes to blend without its alpha byte, and the alpha is passed as the
                // blend weight.
                if (alpha != 0) dst[px] = blend(dst[px], src[px] & 0x00FFFFFFu, alpha);
            }
        }
    }
}

int mnemonicTextWidth(std::string_view cp437WithTildes, const Font& font) {
    int width = 0;
    for (char ch : cp437WithTildes)
        if (ch != '~') width += font.charWidth(static_cast<uint8_t>(ch));
    return width;
}

}  // namespace pm::gfx
