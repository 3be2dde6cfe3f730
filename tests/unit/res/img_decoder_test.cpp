// Decoding of bitmap and colour icon resources from hand-built files.
#include <gtest/gtest.h>

#include <vector>

#include "res/os2image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian: low byte first.
void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Two 16-bit halves, low half first.
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Overwrites four bytes in place. Used to patch offBits at byte 10 once the header size is known.
void set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

struct ImageDesc {
    // The array holds two letters and a terminator; only the letters are written.
    char type[3] = "BM";
    uint32_t cbFix = 64;  // 12 selects the 1.x header
    uint32_t width = 0, height = 0, bpp = 1;
    std::vector<uint32_t> table;  // 0xRRGGBB
    uint32_t clrUsed = 0;         // written as is (2.0 only)
};

// File header + info header + colour table; offBits left to the caller.
Bytes header(const ImageDesc& s) {
    // A 14-byte file header comes first: the type at 0, the file size at 2, the hotspot at 6 and
    // offBits at 10. The info header of cbFix bytes starts at 14.
    Bytes b;
    b.push_back(uint8_t(s.type[0]));
    b.push_back(uint8_t(s.type[1]));
    put32(b, 14 + s.cbFix);
    put32(b, 0);  // hotspot
    put32(b, 0);  // offBits, patched later
    put32(b, s.cbFix);
    // The 1.x header has 16-bit fields: 4 + 2 × 4 = 12 bytes.
    if (s.cbFix == 12) {
        put16(b, s.width);
        put16(b, s.height);
        put16(b, 1);
        put16(b, s.bpp);
    } else {
        put32(b, s.width);
        put32(b, s.height);
        put16(b, 1);
        put16(b, s.bpp);
        // The 2.0 fields take 16 bytes and the rest is zero-filled up to cbFix. clrUsed lands at
        // byte 16 of rest, which is absolute offset 46.
        Bytes rest(s.cbFix - 16, 0);
        if (s.cbFix >= 36) set32(rest, 16, s.clrUsed);
        b.insert(b.end(), rest.begin(), rest.end());
    }
    // Table entries are blue, green, red: three bytes for 1.x, and a fourth zero byte for 2.0.
    for (uint32_t c : s.table) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
        if (s.cbFix != 12) b.push_back(0);
    }
    return b;
}

// A bitmap file whose rows (bottom first, already padded) follow the table.
Bytes bitmap(const ImageDesc& s, const Bytes& rows) {
    Bytes b = header(s);
    // offBits points just past the table, where the rows begin.
    set32(b, 10, uint32_t(b.size()));
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// Decoded pixels are 0xAARRGGBB with full alpha.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

TEST(ImgDecoderTest, OneBitVersion1HeaderBottomRowFirst) {
    ImageDesc s;
    // Nine 1-bit pixels need 2 bytes, padded to 4 per row. The most significant bit is the left
    // pixel. Output is top row first, so argb[0..8] is the top row and argb[9..17] the bottom.
    s.cbFix = 12, s.width = 9, s.height = 2, s.bpp = 1, s.table = {0x0000FF, 0xFF0000};
    // bottom row: pixel 0 and pixel 8 set; top row: pixel 1 set
    const Bytes f = bitmap(s, {0x80, 0x80, 0, 0, 0x40, 0x00, 0, 0});
    const auto img = pm::res::decodeOs2Bitmap(f);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 9);
    ASSERT_EQ(img->height, 2);
    EXPECT_EQ(img->argb[0], kBlue);
    EXPECT_EQ(img->argb[1], kRed);
    EXPECT_EQ(img->argb[9 + 0], kRed);
    EXPECT_EQ(img->argb[9 + 8], kRed);
    EXPECT_EQ(img->argb[9 + 7], kBlue);
    const auto info = pm::res::queryOs2Bitmap(f);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->bitsPerPixel, 1);
    EXPECT_EQ(info->colorCount, 2);
}

TEST(ImgDecoderTest, FourBitHighNibbleIsLeftPixel) {
    ImageDesc s;
    s.width = 3, s.height = 1, s.bpp = 4;
    s.table.assign(16, 0);
    s.table[1] = 0xFF0000, s.table[2] = 0x00FF00, s.table[3] = 0x0000FF;
    // 0x12 gives pixels 1 and 2. 0x30 gives pixel 3, and its low nibble is padding.
    const auto img = pm::res::decodeOs2Bitmap(bitmap(s, {0x12, 0x30, 0, 0}));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->argb, (std::vector<uint32_t>{kRed, kGreen, kBlue}));
}

TEST(ImgDecoderTest, EightBitWithShortTableAndOutOfRangeIndex) {
    ImageDesc s;
    s.width = 2, s.height = 1, s.bpp = 8, s.table = {0x00FF00}, s.clrUsed = 1;
    // Index 0 is the one green entry. Index 7 lies past the table and decodes as opaque black, and
    // clrUsed = 1 makes colorCount 1.
    const Bytes f = bitmap(s, {0, 7, 0, 0});
    const auto img = pm::res::decodeOs2Bitmap(f);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->argb, (std::vector<uint32_t>{kGreen, kBlack}));
    EXPECT_EQ(pm::res::queryOs2Bitmap(f)->colorCount, 1);
}

TEST(ImgDecoderTest, TwentyFourBitStoresBlueGreenRed) {
    ImageDesc s;
    s.cbFix = 16, s.width = 2, s.height = 2, s.bpp = 24;  // shortest 2.0 header, no table
    // Two 3-byte pixels make 6 bytes, padded to 8. Bytes 1, 2, 3 read as blue 1, green 2, red 3,
    // which is 0xFF030201.
    const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0,    // bottom: red, green, pad
                        255, 0, 0, 1, 2, 3, 0, 0};     // top: blue, (3,2,1)
    const auto img = pm::res::decodeOs2Bitmap(bitmap(s, rows));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->argb, (std::vector<uint32_t>{kBlue, 0xFF030201, kRed, kGreen}));
}

// A 2 x 2 colour icon with all four AND/XOR combinations: the top row has
// AND 0 with XOR 0 and 1, the bottom row AND 1 with XOR 0 and 1.
Bytes fourCaseIcon() {
    // The mask header is 1 bpp with twice the icon's height and a two-entry table. It is 86 bytes,
    // so the colour header starts at offset 86.
    ImageDesc mask;
    mask.type[0] = 'C', mask.type[1] = 'I';
    mask.width = 2, mask.height = 4, mask.bpp = 1, mask.table = {0x000000, 0xFFFFFF};
    ImageDesc colour = mask;
    colour.height = 2, colour.bpp = 4;
    colour.table.assign(16, 0);
    // Both colour pixels are index 12 (0xCC), red.
    colour.table[12] = 0xFF0000;
    Bytes f = header(mask);
    const size_t second = f.size();
    const Bytes h2 = header(colour);
    f.insert(f.end(), h2.begin(), h2.end());
    set32(f, 10, uint32_t(f.size()));
    // mask rows, bottom first: XOR bottom, XOR top, AND bottom, AND top
    const Bytes maskRows = {0x40, 0, 0, 0, 0x40, 0, 0, 0, 0xC0, 0, 0, 0, 0x00, 0, 0, 0};
    f.insert(f.end(), maskRows.begin(), maskRows.end());
    set32(f, second + 10, uint32_t(f.size()));
    const Bytes colourRows = {0xCC, 0, 0, 0, 0xCC, 0, 0, 0};
    f.insert(f.end(), colourRows.begin(), colourRows.end());
    return f;
}

TEST(ImgDecoderTest, IconMaskCombinations) {
    const auto img = pm::res::decodeOs2Icon(fourCaseIcon());
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 2);
    ASSERT_EQ(img->height, 2);
    EXPECT_EQ(img->argb[0], kRed) << "AND 0, XOR 0: colour";
    EXPECT_EQ(img->argb[1], kRed) << "AND 0, XOR 1: colour";
    EXPECT_EQ(img->argb[2], 0u) << "AND 1, XOR 0: transparent";
    EXPECT_EQ(img->argb[3], kBlack) << "AND 1, XOR 1: inverting, shown black";
}

// The type letters decide: BM is refused as an icon, and CI as a bitmap by both the decoder and
// the query.
TEST(ImgDecoderTest, WrongKindIsRejected) {
    ImageDesc s;
    s.width = 1, s.height = 1, s.bpp = 1, s.table = {0, 0};
    const Bytes bmp = bitmap(s, {0, 0, 0, 0});
    ASSERT_TRUE(pm::res::decodeOs2Bitmap(bmp));
    EXPECT_FALSE(pm::res::decodeOs2Icon(bmp));
    EXPECT_FALSE(pm::res::decodeOs2Bitmap(fourCaseIcon()));
    EXPECT_FALSE(pm::res::queryOs2Bitmap(fourCaseIcon()));
}

TEST(ImgDecoderTest, MalformedHeadersAreRejected) {
    ImageDesc s;
    s.width = 4, s.height = 2, s.bpp = 8, s.table.assign(256, 0);
    // 4 pixels at 8 bpp make 4 bytes per row, 8 in all. Offsets used below: 10 offBits, 14 cbFix,
    // 18 width, 22 height, 26 planes, 28 bpp, 30 compression, 46 clrUsed.
    const Bytes good = bitmap(s, Bytes(8, 0));
    ASSERT_TRUE(pm::res::decodeOs2Bitmap(good));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;
    };
    const Case cases[] = {
        {"cbFix between versions", 14, 13, 4},
        {"cbFix too large", 14, 65, 4},
        {"zero width", 18, 0, 4},
        {"zero height", 22, 0, 4},
        {"huge width", 18, 0x40000000, 4},
        {"two planes", 26, 2, 2},
        {"3 bpp", 28, 3, 2},
        {"32 bpp", 28, 32, 2},
        {"compressed", 30, 1, 4},
        {"more colours than 8 bpp can index", 46, 257, 4},
        {"rows past the end", 10, 2000, 4},
        {"offBits overflows", 10, 0xFFFFFFFF, 4},
    };
    for (const Case& c : cases) {
        Bytes f = good;
        // Writes value little-endian over c.bytes bytes and leaves the rest of good untouched.
        for (int i = 0; i < c.bytes; ++i) f[c.at + size_t(i)] = uint8_t(c.value >> (8 * i));
        EXPECT_FALSE(pm::res::decodeOs2Bitmap(f)) << c.what;
        EXPECT_FALSE(pm::res::queryOs2Bitmap(f)) << c.what;
    }
}

TEST(ImgDecoderTest, MismatchedIconHalvesAreRejected) {
    const Bytes good = fourCaseIcon();
    // 14 + 64 + 2 × 4: the mask header with its two-entry table.
    const size_t second = 14 + 64 + 8;
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    const Case cases[] = {
        {"odd mask height", 22, 3},
        {"mask not 1 bpp", 28, 4},
        {"colour width differs", second + 18, 3},
        {"colour height not half the mask", second + 22, 4},
        {"second header of another type", second, 'B'},
    };
    for (const Case& c : cases) {
        Bytes f = good;
        // Only the low byte changes. For example, offset 22 turns mask height 4 into 3, and offset
        // second turns "CI" into "BI".
        f[c.at] = c.value;
        EXPECT_FALSE(pm::res::decodeOs2Icon(f)) << c.what;
    }
}

TEST(ImgDecoderTest, EveryTruncationIsRejected) {
    ImageDesc s;
    s.width = 5, s.height = 3, s.bpp = 4, s.table.assign(16, 0x123456);
    // 5 pixels at 4 bpp take 3 bytes, padded to 4, over 3 rows. n runs from an empty file to one
    // byte short of the whole.
    const Bytes bmp = bitmap(s, Bytes(12, 0x11));
    const Bytes ico = fourCaseIcon();
    for (size_t n = 0; n < bmp.size(); ++n) {
        const std::span<const uint8_t> part(bmp.data(), n);
        EXPECT_FALSE(pm::res::decodeOs2Bitmap(part)) << n;
        EXPECT_FALSE(pm::res::queryOs2Bitmap(part)) << n;
    }
    for (size_t n = 0; n < ico.size(); ++n)
        EXPECT_FALSE(pm::res::decodeOs2Icon(std::span<const uint8_t>(ico.data(), n))) << n;
}

}  // namespace
