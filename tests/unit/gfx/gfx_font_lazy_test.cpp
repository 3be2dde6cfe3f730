// Fonts render their glyphs on first use; the metrics taken up front must be
// those of all the glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "gfx/font.h"

namespace pm::gfx {
namespace {

TEST(GfxFontLazy, MaxCharWidthIsThatOfTheWidestGlyph) {
    for (const char* face : {"System Proportional", "Helv", "Tms Rmn", "Courier", "System Monospaced"})
        for (int points = 5; points <= 30; ++points)
            for (bool bold : {false, true}) {
                // This takes the maximum charWidth over every code below Font::kGlyphCount for
                // each face, point size and weight, and must match the maxCharWidth reported in
                // the metrics.
                const Font& font = FontCache::instance().get(face, points, bold);
                int widest = 0;
                for (int ch = 0; ch < Font::kGlyphCount; ++ch)
                    widest = std::max(widest, font.charWidth(static_cast<uint8_t>(ch)));
                EXPECT_EQ(font.metrics().maxCharWidth, widest) << font.description();
            }
}

TEST(GfxFontLazy, GlyphsRenderedFromManyThreadsAtOnceAreTheSame) {
    // Four threads walk every code from 255 down at the same time; identical pointer lists mean
    // each code yields one shared Glyph object.
    const Font& font = FontCache::instance().get("Tms Rmn", 41, false);  // not asked for elsewhere
    std::vector<std::thread> threads;
    std::vector<std::vector<const Glyph*>> seen(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int ch = 255; ch >= 0; --ch) seen[t].push_back(&font.glyph(static_cast<uint8_t>(ch)));
        });
    for (auto& th : threads) th.join();
    for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[t], seen[0]);
    // The rendered 'W' has ink, and its advance equals the width reported by charWidth.
    EXPECT_GT(font.glyph('W').width, 0);
    EXPECT_EQ(font.glyph('W').advance, font.charWidth('W'));
}

}  // namespace
}  // namespace pm::gfx
