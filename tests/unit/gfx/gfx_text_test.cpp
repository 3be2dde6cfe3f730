/*
 * Checks the text layer end to end: code page 437 conversion in both directions, the shared font
 * cache and its name lookups, and glyphs painted into a small framebuffer. Fonts come from one
 * process-wide cache, so the tests compare addresses to show that a lookup by name and size hands
 * back the cached object. Drawing tests paint through a Painter whose origin shifts coordinates
 * while its clip region stays in framebuffer pixels. They then scan every pixel against the grey
 * background to find where ink landed. Mnemonic tests draw the same word with and without a '~'
 * marker and compare the two images.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gfx/cp437.h"
#include "gfx/font.h"
#include "gfx/font_match.h"
#include "gfx/painter.h"

namespace pm::gfx {
namespace {

// A mid grey whose red equals its green. Blending it with an ink whose red also equals its green
// keeps them equal, which the anti-aliasing test relies on.
constexpr Color kBack = rgb(0xC0, 0xC0, 0xC0);
constexpr Color kInk = rgb(0, 0, 0);

// Every font lookup goes through the single cache instance, which is why identity checks with &
// below are meaningful.
FontCache& fonts() { return FontCache::instance(); }

bool contains(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

// High bytes map to their code page 437 characters, while control bytes and 0x7F come back as the
// same code point.
TEST(GfxCp437, MapsHighHalfAndKeepsControls) {
    EXPECT_EQ(cp437ToUnicode(0x81), U'\u00FC');
    EXPECT_EQ(cp437ToUnicode(0xB3), U'\u2502');
    EXPECT_EQ(cp437ToUnicode(0xE1), U'\u00DF');
    EXPECT_EQ(cp437ToUnicode(0x80), U'\u00C7');
    EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');
    EXPECT_EQ(cp437ToUnicode('A'), U'A');
    EXPECT_EQ(cp437ToUnicode(0x09), U'\t');
    EXPECT_EQ(cp437ToUnicode(0x01), U'\x01');
    EXPECT_EQ(cp437ToUnicode(0x7F), U'\x7F');
    // The string form converts byte by byte: each high byte becomes a multi-byte UTF-8 sequence
    // and ASCII passes through.
    EXPECT_EQ(cp437ToUtf8("Gr\x81\xE1 \xB3"), "Gr\u00FC\u00DF \u2502");
}

// Text from other programs: what code page 437 lacks becomes '?', a byte
// that is no UTF-8 is read as Latin-1, a cut-off sequence never reads past
// the end.
TEST(GfxCp437, ConvertsOtherProgramsText) {
    struct Case {
        std::string_view in, want;
    };
    // A lone 0xE9 is not UTF-8, so it is read as Latin-1 é, which is 0x82 here. The cut "\xE2\x94"
    // is read the same way: 0xE2 (â) becomes 0x83, and 0x94, a C1 control, becomes '?'. Each
    // unmappable character gives one '?' however many bytes it uses.
    for (const Case& c : {Case{"Gr\u00FC\u00DF \u2502", "Gr\x81\xE1 \xB3"}, Case{"\u20AC\U0001F600x", "??x"},
                          Case{"caf\xE9!", "caf\x82!"}, Case{"\xE2\x94", "\x83?"},
                          Case{"a\tb\r\n", "a\tb\r\n"}}) {
        EXPECT_EQ(utf8ToCp437(c.in), c.want) << c.in;
    }
    // Latin-1 0xA4, the currency sign, has no place in code page 437.
    EXPECT_EQ(latin1ToCp437("caf\xE9 \xA4"), "caf\x82 ?");
    EXPECT_EQ(cp437ToLatin1("Gr\x81\xE1 \xB3"), "Gr\xFC\xDF ?");
}

// Height and average width need only fall in ranges. The exact rules are that height covers ascent
// plus descent, some descent exists, and the widest glyph is at least the average.
TEST(GfxFont, SystemFontMetricsAreSane) {
    const Font& f = fonts().systemFont();
    const FontMetrics& m = f.metrics();
    EXPECT_GE(m.height, 12);
    EXPECT_LE(m.height, 20);
    EXPECT_GE(m.avgCharWidth, 5);
    EXPECT_LE(m.avgCharWidth, 9);
    EXPECT_GE(m.height, m.ascent + m.descent);
    EXPECT_GT(m.descent, 0);
    EXPECT_GE(m.maxCharWidth, m.avgCharWidth);
    EXPECT_EQ(&f, &fonts().get("system proportional", 10));  // names are case-blind, cached

    // A string's width is expected to be the plain sum of its glyph advances, and an empty string
    // measures 0.
    EXPECT_EQ(f.textWidth(""), 0);
    EXPECT_EQ(f.textWidth("Wim"), f.charWidth('W') + f.charWidth('i') + f.charWidth('m'));
    EXPECT_GT(f.charWidth('W'), f.charWidth('i'));  // proportional
    EXPECT_EQ(f.charWidth('\t'), 0);                // control characters take no room
    // Widths take code page 437 bytes, so 0xB3 is the box-drawing vertical line.
    EXPECT_GT(f.charWidth(0xB3), 0);                // box drawing is there

    // The title font is a separate cache entry and sets the same words wider.
    const Font& title = fonts().titleFont();
    EXPECT_NE(&title, &f);
    EXPECT_GT(title.textWidth("Episode Guide"), f.textWidth("Episode Guide"));

    const Font& mono = fonts().get("System Monospaced", 10);
    EXPECT_EQ(mono.charWidth('i'), mono.charWidth('W'));
}

TEST(GfxFont, AliasChainRejectsSubstitutes) {
    // The chain starts with the requested name and ends with a generic family that depends on the
    // face. A name the table does not know gets only itself and sans-serif.
    const std::vector<std::string> helv = fontAliasChain("Helv");
    ASSERT_GE(helv.size(), 3u);
    EXPECT_EQ(helv.front(), "Helv");
    EXPECT_EQ(helv.back(), "sans-serif");
    EXPECT_EQ(fontAliasChain("Courier").back(), "monospace");
    EXPECT_EQ(fontAliasChain("Tms Rmn").back(), "serif");
    EXPECT_EQ(fontAliasChain("Chancery Nine"),
              (std::vector<std::string>{"Chancery Nine", "sans-serif"}));

    // fontconfig offers some look-alike for "Helv"; only a family of our
    // own chain may be taken.
    const FontFile file = resolveFontFile("Helv", false);
    // The resolved family must equal one of the chain's names exactly.
    ASSERT_FALSE(file.path.empty());
    bool inChain = false;
    for (const std::string& family : helv) inChain = inChain || family == file.family;
    EXPECT_TRUE(inChain) << file.family;
}

// Values have the form "<points>.<face>". The expected pixel sizes fit points × 96 / 72 rounded,
// e.g. 8 → 10.67 → 11, 9 → 12, 12 → 16.
TEST(GfxFont, PresParamValues) {
    const Font* helv = fonts().fromPresParam("8.Helv");
    ASSERT_NE(helv, nullptr);
    EXPECT_TRUE(contains(helv->description(), "Sans")) << helv->description();
    EXPECT_EQ(helv->pixelSize(), 11);
    // A trailing NUL inside the view is dropped, so this finds the same cached font.
    EXPECT_EQ(fonts().fromPresParam(std::string_view("8.Helv\0", 7)), helv);
    EXPECT_EQ(fonts().fromPresParam("10.System Proportional"), &fonts().systemFont());

    // A " Bold" suffix on the face asks for the bold variant, the same object get() returns.
    const Font* helvBold = fonts().fromPresParam("9.Helv Bold");
    ASSERT_NE(helvBold, nullptr);
    EXPECT_EQ(helvBold, &fonts().get("Helv", 9, true));
    EXPECT_EQ(helvBold->pixelSize(), 12);

    // An unknown face still yields a font at the requested size; only a malformed value gives
    // nullptr.
    const Font* unknown = fonts().fromPresParam("12.No Such Face");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->pixelSize(), 16);

    // The malformed forms are: empty, no dot, no size, no face, a blank face, no separator, a
    // non-digit size, zero, a sign, junk after the digits, a leading space, and an eleven-digit
    // size.
    for (std::string_view bad : {"", "Helv", ".Helv", "8.", "8. ", "8Helv", "x.Helv", "0.Helv",
                                 "-8.Helv", "8x.Helv", " 8.Helv", "99999999999.Helv"}) {
        EXPECT_EQ(fonts().fromPresParam(bad), nullptr) << '"' << bad << '"';
    }
}

// Each test gets a fresh 120 × 30 framebuffer painted entirely with kBack, so any other pixel was
// put there by the drawing under test.
class GfxText : public ::testing::Test {
protected:
    GfxText() : fb(120, 30) { std::fill_n(fb.pixels(), 120 * 30, kBack); }

    // Bounding box of every pixel that is not background.
    Rect inkBounds() const {
        // Starts empty and grows by one half-open pixel box at a time; a lone ink pixel at (4, 2)
        // gives {4, 2, 5, 3}.
        Rect ink;
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x)
                if (fb.pixel(x, y) != kBack) ink = ink.united({x, y, x + 1, y + 1});
        return ink;
    }

    Framebuffer fb;
    const Font& font = fonts().systemFont();
};

TEST_F(GfxText, DrawsBetweenAscentAndDescent) {
    // Origin {4, 2} shifts drawing: text at x 0 with its baseline at ascent has its cell top at
    // row 2 and its left edge at column 4.
    Painter p(fb, {4, 2}, Region(fb.bounds()));
    const int baseline = font.metrics().ascent;
    const std::string text = "Hg\x90jy|";  // cap, descenders, accented capital
    // drawText returns the advance it used, which must equal the measured width.
    EXPECT_EQ(p.drawText(0, baseline, text, font, kInk), font.textWidth(text));
    const Rect ink = inkBounds();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.y0, 2);  // nothing above the cell
    // Ink must stay in the cell from row 2 to 2 + ascent + descent, with y1 exclusive.
    EXPECT_LE(ink.y1, 2 + font.metrics().ascent + font.metrics().descent);
    EXPECT_GT(ink.y1, 2 + baseline);  // descenders really go below the baseline
    EXPECT_GE(ink.x0, 4);
    // One column beyond the advance is tolerated on the right.
    EXPECT_LE(ink.x1, 4 + font.textWidth(text) + 1);
}

TEST_F(GfxText, DrawingStaysInsideTheClip) {
    // The clip is checked in untranslated framebuffer coordinates; the origin {5, 3} does not move
    // it.
    const Rect clip{10, 0, 30, 12};
    Painter p(fb, {5, 3}, Region(clip));
    p.drawText(0, font.metrics().ascent, "WWWWWWWWgggg", font, kInk);
    bool changedInside = false;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) {
            if (!clip.contains({x, y}))
                ASSERT_EQ(fb.pixel(x, y), kBack) << x << "," << y;
            else
                changedInside = changedInside || fb.pixel(x, y) != kBack;
        }
    // Guards against passing by drawing nothing at all.
    EXPECT_TRUE(changedInside);
}

// Blue (0, 0, 0xFF) over grey (0xC0, 0xC0, 0xC0) at half coverage mixes to about (0x60, 0x60,
// 0xE0). At any coverage red and green stay equal.
TEST_F(GfxText, AntiAliasedGreysBlendWithBackground) {
    Painter p(fb, {0, 0}, Region(fb.bounds()));
    p.drawText(2, font.metrics().ascent, "Wave", font, rgb(0, 0, 0xFF));
    bool solid = false, partial = false;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) {
            const Color c = fb.pixel(x, y);
            if (c == rgb(0, 0, 0xFF)) solid = true;
            if (c != kBack && c != rgb(0, 0, 0xFF)) {
                partial = true;
                EXPECT_EQ(red(c), green(c));  // a mix of grey and blue only
            }
        }
    EXPECT_TRUE(solid);
    // Both fully covered pixels and partial mixes must appear.
    EXPECT_TRUE(partial);
}

TEST_F(GfxText, MnemonicMarkersAreHiddenAndUnderline) {
    const int baseline = font.metrics().ascent;
    // The reference image is the same word without the marker, drawn on the same background.
    Framebuffer plain(120, 30);
    std::fill_n(plain.pixels(), 120 * 30, kBack);
    Painter(plain, {0, 0}, Region(plain.bounds())).drawText(0, baseline, "Exit", font, kInk);

    Painter p(fb, {0, 0}, Region(fb.bounds()));
    // The '~' takes no width, whether drawn or measured.
    EXPECT_EQ(p.drawMnemonicText(0, baseline, "E~xit", font, kInk), font.textWidth("Exit"));
    EXPECT_EQ(mnemonicTextWidth("E~xit", font), font.textWidth("Exit"));

    // Same glyphs as the plain text; the only extra ink is one row under
    // the "x" cell.
    const int x0 = font.charWidth('E'), x1 = x0 + font.charWidth('x');
    // Any pixel that differs from the plain image must be ink, lie in columns [x0, x1), and share
    // a single row.
    int underlineRow = -1;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) {
            if (fb.pixel(x, y) == plain.pixel(x, y)) continue;
            EXPECT_EQ(fb.pixel(x, y), kInk);
            EXPECT_TRUE(x >= x0 && x < x1) << x;
            EXPECT_TRUE(underlineRow == -1 || underlineRow == y) << y;
            underlineRow = y;
        }
    // The underline row lies at or below the baseline and above the bottom of the descent.
    EXPECT_GT(underlineRow, baseline - 1);
    EXPECT_LT(underlineRow, baseline + font.metrics().descent);
    // The underline is solid across the whole cell.
    for (int x = x0; x < x1; ++x) EXPECT_EQ(fb.pixel(x, underlineRow), kInk) << x;
}

// Every marker vanishes from the width: "~~" is not a literal tilde, a lone or trailing '~'
// disappears, and a menu tab passes through.
TEST(GfxMnemonic, TildeCases) {
    const Font& font = fonts().systemFont();
    struct Case {
        std::string_view text, plain;
    };
    for (const Case& c : {Case{"~Help", "Help"}, Case{"a~~b", "ab"}, Case{"~", ""},
                          Case{"Save ~As...\tCtrl+A", "Save As...\tCtrl+A"}, Case{"x~", "x"},
                          Case{"~a~b", "ab"}}) {
        EXPECT_EQ(mnemonicTextWidth(c.text, font), font.textWidth(c.plain)) << c.text;
        Framebuffer fb(80, 20);
        Painter p(fb, {0, 0}, Region(fb.bounds()));
        EXPECT_EQ(p.drawMnemonicText(0, 14, c.text, font, rgb(255, 255, 255)), font.textWidth(c.plain))
            << c.text;
    }
}

TEST(GfxMnemonic, OnlyTheFirstMarkerUnderlines) {
    const Font& font = fonts().systemFont();
    const int baseline = font.metrics().ascent;
    // Counts white pixels one row below the baseline, i.e. how many columns got underlined.
    auto underlinedColumns = [&](std::string_view text) {
        Framebuffer fb(80, 30);
        Painter p(fb, {0, 0}, Region(fb.bounds()));
        p.drawMnemonicText(0, baseline, text, font, rgb(255, 255, 255));
        const int row = baseline + 1;
        int count = 0;
        for (int x = 0; x < fb.width(); ++x) count += fb.pixel(x, row) == rgb(255, 255, 255);
        return count;
    };
    // With two markers only 'a' is underlined, "~~a" also underlines 'a', and a final marker has
    // nothing to underline.
    EXPECT_EQ(underlinedColumns("~a~b"), font.charWidth('a'));
    EXPECT_EQ(underlinedColumns("~~a"), font.charWidth('a'));
    EXPECT_EQ(underlinedColumns("ab~"), 0);
}

}  // namespace
}  // namespace pm::gfx
