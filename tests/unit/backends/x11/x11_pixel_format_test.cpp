// PM's 0x00RRGGBB pixels in the layouts of 15, 16, 24 and 30-bit screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backends/x11/x11_pixel_format.h"

namespace {

using pm::x11::PixelFormat;

// Each format gives depth, bits per pixel, scanline pad in bits, whether bytes go most significant
// first, then red, green and blue as {shift, width}. The cases below bear this out: rgb565 red
// {11, 5} puts 0xff at 0xf800.
PixelFormat rgb565() { return {16, 16, 32, false, {11, 5}, {5, 6}, {0, 5}}; }
PixelFormat rgb555() { return {15, 16, 32, false, {10, 5}, {5, 5}, {0, 5}}; }
PixelFormat rgb30() { return {30, 32, 32, false, {20, 10}, {10, 10}, {0, 10}}; }
PixelFormat bgr30() { return {30, 32, 32, false, {0, 10}, {10, 10}, {20, 10}}; }

// Narrow channels keep their top bits: system grey 0xcc becomes 0xcc >> 3 = 0x19 in five bits and
// 0xcc >> 2 = 0x33 in six. Ten-bit channels append their own top two bits, so 0x80 gives 0x200 |
// 0x2 = 0x202 and 0x01 gives 0x004.
TEST(X11PixelFormat, ConvertsEachChannelToTheScreensPrecision) {
    struct Case {
        const char* name;
        PixelFormat format;
        uint32_t rgb, pixel;
    };
    const Case cases[] = {
        {"565 white", rgb565(), 0xffffff, 0xffff},
        {"565 black", rgb565(), 0x000000, 0x0000},
        {"565 system grey", rgb565(), 0xcccccc, (0xcc >> 3) << 11 | (0xcc >> 2) << 5 | (0xcc >> 3)},
        {"565 pure red", rgb565(), 0xff0000, 0xf800},
        {"565 pure green", rgb565(), 0x00ff00, 0x07e0},
        {"555 pure green", rgb555(), 0x00ff00, 0x03e0},
        {"555 dark blue", rgb555(), 0x000080, 0x0010},
        // Ten bits: the eight repeated below themselves, so 0xff is 0x3ff.
        {"30 white", rgb30(), 0xffffff, 0x3fffffff},
        {"30 red", rgb30(), 0xff0000, 0x3ff00000},
        {"30 0x80 blue", rgb30(), 0x000080, 0x202},
        {"30 0x01 green", rgb30(), 0x000100, 0x004 << 10},
        {"30 bgr red", bgr30(), 0xff0000, 0x3ff},
        {"24 as it is", PixelFormat(), 0x123456, 0x123456},
    };
    for (const Case& c : cases) EXPECT_EQ(c.format.pixel(c.rgb), c.pixel) << c.name;
}

// Only the default format counts as native; changing the byte order, the bits per pixel or the
// channel order each turns this off.
TEST(X11PixelFormat, OnlyTheServersOwn24In32IsPutAsItIs) {
    EXPECT_TRUE(PixelFormat().native());
    EXPECT_FALSE(rgb565().native());
    EXPECT_FALSE(rgb30().native());
    // Same masks, but another byte order or three bytes a pixel.
    EXPECT_FALSE(PixelFormat(24, 32, 32, true, {16, 8}, {8, 8}, {0, 8}).native());
    EXPECT_FALSE(PixelFormat(24, 24, 32, false, {16, 8}, {8, 8}, {0, 8}).native());
    EXPECT_FALSE(PixelFormat(24, 32, 32, false, {0, 8}, {8, 8}, {16, 8}).native());
}

// rowBytes rounds pixels times bytes per pixel up to the pad. 3 x 4 = 12 needs no padding, and 5 x
// 3 = 15 becomes 16.
TEST(X11PixelFormat, RowsArePaddedToTheScanlinePad) {
    EXPECT_EQ(rgb565().rowBytes(3), 8u);  // 6 bytes, padded to 32 bits
    EXPECT_EQ(rgb565().rowBytes(4), 8u);
    EXPECT_EQ(rgb30().rowBytes(3), 12u);
    EXPECT_EQ(PixelFormat(24, 24, 32, false, {16, 8}, {8, 8}, {0, 8}).rowBytes(5), 16u);
}

// Red 0xff0000 and blue 0x0000ff in 565 are 0xf800 and 0x001f, written 00 f8 and 1f 00 least
// significant byte first. The repeat count writes each pixel that many times side by side.
TEST(X11PixelFormat, RowsAreWrittenRepeatedInTheServersByteOrder) {
    const uint32_t src[] = {0xff0000, 0x0000ff};
    struct Case {
        const char* name;
        PixelFormat format;
        int repeat;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"565 lsb", rgb565(), 1, {0x00, 0xf8, 0x1f, 0x00}},
        {"565 lsb twice", rgb565(), 2, {0x00, 0xf8, 0x00, 0xf8, 0x1f, 0x00, 0x1f, 0x00}},
        {"565 msb", PixelFormat(16, 16, 32, true, {11, 5}, {5, 6}, {0, 5}), 1, {0xf8, 0x00, 0x00, 0x1f}},
        {"30 lsb", rgb30(), 1, {0x00, 0x00, 0xf0, 0x3f, 0xff, 0x03, 0x00, 0x00}},
        {"24 in 24 msb", PixelFormat(24, 24, 32, true, {16, 8}, {8, 8}, {0, 8}), 1, {0xff, 0x00, 0x00, 0x00, 0x00, 0xff}},
    };
    for (const Case& c : cases) {
        // Four guard bytes of 0xaa past the expected row catch a write beyond it; only the first
        // of them is checked.
        std::vector<uint8_t> out(c.bytes.size() + 4, 0xaa);
        c.format.convertRow(src, 2, c.repeat, out.data());
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(c.bytes.size())), c.bytes)
            << c.name;
        EXPECT_EQ(out[c.bytes.size()], 0xaa) << c.name << ": wrote past the row";
    }
}

}  // namespace
