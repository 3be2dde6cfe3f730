/*
 * Describes the screen's TrueColor pixel layout and writes PM rows in it. The constructor builds
 * three 256-entry tables, one per channel, each holding every 8-bit value already scaled to the
 * channel's width and shifted into place, for pixel() to use. native_ marks depth 24 in 32-bit
 * pixels, with red, green and blue at shifts 16, 8 and 0 in host byte order. convertRow() writes a
 * row with each source pixel repeated, and screenPixelFormat() builds the format from the root
 * visual or explains in why that it cannot.
 */
#include "backends/x11/x11_pixel_format.h"

#include <bit>

namespace pm::x11 {

namespace {

// An 8-bit channel value at `bits` bits: the top bits when fewer, the value
// repeated below itself when more, so that full intensity stays full.
uint32_t scaled(uint32_t v, int bits) {
    // For example 255 at 5 bits gives 31, and 128 at 5 bits gives 16.
    if (bits <= 8) return v >> (8 - bits);
    uint32_t out = 0;
    // For example at 10 bits, 0xFF repeated twice is 0xFFFF; shifting right by the 6 extra bits
    // gives 0x3FF.
    for (int filled = 0; filled < bits; filled += 8) out = (out << 8) | v;
    const int extra = ((bits + 7) / 8) * 8 - bits;
    return out >> extra;
}

PixelFormat::Channel channelOf(uint32_t mask) {
    // A channel without bits gets shift 0 and 0 bits, so scaled() makes its whole table 0.
    if (!mask) return {0, 0};
    // The mask 0xF800 gives shift 11 and 5 bits.
    const int shift = std::countr_zero(mask);
    return {shift, std::popcount(mask)};
}

const char* className(uint8_t c) {
    switch (c) {
        case XCB_VISUAL_CLASS_STATIC_GRAY: return "StaticGray";
        case XCB_VISUAL_CLASS_GRAY_SCALE: return "GrayScale";
        case XCB_VISUAL_CLASS_STATIC_COLOR: return "StaticColor";
        case XCB_VISUAL_CLASS_PSEUDO_COLOR: return "PseudoColor";
        case XCB_VISUAL_CLASS_TRUE_COLOR: return "TrueColor";
        case XCB_VISUAL_CLASS_DIRECT_COLOR: return "DirectColor";
        default: return "unknown";
    }
}

}  // namespace

PixelFormat::PixelFormat(int depth, int bitsPerPixel, int scanlinePad, bool msbFirst, Channel red, Channel green,
                         Channel blue)
    : depth_(depth), bitsPerPixel_(bitsPerPixel), scanlinePad_(scanlinePad), msbFirst_(msbFirst) {
    for (uint32_t v = 0; v < 256; ++v) {
        red_[v] = scaled(v, red.bits) << red.shift;
        green_[v] = scaled(v, green.bits) << green.shift;
        blue_[v] = scaled(v, blue.bits) << blue.shift;
    }
    const bool littleHost = std::endian::native == std::endian::little;
    // The image byte order has to match the host's as well as the shifts and widths.
    native_ = depth == 24 && bitsPerPixel == 32 && msbFirst == !littleHost && red.shift == 16 && red.bits == 8 &&
              green.shift == 8 && green.bits == 8 && blue.shift == 0 && blue.bits == 8;
}

size_t PixelFormat::rowBytes(int width) const {
    const size_t bits = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel_);
    // The pad is in bits, and 0 or less counts as byte padding. For example width 3 at 24 bits per
    // pixel with pad 32: 72 bits round up to 96, which is 12 bytes.
    const size_t pad = static_cast<size_t>(scanlinePad_ > 0 ? scanlinePad_ : 8);
    return (bits + pad - 1) / pad * pad / 8;
}

void PixelFormat::convertRow(const uint32_t* src, int count, int repeat, uint8_t* out) const {
    const int bytes = bytesPerPixel();
    // The common cases spelled out; any other size goes byte by byte.
    if (bytes == 2 && !msbFirst_) {
        auto* o = reinterpret_cast<uint16_t*>(out);
        for (int x = 0; x < count; ++x) {
            const auto v = static_cast<uint16_t>(pixel(src[x]));
            // Each source pixel is written repeat times in a row, which widens the row by that
            // factor.
            for (int k = 0; k < repeat; ++k) *o++ = v;
        }
        return;
    }
    if (bytes == 4 && !msbFirst_) {
        auto* o = reinterpret_cast<uint32_t*>(out);
        for (int x = 0; x < count; ++x) {
            const uint32_t v = pixel(src[x]);
            for (int k = 0; k < repeat; ++k) *o++ = v;
        }
        return;
    }
    for (int x = 0; x < count; ++x) {
        const uint32_t v = pixel(src[x]);
        for (int k = 0; k < repeat; ++k)
            for (int b = 0; b < bytes; ++b) *out++ = static_cast<uint8_t>(v >> (8 * (msbFirst_ ? bytes - 1 - b : b)));
    }
}

std::optional<PixelFormat> screenPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen, std::string& why) {
    const xcb_visualtype_t* visual = nullptr;
    // Finds the root visual among the visuals of the root depth; the outer loop stops once it is
    // found.
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d)) {
        if (d.data->depth != screen->root_depth) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual) visual = v.data;
    }
    int bitsPerPixel = 0, pad = 0;
    // The pixmap format of the root depth gives bits per pixel and scanline pad; when several
    // match, the last one is kept.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth) {
            bitsPerPixel = f.data->bits_per_pixel;
            pad = f.data->scanline_pad;
        }
    const bool wholeBytes = bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    // Accepted only with a TrueColor root visual, whole-byte pixels and a depth of at least 15;
    // the byte order comes from the setup.
    if (visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && wholeBytes && screen->root_depth >= 15) {
        return PixelFormat(screen->root_depth, bitsPerPixel, pad, setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST,
                           channelOf(visual->red_mask), channelOf(visual->green_mask), channelOf(visual->blue_mask));
    }
    // The message names the depth and the visual class, or says there is no visual.
    why = "the X screen has " + std::to_string(screen->root_depth) + "-bit colour (" +
          (visual ? className(visual->_class) : "no visual") +
          "), which the program cannot show; start the X server with a depth of 15, 16, 24 or 30 bits";
    return std::nullopt;
}

}  // namespace pm::x11
