#include "res/os2image.h"

#include <array>
#include <cstddef>

#include "gfx/byte_reader.h"

// File layouts (little-endian throughout).
//
// BITMAPFILEHEADER / BITMAPFILEHEADER2 (14 bytes, then the info header):
//    0  u16  usType     "BM" bitmap, "CI" colour icon, "CP" colour pointer
//    2  u32  cbSize     size of the header structure (not relied upon)
//    6  i16  xHotspot
//    8  i16  yHotspot
//   10  u32  offBits    offset of the pixel rows from the start of the file
//
// BITMAPINFOHEADER (1.x, cbFix = 12):
//    0  u32  cbFix
//    4  u16  cx, 6 u16 cy, 8 u16 cPlanes, 10 u16 cBitCount
//   followed by the colour table of 3-byte entries (blue, green, red),
//   2^cBitCount of them for 1/4/8 bpp and none for 24 bpp.
//
// BITMAPINFOHEADER2 (2.0, cbFix 16..64; fields past cbFix count as 0):
//    0  u32  cbFix          4  u32  cx            8  u32  cy
//   12  u16  cPlanes       14  u16  cBitCount    16  u32  ulCompression
//   20  u32  cbImage       24  u32  cxResolution 28  u32  cyResolution
//   32  u32  cclrUsed      36  u32  cclrImportant
//   40  u16  usUnits       42  u16  usReserved   44  u16  usRecording
//   46  u16  usRendering   48  u32  cSize1       52  u32  cSize2
//   56  u32  ulColorEncoding                     60  u32  ulIdentifier
//   followed by the colour table of 4-byte entries (blue, green, red,
//   options): cclrUsed of them when non-zero, else 2^cBitCount for
//   1/4/8 bpp and none for 24 bpp.
//
// Pixel rows run bottom row first, each padded to a multiple of 4 bytes.
// Within a byte the leftmost pixel is in the high bits; 24 bpp pixels are
// stored blue, green, red.
//
// A colour icon is two such file headers back to back, each with its info
// header and colour table: first the 1 bpp mask (height doubled), then the
// colour bitmap.  Each header's offBits locates its own rows.

namespace pm::res {
namespace {

constexpr uint16_t kTypeBitmap = 0x4D42;        // "BM"
constexpr uint16_t kTypeColorIcon = 0x4943;     // "CI"
constexpr uint16_t kTypeColorPointer = 0x5043;  // "CP"
constexpr size_t kFileHeaderSize = 14;
// Guards the arithmetic below; real images are tiny.
constexpr uint32_t kMaxDimension = 1u << 15;

// Whether n bytes from pos lie inside the data.
bool fits(std::span<const uint8_t> data, size_t pos, size_t n) {
    return pos <= data.size() && n <= data.size() - pos;
}

struct Layout {
    uint16_t type = 0;
    uint32_t width = 0, height = 0;
    int bpp = 0;
    uint32_t colorCount = 0;
    size_t tableOffset = 0;
    size_t entrySize = 0;  // 3 for 1.x headers, 4 for 2.0
    size_t tableEnd = 0;   // where a following header would start
    size_t bitsOffset = 0;
    size_t stride = 0;
};

// Reads the file header at `pos` plus its info header and colour table, and
// checks that the table and all pixel rows lie inside the data.
std::optional<Layout> readLayout(std::span<const uint8_t> data, size_t pos) {
    gfx::ByteReader r(data);
    r.bytes(pos);
    Layout l;
    l.type = r.u16();
    r.bytes(8);  // cbSize and the hotspot
    const uint32_t offBits = r.u32();
    const size_t info = pos + kFileHeaderSize;
    const uint32_t cbFix = r.u32();
    if (!r.ok() || (cbFix != 12 && (cbFix < 16 || cbFix > 64))) return std::nullopt;
    // The whole info header must be there, read or not.
    gfx::ByteReader h(r.bytes(cbFix - 4));
    if (!r.ok()) return std::nullopt;
    uint32_t planes = 0, compression = 0, clrUsed = 0;
    if (cbFix == 12) {
        l.width = h.u16();
        l.height = h.u16();
        planes = h.u16();
        l.bpp = h.u16();
        l.entrySize = 3;
    } else {
        l.width = h.u32();
        l.height = h.u32();
        planes = h.u16();
        l.bpp = h.u16();
        if (cbFix >= 20) compression = h.u32();
        if (cbFix >= 36) {
            h.bytes(12);  // cbImage and the resolution
            clrUsed = h.u32();
        }
        l.entrySize = 4;
    }
    if (planes != 1 || compression != 0) return std::nullopt;
    if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 24) return std::nullopt;
    if (l.width == 0 || l.height == 0 || l.width > kMaxDimension || l.height > kMaxDimension)
        return std::nullopt;

    if (clrUsed != 0) {
        // A table never needs more entries than the depth can index, but a
        // 24 bpp bitmap may still list the colours it uses.
        const uint32_t limit = l.bpp == 24 ? 256u : (1u << l.bpp);
        if (clrUsed > limit) return std::nullopt;
        l.colorCount = clrUsed;
    } else {
        l.colorCount = l.bpp == 24 ? 0u : (1u << l.bpp);
    }
    l.tableOffset = info + cbFix;
    const size_t tableBytes = size_t{l.colorCount} * l.entrySize;
    if (!fits(data, l.tableOffset, tableBytes)) return std::nullopt;
    l.tableEnd = l.tableOffset + tableBytes;

    l.stride = ((size_t{l.width} * static_cast<size_t>(l.bpp) + 31) / 32) * 4;
    l.bitsOffset = offBits != 0 ? offBits : l.tableEnd;
    if (!fits(data, l.bitsOffset, l.stride * l.height)) return std::nullopt;
    return l;
}

uint32_t tableColor(std::span<const uint8_t> data, const Layout& l, uint32_t index) {
    if (index >= l.colorCount) return 0xFF000000u;  // out-of-range index: black
    const size_t e = l.tableOffset + index * l.entrySize;
    return 0xFF000000u | (uint32_t{data[e + 2]} << 16) | (uint32_t{data[e + 1]} << 8) | data[e];
}

// Pixel (x, row) where row counts from the bottom of the stored bitmap;
// returns the table index, or the colour itself for 24 bpp.
uint32_t rawPixel(std::span<const uint8_t> data, const Layout& l, uint32_t x, uint32_t row) {
    const size_t line = l.bitsOffset + row * l.stride;
    switch (l.bpp) {
    case 1: return (data[line + x / 8] >> (7 - x % 8)) & 1u;
    case 4: return (data[line + x / 2] >> (x % 2 ? 0 : 4)) & 0xFu;
    case 8: return data[line + x];
    default: {
        const size_t p = line + size_t{x} * 3;
        return 0xFF000000u | (uint32_t{data[p + 2]} << 16) | (uint32_t{data[p + 1]} << 8) |
               data[p];
    }
    }
}

uint32_t pixelColor(std::span<const uint8_t> data, const Layout& l, uint32_t x, uint32_t row) {
    const uint32_t v = rawPixel(data, l, x, row);
    return l.bpp == 24 ? v : tableColor(data, l, v);
}

}  // namespace

std::optional<Os2BitmapInfo> queryOs2Bitmap(std::span<const uint8_t> data) {
    const auto l = readLayout(data, 0);
    if (!l || l->type != kTypeBitmap) return std::nullopt;
    return Os2BitmapInfo{static_cast<int>(l->width), static_cast<int>(l->height), l->bpp,
                         static_cast<int>(l->colorCount)};
}

std::optional<gfx::Image> decodeOs2Bitmap(std::span<const uint8_t> data) {
    const auto l = readLayout(data, 0);
    if (!l || l->type != kTypeBitmap) return std::nullopt;
    gfx::Image img;
    img.width = static_cast<int>(l->width);
    img.height = static_cast<int>(l->height);
    img.argb.resize(size_t{l->width} * l->height);
    // The toolbar's bitmaps are decoded before the first paint: look each
    // table entry up once and walk the rows directly, not pixel by pixel.
    std::array<uint32_t, 256> palette;
    for (uint32_t i = 0; i < palette.size(); ++i) palette[i] = tableColor(data, *l, i);
    for (uint32_t y = 0; y < l->height; ++y) {
        const uint8_t* line = data.data() + (l->bitsOffset + size_t{l->height - 1 - y} * l->stride);
        uint32_t* out = img.argb.data() + size_t{y} * l->width;
        const uint32_t w = l->width;
        switch (l->bpp) {
        case 1:
            for (uint32_t x = 0; x < w; ++x) out[x] = palette[(line[x / 8] >> (7 - x % 8)) & 1u];
            break;
        case 4:
            for (uint32_t x = 0; x < w; ++x) out[x] = palette[(line[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu];
            break;
        case 8:
            for (uint32_t x = 0; x < w; ++x) out[x] = palette[line[x]];
            break;
        default:
            for (uint32_t x = 0; x < w; ++x, line += 3)
                out[x] = 0xFF000000u | (uint32_t{line[2]} << 16) | (uint32_t{line[1]} << 8) | line[0];
            break;
        }
    }
    return img;
}

std::optional<gfx::Image> decodeOs2Icon(std::span<const uint8_t> data) {
    const auto mask = readLayout(data, 0);
    if (!mask || (mask->type != kTypeColorIcon && mask->type != kTypeColorPointer))
        return std::nullopt;
    if (mask->bpp != 1 || mask->height % 2 != 0) return std::nullopt;
    const auto color = readLayout(data, mask->tableEnd);
    if (!color || color->type != mask->type) return std::nullopt;
    if (color->width != mask->width || color->height != mask->height / 2) return std::nullopt;

    const uint32_t w = color->width, h = color->height;
    gfx::Image img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.argb.resize(size_t{w} * h);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t row = h - 1 - y;  // counted from the bottom
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t andBit = rawPixel(data, *mask, x, h + row);
            const uint32_t xorBit = rawPixel(data, *mask, x, row);
            uint32_t argb;
            if (andBit == 0)
                argb = pixelColor(data, *color, x, row);
            else
                argb = xorBit ? 0xFF000000u : 0x00000000u;
            img.argb[size_t{y} * w + x] = argb;
        }
    }
    return img;
}

}  // namespace pm::res
