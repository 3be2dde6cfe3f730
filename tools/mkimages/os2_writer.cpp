#include "os2_writer.h"

#include <array>
#include <stdexcept>
#include <string>

#include "palette.h"

// Layout written here (little-endian):
//
// BITMAPFILEHEADER2, 14 bytes plus the info header it embeds:
//    0  u16  usType    "BM" (0x4D42) or "CI" (0x4943)
//    2  u32  cbSize    size of the whole structure: 14 + 64 = 78
//    6  i16  xHotspot  0
//    8  i16  yHotspot  0
//   10  u32  offBits   file offset of this image's pixel rows
// BITMAPINFOHEADER2, 64 bytes:
//    0  u32  cbFix = 64     4  u32  cx          8  u32  cy
//   12  u16  cPlanes = 1   14  u16  cBitCount  16  u32  ulCompression = 0
//   20  u32  cbImage (bytes of pixel rows)     24  u32  cxResolution = 0
//   28  u32  cyResolution = 0                  32  u32  cclrUsed
//   36  u32  cclrImportant = 0; bytes 40..63 (units, recording, rendering,
//   sizes, colour encoding, identifier) all 0
// then the colour table, cclrUsed entries of blue, green, red, 0.
// Pixel rows follow bottom row first, each padded to a multiple of 4 bytes.
//
// Colour icon ("CI"): header + table of the mask bitmap, header + table of
// the colour bitmap, the mask rows, the colour rows:
//      0  file/info header of the mask: 32 x 64, 1 bpp, 2 colours   78
//     78  mask colour table (black, white)                            8
//     86  file/info header of the colour bitmap: 32 x 32, 4 bpp       78
//    164  colour table, the sixteen standard colours                 64
//    228  mask rows: 64 rows of 4 bytes; the lower 32 rows are the
//         XOR mask (all zero), the upper 32 the AND mask             256
//    484  colour rows: 32 rows of 16 bytes                           512
//    996  end

namespace telvane::mkimages {
namespace {

constexpr size_t kHeaderSize = 14 + 64;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

size_t stride(int width, int bpp) { return ((size_t(width) * size_t(bpp) + 31) / 32) * 4; }

void putHeader(std::vector<uint8_t>& out, uint16_t type, uint32_t offBits, int width, int height,
               int bpp, size_t colours) {
    put16(out, type);
    put32(out, kHeaderSize);
    put16(out, 0);
    put16(out, 0);
    put32(out, offBits);
    put32(out, 64);
    put32(out, uint32_t(width));
    put32(out, uint32_t(height));
    put16(out, 1);
    put16(out, uint32_t(bpp));
    put32(out, 0);
    put32(out, uint32_t(stride(width, bpp) * size_t(height)));
    put32(out, 0);
    put32(out, 0);
    put32(out, uint32_t(colours));
    put32(out, 0);
    out.resize(out.size() + 24, 0);
}

void putTable(std::vector<uint8_t>& out, std::span<const Argb> table) {
    for (Argb c : table) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c >> 16));
        out.push_back(0);
    }
}

uint8_t indexOf(Argb c, std::span<const Argb> table) {
    for (size_t i = 0; i < table.size() && i < 256; ++i)
        if ((table[i] & 0xFFFFFF) == (c & 0xFFFFFF)) return uint8_t(i);
    throw std::invalid_argument("colour " + std::to_string(c & 0xFFFFFF) + " is not in the colour table");
}

// Rows bottom first, padded; `pixel(x, y)` yields the bits of one pixel.
template <typename PixelBits>
void putRows(std::vector<uint8_t>& out, int width, int height, int bpp, PixelBits pixel) {
    const size_t rowBytes = stride(width, bpp);
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            switch (bpp) {
            case 1: row[size_t(x) / 8] |= uint8_t(v << (7 - x % 8)); break;
            case 4: row[size_t(x) / 2] |= uint8_t(x % 2 ? v : v << 4); break;
            case 8: row[size_t(x)] = uint8_t(v); break;
            default:
                row[size_t(x) * 3] = uint8_t(v);
                row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(v >> 16);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

}  // namespace

std::vector<uint8_t> writeBitmap(const Picture& pic, int bpp, std::span<const Argb> table) {
    if (bpp != 8 && bpp != 24) throw std::invalid_argument("bitmaps are written at 8 or 24 bpp");
    std::vector<uint8_t> out;
    const size_t offBits = kHeaderSize + table.size() * 4;
    putHeader(out, 0x4D42, uint32_t(offBits), pic.width, pic.height, bpp, table.size());
    putTable(out, table);
    if (bpp == 8)
        putRows(out, pic.width, pic.height, 8, [&](int x, int y) { return indexOf(pic.at(x, y), table); });
    else
        putRows(out, pic.width, pic.height, 24, [&](int x, int y) {
            indexOf(pic.at(x, y), table);  // the table must list every colour used
            return pic.at(x, y) & 0xFFFFFF;
        });
    return out;
}

std::vector<uint8_t> writeColorIcon(const Picture& pic) {
    if (pic.width != 32 || pic.height != 32) throw std::invalid_argument("icons are 32 x 32");
    std::array<Argb, 16> standard;
    for (size_t i = 0; i < standard.size(); ++i) standard[i] = kStandardColours[i].argb;
    const std::array<Argb, 2> maskTable = {kBlack, kWhite};

    const size_t maskBits = 2 * kHeaderSize + (2 + 16) * 4;
    const size_t colourBits = maskBits + stride(32, 1) * 64;
    std::vector<uint8_t> out;
    putHeader(out, 0x4943, uint32_t(maskBits), 32, 64, 1, maskTable.size());
    putTable(out, maskTable);
    putHeader(out, 0x4943, uint32_t(colourBits), 32, 32, 4, standard.size());
    putTable(out, standard);
    // Top 32 rows of the mask are the AND mask, the bottom 32 the XOR mask.
    putRows(out, 32, 64, 1, [&](int x, int y) {
        return y < 32 ? uint32_t((pic.at(x, y) >> 24) == 0) : 0u;
    });
    putRows(out, 32, 32, 4, [&](int x, int y) {
        const Argb c = pic.at(x, y);
        return (c >> 24) == 0 ? 0u : uint32_t(indexOf(c, standard));
    });
    if (out.size() != kIconFileSize) throw std::logic_error("icon layout is off");
    return out;
}

}  // namespace telvane::mkimages
