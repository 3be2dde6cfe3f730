/*
 * Checks the framebuffer's bounds rules, the colour helpers and the Painter's drawing primitives
 * against literal pictures. The GfxPainter fixture fills a 12 x 10 framebuffer with kBack. Each
 * test draws through a Painter built from an origin and a clip region, and picture() turns the
 * result into rows of characters to compare with an expected block. The clip region is given in
 * device coordinates, while drawing calls use local coordinates offset by the origin, as the fill
 * test's numbers show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/painter.h"

namespace pm::gfx {
namespace {

constexpr Color kBack = rgb(0x10, 0x20, 0x30);
constexpr Color kInk = rgb(0xFF, 0x00, 0x00);
constexpr Color kDark = rgb(0x00, 0x00, 0x80);

class GfxPainter : public ::testing::Test {
protected:
    // Fills 12 * 10 pixels through one pointer, which relies on the stride being the width.
    GfxPainter() : fb(12, 10) { std::fill_n(fb.pixels(), 12 * 10, kBack); }

    // The framebuffer as rows of characters: '.' background, 'R' ink,
    // 'D' dark, '?' anything else.
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < fb.height(); ++y) {
            std::string row;
            for (int x = 0; x < fb.width(); ++x) {
                const Color c = fb.pixel(x, y);
                row += c == kBack ? '.' : c == kInk ? 'R' : c == kDark ? 'D' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    Framebuffer fb;
};

TEST(GfxFramebuffer, OutOfRangeAccessIsHarmless) {
    Framebuffer fb(4, 3);
    fb.setPixel(3, 2, kInk);
    fb.setPixel(4, 0, kInk);
    fb.setPixel(-1, 0, kInk);
    EXPECT_EQ(fb.pixel(3, 2), kInk);
    // Writes outside the 4 x 3 grid are dropped, and reads there return 0.
    EXPECT_EQ(fb.pixel(4, 0), 0u);
    // (3, 2) is index 2 * 4 + 3 = 11.
    EXPECT_EQ(fb.pixels()[2 * 4 + 3], kInk);  // stride == width
    fb.resize(2, 5);
    EXPECT_EQ(fb.width(), 2);
    EXPECT_EQ(fb.height(), 5);
    EXPECT_EQ(fb.pixel(1, 4), 0u);
    // A negative size clamps to zero.
    fb.resize(-3, 2);
    EXPECT_EQ(fb.width(), 0);
}

TEST(GfxColor, ChannelsAndBlend) {
    constexpr Color c = rgb(0x12, 0x34, 0x56);
    static_assert(c == 0x123456u);
    static_assert(red(c) == 0x12 && green(c) == 0x34 && blue(c) == 0x56);
    EXPECT_EQ(blend(kBack, kInk, 0), kBack);
    EXPECT_EQ(blend(kBack, kInk, 255), kInk);
    // Alpha 128 lands halfway: each channel of black blended toward white gives 128.
    EXPECT_EQ(blend(rgb(0, 0, 0), rgb(255, 255, 255), 128), rgb(128, 128, 128));
}

TEST_F(GfxPainter, FillIsClippedToRegionAndFramebuffer) {
    // Local origin at device (2,1); clip is two rects, one hanging off the
    // right edge of the framebuffer.
    Region clip({0, 0, 4, 4});
    clip.add(Rect{8, 2, 20, 6});
    Painter p(fb, {2, 1}, clip);
    // The clip rects are in device coordinates. Cut to the 12 x 10 framebuffer, they span
    // {0,0,12,6}, reported here in local coordinates by subtracting the origin (2,1).
    EXPECT_EQ(p.clipBounds(), (Rect{-2, -1, 10, 5}));
    // Local {-5,-5,30,3} is device {-3,-4,32,4}; inside the clip that leaves columns 0-3 of rows
    // 0-3 and columns 8-11 of rows 2-3.
    p.fillRect({-5, -5, 30, 3}, kInk);
    const std::vector<std::string> expected = {
        "RRRR........",
        "RRRR........",
        "RRRR....RRRR",
        "RRRR....RRRR",
        "............",
        "............",
        "............",
        "............",
        "............",
        "............",
    };
    EXPECT_EQ(picture(), expected);
}

TEST_F(GfxPainter, LinesAreHalfOpenOrInclusiveAsDocumented) {
    Painter p(fb, {0, 0}, Region(fb.bounds()));
    p.hline(1, 4, 0, kInk);      // x 1..3
    p.vline(0, 1, 3, kInk);      // y 1..2
    p.hline(5, 5, 0, kDark);     // empty
    p.line({6, 1}, {9, 4}, kInk);  // diagonal, both ends
    p.line({11, 9}, {11, 6}, kDark);  // vertical drawn upwards, both ends
    // Both ends drawn, stepping along x: (1,9), (2,9), (3,8), (4,8), (5,7), (6,7).
    p.line({1, 9}, {6, 7}, kInk);
    const std::vector<std::string> expected = {
        ".RRR........",
        "R.....R.....",
        "R......R....",
        "........R...",
        ".........R..",
        "............",
        "...........D",
        ".....RR....D",
        "...RR......D",
        ".RR........D",
    };
    EXPECT_EQ(picture(), expected);
}

TEST_F(GfxPainter, LinesLeavingTheClipAndScreenAreCut) {
    // Origin (-3,-3) makes device = local - 3, so local (0,0) is device (-3,-3).
    Painter p(fb, {-3, -3}, Region({2, 2, 7, 7}));
    p.line({100, -40}, {-100, 60}, kDark);  // mostly off the framebuffer
    p.line({0, 0}, {20, 20}, kInk);         // crosses the clip diagonally
    p.line({-50, 8}, {50, 8}, kDark);       // horizontal, far outside both sides
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) {
            const bool inClip = x >= 2 && x < 7 && y >= 2 && y < 7;
            if (!inClip) {
                EXPECT_EQ(fb.pixel(x, y), kBack) << x << "," << y;
            }
        }
    // The ink diagonal covers (i,i) inside the clip, except at (5,5), which the later horizontal
    // dark line overwrites; drawing order decides shared pixels.
    for (int i = 2; i < 7; ++i)
        if (i != 5) {
            EXPECT_EQ(fb.pixel(i, i), kInk) << i;
        }
    EXPECT_EQ(fb.pixel(4, 5), kDark);  // local y 8 is device y 5
    EXPECT_EQ(fb.pixel(3, 4), kDark);  // where the long line crosses the clip
}

TEST_F(GfxPainter, RectOutlineAndDottedFocusRect) {
    Painter p(fb, {0, 0}, Region(fb.bounds()));
    p.drawRect({0, 0, 5, 4}, kInk);
    // The dotted outline sets every other pixel, here those where x + y is even, going round the
    // corners too.
    p.dottedRect({6, 0, 12, 5}, kDark);
    p.drawRect({0, 6, 1, 7}, kInk);  // 1x1 is a single pixel
    p.drawRect({3, 6, 3, 9}, kInk);  // empty draws nothing
    const std::vector<std::string> expected = {
        "RRRRR.D.D.D.",
        "R...R......D",
        "R...R.D.....",
        "RRRRR......D",
        "......D.D.D.",
        "............",
        "R...........",
        "............",
        "............",
        "............",
    };
    EXPECT_EQ(picture(), expected);
}

TEST_F(GfxPainter, BevelSplitsCornersDiagonally) {
    Painter p(fb, {0, 0}, Region(fb.bounds()));
    // Light on top and left, dark on bottom and right, with the dark colour taking the top-right
    // and bottom-left corner pixels.
    p.bevel({0, 0, 5, 4}, kInk, kDark);
    // Width 2 draws two nested rings, the inner one inset by a pixel.
    p.bevel({6, 0, 12, 6}, kInk, kDark, 2);
    p.bevel({0, 6, 3, 10}, kInk, kDark, 5);  // thicker than the rect: rings stop when empty
    const std::vector<std::string> expected = {
        "RRRRD.RRRRRD",
        "R...D.RRRRDD",
        "R...D.RR..DD",
        "DDDDD.RR..DD",
        "......RDDDDD",
        "......DDDDDD",
        "RRD.........",
        "RDD.........",
        "RDD.........",
        "DDD.........",
    };
    EXPECT_EQ(picture(), expected);
}

TEST_F(GfxPainter, ImageSkipsTransparentPixelsAndIsClipped) {
    Image img;
    img.width = 3;
    img.height = 2;
    // Values are 0xAARRGGBB: alpha 0xFF draws the colour, 0 skips the pixel, and 0x80 blends it
    // over the background.
    img.argb = {0xFFFF0000u, 0x00000080u, 0xFF000080u,  //
                0x80FFFFFFu, 0xFFFF0000u, 0xFFFF0000u};
    Painter p(fb, {0, 0}, Region({0, 0, 11, 10}));
    p.drawImage(img, 0, 0);
    p.drawImage(img, 9, 8);  // last column falls outside the clip
    EXPECT_EQ(fb.pixel(0, 0), kInk);
    EXPECT_EQ(fb.pixel(1, 0), kBack);  // alpha 0
    EXPECT_EQ(fb.pixel(2, 0), kDark);
    EXPECT_EQ(fb.pixel(0, 1), blend(kBack, rgb(255, 255, 255), 0x80));
    EXPECT_EQ(fb.pixel(9, 8), kInk);
    EXPECT_EQ(fb.pixel(10, 9), kInk);
    // x = 11 is outside the clip {0,0,11,10}, so the image's third column is lost there.
    EXPECT_EQ(fb.pixel(11, 8), kBack);
    EXPECT_EQ(fb.pixel(11, 9), kBack);

    Image broken;  // pixel data shorter than the size claims
    broken.width = 4;
    broken.height = 4;
    broken.argb.assign(3, 0xFF000000u);
    p.drawImage(broken, 0, 4);
    // A size the pixel data cannot fill draws nothing at all, not even the three pixels it has.
    EXPECT_EQ(fb.pixel(0, 4), kBack);
}

TEST_F(GfxPainter, EmptyClipDrawsNothing) {
    Painter p(fb, {0, 0}, Region({20, 20, 30, 30}));  // entirely off the framebuffer
    // The clip lies wholly beyond the 12 x 10 framebuffer, so every primitive below must leave the
    // background untouched.
    EXPECT_TRUE(p.clipBounds().empty());
    p.fillRect({0, 0, 100, 100}, kInk);
    p.line({0, 0}, {11, 9}, kInk);
    p.bevel({0, 0, 12, 10}, kInk, kDark, 3);
    for (const std::string& row : picture()) EXPECT_EQ(row, "............");
}

}  // namespace
}  // namespace pm::gfx
