/*
 * Checks that a PixelSnapshot of a framebuffer over an area later reports, as a region, the tiles
 * of that area whose pixels changed. Tiles are laid out from each rectangle's own corner and cut
 * at its edges. It also checks that Region::addDisjoint merges added tiles. Regions are compared
 * through cover(), a per-pixel bitmap, since the same pixels can be split into rects in different
 * ways.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/pixel_snapshot.h"
#include "gfx/region.h"

namespace pm::gfx {
namespace {

constexpr int T = PixelSnapshot::kTile;

// Pixels of a region, to compare regions by what they cover.
std::vector<bool> cover(const Region& r, int w, int h) {
    // Assumes every rect lies within w x h.
    std::vector<bool> on(static_cast<size_t>(w * h));
    for (const Rect& rc : r.rects())
        for (int y = rc.y0; y < rc.y1; ++y)
            for (int x = rc.x0; x < rc.x1; ++x) on[static_cast<size_t>(y * w + x)] = true;
    return on;
}

Region of(std::initializer_list<Rect> rects) {
    Region r;
    for (const Rect& rc : rects) r.add(rc);
    return r;
}

TEST(GfxPixelSnapshot, ReportsTheTilesThatDiffer) {
    constexpr int W = 5 * T, H = 4 * T;
    // The area: an L of two rectangles, the second starting off the tile grid of the first.
    const Region area = of({{0, 0, 3 * T, 2 * T}, {T / 2, 2 * T, W, H}});
    struct Case {
        const char* what;
        std::vector<Point> changed;
        Region expected;
    };
    const std::vector<Case> cases = {
        {"nothing drawn differently", {}, {}},
        {"one pixel", {{T + 3, 5}}, of({{T, 0, 2 * T, T}})},
        {"two neighbouring tiles", {{T - 1, T}, {T, T}}, of({{0, T, 2 * T, 2 * T}})},
        {"in the offset rectangle: tiles from its own corner", {{T / 2 + T, 2 * T}},
         of({{T / 2 + T, 2 * T, T / 2 + 2 * T, 3 * T}})},
        {"the narrow last column of a rectangle", {{W - 1, H - 1}}, of({{T / 2 + 4 * T, 3 * T, W, H}})},
        {"outside the area", {{4 * T, 0}}, {}},
    };
    for (const Case& c : cases) {
        Framebuffer fb(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) fb.setPixel(x, y, static_cast<Color>(x * 7 + y * 13));
        const PixelSnapshot snap(fb, area);
        for (Point p : c.changed) fb.setPixel(p.x, p.y, fb.pixel(p.x, p.y) ^ 0x00ff00);
        EXPECT_EQ(cover(snap.changedTiles(fb), W, H), cover(c.expected, W, H)) << c.what;
    }
}

TEST(GfxPixelSnapshot, ASurfaceOfAnotherSizeChangedAll) {
    Framebuffer fb(40, 30);
    const Region area = of({{2, 3, 20, 25}});
    const PixelSnapshot snap(fb, area);
    fb.resize(41, 30);
    // A resized framebuffer is not compared tile by tile; the whole area counts as changed.
    EXPECT_EQ(cover(snap.changedTiles(fb), 41, 30), cover(area, 41, 30));
}

TEST(GfxRegion, AddsDisjointRectsMergingNeighbours) {
    // A band of tiles, added at once, merges with what is there.
    Region r(Rect{0, 0, 64, 16});
    std::vector<Rect> more;
    for (int x = 0; x < 64; x += 16) more.push_back({x, 16, x + 16, 32});
    more.push_back({100, 0, 116, 16});
    r.addDisjoint(more);
    // addDisjoint takes the rects out of the vector it is given.
    EXPECT_TRUE(more.empty());
    // The four tiles merge with the first band into one 64 x 32 rect; the far tile stays apart.
    ASSERT_EQ(r.rects().size(), 2u);
    EXPECT_EQ(cover(r, 120, 40), cover(of({{0, 0, 64, 32}, {100, 0, 116, 16}}), 120, 40));
}

}  // namespace
}  // namespace pm::gfx
