// Decoders for the two image resource kinds a PM program carries: bitmaps
// ("BM", file format 1.x or 2.0) and colour icons ("CI", also the identical
// colour pointer layout "CP").  They turn the raw resource bytes into a
// gfx::Image the painter can draw.
//
// Every decoder takes untrusted bytes: on truncated or malformed input it
// returns nullopt and never reads outside the span.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/image.h"

namespace pm::res {

struct Os2BitmapInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int colorCount = 0;  // entries in the colour table (may be 0 for 24 bpp)
};

// Header facts of a "BM" bitmap; nullopt when the file would not decode.
std::optional<Os2BitmapInfo> queryOs2Bitmap(std::span<const uint8_t> data);

// Uncompressed 1, 4, 8 or 24 bits per pixel; every pixel comes out opaque.
std::optional<gfx::Image> decodeOs2Bitmap(std::span<const uint8_t> data);

// A colour icon: a 1 bpp mask bitmap of twice the icon height (lower half
// XOR mask, upper half AND mask) followed by the colour bitmap.
//   AND 0          -> the colour bitmap's pixel, opaque
//   AND 1, XOR 0   -> transparent (alpha 0)
//   AND 1, XOR 1   -> would invert the screen; we cannot express that in
//                     ARGB, so such pixels come out opaque black.
std::optional<gfx::Image> decodeOs2Icon(std::span<const uint8_t> data);

}  // namespace pm::res
