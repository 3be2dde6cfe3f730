// The log of fills and text a surface was painted with: which pixels those
// operations alone decide, and that drawing them again there, over any
// pixels at all, gives exactly what was painted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/draw_log.h"
#include "gfx/framebuffer.h"
#include "gfx/image.h"
#include "gfx/painter.h"

namespace pm::gfx {
namespace {

constexpr Color kBack = rgb(0x10, 0x20, 0x30);
constexpr Color kInk = rgb(0xE0, 0x40, 0x20);

// Anti-aliased glyphs: 'A' a 4x6 ramp of coverage, 'B' 3x4 reaching left of
// its origin (so that neighbours overlap), ' ' blank with an advance.
std::unique_ptr<Font> rampFont() {
    std::vector<Glyph> glyphs(Font::kGlyphCount);
    Glyph& a = glyphs['A'];
    a = {0, 6, 4, 6, 5, {}};
    for (int i = 0; i < 24; ++i) a.coverage.push_back(static_cast<uint8_t>(i * 11));
    Glyph& b = glyphs['B'];
    b = {-1, 4, 3, 4, 2, {}};
    for (int i = 0; i < 12; ++i) b.coverage.push_back(static_cast<uint8_t>(255 - i * 20));
    glyphs[' '] = {0, 0, 0, 0, 3, {}};
    return std::make_unique<Font>("ramp", 8, FontMetrics{6, 2, 8, 4, 5}, std::move(glyphs));
}

Framebuffer filled(int w, int h, const std::function<Color(int, int)>& at) {
    Framebuffer fb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fb.setPixel(x, y, at(x, y));
    return fb;
}

std::vector<uint32_t> pixelsOf(const Framebuffer& fb, const Region& within) {
    std::vector<uint32_t> out;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x)
            if (within.contains({x, y})) out.push_back(fb.pixel(x, y));
    return out;
}

size_t areaOf(const Region& r) {
    size_t n = 0;
    for (const Rect& x : r.rects()) n += static_cast<size_t>(x.width()) * static_cast<size_t>(x.height());
    return n;
}

TEST(GfxDrawLog, ReplayableIsUnderFillsThatNothingElseTouched) {
    auto font = rampFont();
    Image icon{2, 2, {0xFF000000u, 0x80FFFFFFu, 0, 0xFF00FF00u}};
    struct Case {
        const char* what;
        std::function<void(Painter&)> paint;
        Region replayable;
    };
    const std::vector<Case> cases = {
        {"one fill", [](Painter& p) { p.fillRect({2, 2, 12, 10}, kBack); }, Region({2, 2, 12, 10})},
        {"text over a fill stays replayable",
         [&](Painter& p) {
             p.fillRect({0, 0, 20, 10}, kBack);
             p.drawText(1, 7, "AB A", *font, kInk);
         },
         Region({0, 0, 20, 10})},
        {"text alone decides nothing", [&](Painter& p) { p.drawText(1, 7, "AAA", *font, kInk); }, Region()},
        {"an image takes its pixels out",
         [&](Painter& p) {
             p.fillRect({0, 0, 20, 10}, kBack);
             p.drawImage(icon, 4, 4);
         },
         [] {
             Region r({0, 0, 20, 10});
             r.subtract(Rect{4, 4, 6, 6});
             return r;
         }()},
        {"an image under a later fill is still out",
         [&](Painter& p) {
             p.drawImage(icon, 4, 4);
             p.fillRect({0, 0, 20, 10}, kBack);
         },
         [] {
             Region r({0, 0, 20, 10});
             r.subtract(Rect{4, 4, 6, 6});
             return r;
         }()},
        {"a slanted line takes out its box",
         [](Painter& p) {
             p.fillRect({0, 0, 20, 10}, kBack);
             p.line({2, 1}, {6, 4}, kInk);
         },
         [] {
             Region r({0, 0, 20, 10});
             r.subtract(Rect{2, 1, 7, 5});
             return r;
         }()},
        {"thin lines are drawn but cover nothing",
         [](Painter& p) {
             p.hline(0, 20, 0, kInk);
             p.vline(3, 0, 10, kInk);
         },
         Region()},
        {"the clip bounds what is covered",
         [](Painter& p) { p.clippedTo({5, 0, 15, 10}).fillRect({0, 0, 20, 10}, kBack); }, Region({5, 0, 15, 10})},
    };
    for (const Case& c : cases) {
        Framebuffer fb(20, 10);
        DrawLog log;
        Painter p(fb, {0, 0}, Region(fb.bounds()), &log);
        c.paint(p);
        Region expected = c.replayable;
        Region got = log.replayable();
        Region extra = got, missing = expected;
        extra.subtract(expected);
        missing.subtract(got);
        EXPECT_TRUE(extra.empty() && missing.empty())
            << c.what << ": " << areaOf(extra) << " pixels too many, " << areaOf(missing) << " missing";
    }
}

// Whatever the target held, replaying gives the painted pixels wherever the
// log decides them; elsewhere the target keeps its own.
TEST(GfxDrawLog, ReplayOverAnyPixelsGivesWhatWasPainted) {
    auto font = rampFont();
    const auto background = [](int x, int y) { return rgb(static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 17), 0x55); };
    Framebuffer painted = filled(40, 24, background);
    DrawLog log;
    {
        Painter p(painted, {3, 2}, Region(painted.bounds()), &log);
        p.drawText(0, 6, "ABBA", *font, kInk);  // before any fill: overwritten below
        p.fillRect({0, 0, 30, 12}, kBack);
        p.drawText(1, 7, "AB BA", *font, kInk);
        p.drawText(2, 9, "BAB", *font, rgb(0x20, 0xF0, 0x90));  // over the first, blended onto it
        Painter clipped = p.clippedTo({4, 0, 9, 20});
        clipped.fillRect({0, 12, 30, 20}, rgb(0xC0, 0xC0, 0xC0));
        clipped.drawText(0, 18, "AAAA", *font, kInk);  // cut off on both sides
        p.bevel({0, 0, 30, 12}, kInk, kBack);
    }
    const Region decided = log.replayable();
    ASSERT_FALSE(decided.empty());
    for (const auto& start : std::vector<std::function<Color(int, int)>>{
             [](int, int) { return Color{0}; }, [](int x, int y) { return rgb(0xFF, static_cast<uint8_t>(x + y), 0x10); },
             background}) {
        Framebuffer target = filled(40, 24, start);
        const Framebuffer untouched = filled(40, 24, start);
        log.replay(target, decided);
        EXPECT_EQ(pixelsOf(target, decided), pixelsOf(painted, decided));
        Region outside(target.bounds());
        outside.subtract(decided);
        EXPECT_EQ(pixelsOf(target, outside), pixelsOf(untouched, outside)) << "replay drew outside its area";
    }
    // Part of the area only: the rest is left alone.
    Framebuffer target = filled(40, 24, [](int, int) { return Color{0}; });
    const Region part = decided.intersected(Rect{8, 0, 14, 24});
    log.replay(target, part);
    EXPECT_EQ(pixelsOf(target, part), pixelsOf(painted, part));
    Region outside(target.bounds());
    outside.subtract(part);
    for (uint32_t px : pixelsOf(target, outside)) ASSERT_EQ(px, 0u);
}

TEST(GfxDrawLog, GivesUpPastItsBoundUntilCleared) {
    Framebuffer fb(8, 8);
    DrawLog log;
    Painter p(fb, {0, 0}, Region(fb.bounds()), &log);
    p.fillRect({0, 0, 8, 8}, kBack);
    for (size_t i = 0; i <= DrawLog::kMaxOps; ++i) p.setPixel({1, 1}, i % 2 ? kInk : kBack);
    EXPECT_TRUE(log.givenUp());
    EXPECT_TRUE(log.ops().empty());
    EXPECT_TRUE(log.replayable().empty());
    log.clear();
    p.fillRect({0, 0, 8, 8}, kBack);
    EXPECT_FALSE(log.replayable().empty());
}

TEST(GfxDrawLog, WorthReplayingOnlyWhenOperationsCostLessThanPixels) {
    auto font = rampFont();
    Framebuffer fb(200, 100);
    DrawLog log;
    Painter p(fb, {0, 0}, Region(fb.bounds()), &log);
    p.fillRect({0, 0, 200, 100}, kBack);
    for (int y = 8; y < 100; y += 8) p.drawText(2, y, "AB AB AB AB AB", *font, kInk);
    // A page of text: far fewer bytes than its pixels; the whole decided
    // area within the dirty part's bounds goes.
    const Region page = log.worthReplaying(Region({10, 10, 150, 90}));
    EXPECT_EQ(areaOf(page), 140u * 80u);
    // One changed pixel: its four bytes beat a page of requests.
    EXPECT_TRUE(log.worthReplaying(Region({5, 5, 6, 6})).empty());
    EXPECT_TRUE(log.worthReplaying(Region()).empty());
}

TEST(GfxColor, BlendRoundsEachProductAsDisplayServersDo) {
    // Rounding the sum once gives 0x10 here; RENDER, rounding each product, 0x11.
    EXPECT_EQ(red(blend(rgb(0x10, 0, 0), rgb(0x40, 0, 0), 2)), 0x11);
}

}  // namespace
}  // namespace pm::gfx
