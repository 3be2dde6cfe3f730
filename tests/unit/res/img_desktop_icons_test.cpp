// The desktop icons as PNG files, read back with libpng and compared with
// the product icon as the window system decodes it from the resources.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

#include "desktop_icons.h"
#include "images.h"
#include "res/os2image.h"

namespace {

using namespace telvane::mkimages;

// 0xAARRGGBB pixels of a PNG file, top row first.
pm::gfx::Image readPng(const std::vector<uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    pm::gfx::Image out{int(image.width), int(image.height), std::vector<uint32_t>(image.width * image.height)};
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr));
    return out;
}

uint32_t at(const pm::gfx::Image& img, int x, int y) { return img.argb[size_t(y * img.width + x)]; }

int channel(uint32_t c, int shift) { return int(c >> shift) & 0xFF; }

TEST(DesktopIcons, EverySizeIsTheProductIconScaledByAWholeFactorAndCentred) {
    const auto decoded = pm::res::decodeOs2Icon(iconFile(kProductIcon));
    ASSERT_TRUE(decoded);
    const pm::gfx::Image& icon = *decoded;
    ASSERT_EQ(icon.width, 32);

    const auto files = allDesktopIconFiles();
    ASSERT_EQ(files.size(), kDesktopIconSizes.size());
    // size, scaled icon's edge, margin on each side
    const struct { int size, edge, margin; } cases[] = {
        {16, 16, 0}, {22, 16, 3}, {24, 16, 4}, {32, 32, 0}, {48, 32, 8}, {64, 64, 0}, {128, 128, 0}, {256, 256, 0},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(files[i].path);
        EXPECT_EQ(files[i].path, std::to_string(c.size) + "x" + std::to_string(c.size) + "/apps/telvane.png");
        const pm::gfx::Image png = readPng(files[i].bytes);
        ASSERT_EQ(png.width, c.size);
        ASSERT_EQ(png.height, c.size);
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                const uint32_t got = at(png, x, y);
                const int sx = x - c.margin, sy = y - c.margin;
                if (sx < 0 || sy < 0 || sx >= c.edge || sy >= c.edge) {
                    ASSERT_EQ(got >> 24, 0u) << "margin pixel " << x << "," << y << " is transparent";
                    continue;
                }
                if (c.edge >= 32) {
                    const int f = c.edge / 32;
                    ASSERT_EQ(got, at(icon, sx / f, sy / f)) << x << "," << y;
                    continue;
                }
                // Halved: each channel within its 2 x 2 block, exact where the block is one colour.
                const uint32_t block[4] = {at(icon, 2 * sx, 2 * sy), at(icon, 2 * sx + 1, 2 * sy),
                                           at(icon, 2 * sx, 2 * sy + 1), at(icon, 2 * sx + 1, 2 * sy + 1)};
                if (std::all_of(block, block + 4, [&](uint32_t b) { return b == block[0]; })) {
                    ASSERT_EQ(got, block[0]) << x << "," << y;
                    continue;
                }
                for (int shift : {0, 8, 16, 24}) {
                    int lo = 255, hi = 0;
                    for (uint32_t b : block) {
                        lo = std::min(lo, channel(b, shift));
                        hi = std::max(hi, channel(b, shift));
                    }
                    ASSERT_GE(channel(got, shift), lo) << x << "," << y;
                    ASSERT_LE(channel(got, shift), hi) << x << "," << y;
                }
            }
    }
}

// Transparent pixels lend no colour to their neighbours when halved; their
// share of each block shows as partial alpha.
TEST(DesktopIcons, HalvingWeighsColoursByAlpha) {
    Picture icon(32, 32, kTransparent);
    for (int y = 0; y < 32; y += 2)
        for (int x = 0; x < 32; x += 2) {
            icon.set(x, y, 0xFFFF0000);                       // one red pixel in each block
            if (y >= 16) icon.set(x + 1, y, 0xFF0000FF);      // and one blue in the lower half
        }
    const Picture half = scaledIcon(icon, 16);
    ASSERT_EQ(half.width, 16);
    EXPECT_EQ(half.at(3, 3), 0x40FF0000u) << "red at a quarter of full alpha";
    EXPECT_EQ(half.at(3, 12), 0x80800080u) << "red and blue evenly, at half alpha";
    EXPECT_EQ(scaledIcon(Picture(32, 32, kTransparent), 24).argb, std::vector<Argb>(24 * 24, kTransparent));
}

}  // namespace
