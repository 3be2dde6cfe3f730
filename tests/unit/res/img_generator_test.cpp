// The toolbar bitmaps and icons as the generator writes them, checked
// through the window system's own decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "images.h"
#include "os2_writer.h"
#include "palette.h"
#include "res/os2image.h"

namespace {

using namespace telvane::mkimages;

constexpr uint32_t kBlackPx = 0xFF000000, kWhitePx = 0xFFFFFFFF;
constexpr uint32_t kGreyPx = 0xFF808080, kFacePx = 0xFFCCCCCC;

// On failure the test records it and goes on with an empty image.
pm::gfx::Image decodedBitmap(int id) {
    auto img = pm::res::decodeOs2Bitmap(bitmapFile(id));
    EXPECT_TRUE(img) << "bitmap " << id;
    return img.value_or(pm::gfx::Image{});
}

// Row-major, top row first: index y × width + x.
uint32_t px(const pm::gfx::Image& img, int x, int y) { return img.argb[size_t(y * img.width + x)]; }

// Both corners are included.
bool isBlackInRect(const pm::gfx::Image& img, int x0, int y0, int x1, int y1) {  // any black, inclusive
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (px(img, x, y) == kBlackPx) return true;
    return false;
}

// Bitmap 107 is the emblem: 32 wide, 24 bpp and 11 colours. The rest are 31 × 32 at 8 bpp with a
// full 256-entry table.
TEST(ImgGeneratorTest, BitmapSizesAndDepths) {
    for (int id = kFirstBitmap; id <= kLastBitmap; ++id) {
        SCOPED_TRACE(id);
        const auto info = pm::res::queryOs2Bitmap(bitmapFile(id));
        ASSERT_TRUE(info);
        const bool emblem = id == 107;
        EXPECT_EQ(info->width, emblem ? 32 : 31);
        EXPECT_EQ(info->height, 32);
        EXPECT_EQ(info->bitsPerPixel, emblem ? 24 : 8);
        EXPECT_EQ(info->colorCount, emblem ? 11 : 256);
    }
}

TEST(ImgGeneratorTest, FileHeadersAreOs2Version2) {
    const auto bmp = bitmapFile(101);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Byte 14 starts cbFix.
    EXPECT_EQ(bmp[14], 64) << "BITMAPINFOHEADER2 size";
    // 78 bytes of headers, 256 four-byte entries, 32 rows of 31 bytes padded to 32.
    EXPECT_EQ(bmp.size(), 78u + 1024u + 32u * 32u);
    // The emblem has 11 entries of 4 bytes, and 32 pixels × 3 = 96 bytes per row, already a
    // multiple of 4.
    EXPECT_EQ(bitmapFile(107).size(), 78u + 11u * 4u + 32u * 96u);

    for (int id = kFirstIcon; id <= kLastIcon; ++id) {
        SCOPED_TRACE(id);
        const auto ico = iconFile(id);
        // 86 (mask header, two entries) + 142 (colour header, 16 entries) = 228. Then 64 mask rows
        // × 4 and 32 colour rows × 16 bytes (4 bpp) give 228 + 256 + 512 = 996.
        ASSERT_EQ(ico.size(), 996u);
        EXPECT_EQ(std::string(ico.begin(), ico.begin() + 2), "CI");
        EXPECT_EQ(std::string(ico.begin() + 86, ico.begin() + 88), "CI") << "second header";
        // The lower 32 rows of the mask are the XOR mask: all zero.
        EXPECT_TRUE(std::all_of(ico.begin() + 228, ico.begin() + 228 + 128, [](uint8_t b) { return b == 0; }));
    }
}

TEST(ImgGeneratorTest, ToolbarColourTableIsSharedStandardSet) {
    const Argb expected[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                               0x808000, 0x808080, 0xCCCCCC, 0x0000FF, 0x00FF00, 0x00FFFF,
                               0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (int id = kFirstBitmap; id <= kLastBitmap; ++id) {
        if (id == 107) continue;
        SCOPED_TRACE(id);
        const auto f = bitmapFile(id);
        for (int i = 0; i < 256; ++i) {
            // The table starts at 78 = 14 + 64, and entries are blue, green, red, zero.
            const size_t e = 78 + size_t(i) * 4;
            // Rebuilds 0xRRGGBB from the stored blue-green-red order.
            const Argb rgb = Argb(f[e + 2]) << 16 | Argb(f[e + 1]) << 8 | f[e];
            ASSERT_EQ(rgb, i < 16 ? expected[i] : 0u) << "entry " << i;
            ASSERT_EQ(f[e + 3], 0);
        }
    }
}

// The decoders reproduce each drawn picture exactly, pixel for pixel.
TEST(ImgGeneratorTest, DecodedImagesMatchTheDrawnPictures) {
    for (int id = kFirstBitmap; id <= kLastBitmap; ++id)
        EXPECT_EQ(decodedBitmap(id).argb, bitmapPicture(id).argb) << "bitmap " << id;
    for (int id = kFirstIcon; id <= kLastIcon; ++id) {
        const auto img = pm::res::decodeOs2Icon(iconFile(id));
        ASSERT_TRUE(img) << "icon " << id;
        EXPECT_EQ(img->width, 32);
        EXPECT_EQ(img->height, 32);
        EXPECT_EQ(img->argb, iconPicture(id).argb) << "icon " << id;
    }
}

// Light from the top left: outline, then white over grey, the two bevel
// colours meeting on the diagonal at the top-right and bottom-left corners.
TEST(ImgGeneratorTest, EveryButtonHasTheSameFace) {
    // For w = 31, w / 2 = 15. At the top right, (28,1) is white and (29,1) grey, one step further
    // down the diagonal than (27,2) and (28,2).
    for (int id = kFirstBitmap; id <= kLastBitmap; ++id) {
        SCOPED_TRACE(id);
        const auto img = decodedBitmap(id);
        const int w = img.width, h = img.height;
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(px(img, x, 0), kBlackPx);
            ASSERT_EQ(px(img, x, h - 1), kBlackPx);
        }
        for (int y = 0; y < h; ++y) {
            ASSERT_EQ(px(img, 0, y), kBlackPx);
            ASSERT_EQ(px(img, w - 1, y), kBlackPx);
        }
        struct Spot { int x, y; uint32_t colour; };
        const Spot spots[] = {
            {1, 1, kWhitePx}, {2, 2, kWhitePx}, {w / 2, 1, kWhitePx}, {w / 2, 2, kWhitePx},
            {1, h / 2, kWhitePx}, {2, h / 2, kWhitePx},
            {w - 2, h - 2, kGreyPx}, {w - 3, h - 3, kGreyPx}, {w / 2, h - 2, kGreyPx},
            {w / 2, h - 3, kGreyPx}, {w - 2, h / 2, kGreyPx}, {w - 3, h / 2, kGreyPx},
            // top right
            {w - 3, 1, kWhitePx}, {w - 2, 1, kGreyPx}, {w - 4, 2, kWhitePx}, {w - 3, 2, kGreyPx},
            // bottom left
            {1, h - 3, kWhitePx}, {1, h - 2, kGreyPx}, {2, h - 4, kWhitePx}, {2, h - 3, kGreyPx},
            // the face just inside the bevel
            {3, 3, kFacePx}, {w - 4, 3, kFacePx}, {3, h - 4, kFacePx}, {w - 4, h - 4, kFacePx},
        };
        for (const Spot& s : spots)
            EXPECT_EQ(px(img, s.x, s.y), s.colour) << "at " << s.x << "," << s.y;
    }
}

// The inner region is rows 3 to 28 and columns 3 to 27. For 31 × 32 that is everything inside the
// three-pixel border and bevel.
TEST(ImgGeneratorTest, ToolbarFacesUseOnlyBlackGreysAndWhite) {
    const std::set<uint32_t> allowed = {kBlackPx, kWhitePx, kGreyPx, kFacePx};
    for (int id = kFirstBitmap; id <= kLastBitmap; ++id) {
        if (id == 107) continue;
        const auto img = decodedBitmap(id);
        for (uint32_t c : img.argb) ASSERT_TRUE(allowed.count(c)) << "bitmap " << id << " uses " << std::hex << c;
        // Inside the bevel only the face and the black drawing.
        for (int y = 3; y < 29; ++y)
            for (int x = 3; x < 28; ++x)
                ASSERT_TRUE(px(img, x, y) == kFacePx || px(img, x, y) == kBlackPx) << id << " " << x << "," << y;
    }
}

// Bitmaps 101 to 106 carry words, and black stays within rows 12 to 20.
TEST(ImgGeneratorTest, WordsSitInRowsTwelveToTwentySpreadAcrossTheFace) {
    for (int id = 101; id <= 106; ++id) {
        SCOPED_TRACE(id);
        const auto img = decodedBitmap(id);
        EXPECT_FALSE(isBlackInRect(img, 3, 3, 27, 11));
        EXPECT_FALSE(isBlackInRect(img, 3, 21, 27, 28));
        EXPECT_TRUE(isBlackInRect(img, 3, 12, 27, 12)) << "letters start at row 12";
        EXPECT_TRUE(isBlackInRect(img, 3, 20, 27, 20)) << "letters end at row 20";
        EXPECT_TRUE(isBlackInRect(img, 3, 12, 6, 20)) << "first letter near the left";
        EXPECT_TRUE(isBlackInRect(img, 24, 12, 27, 20)) << "last letter near the right";
    }
}

// Next episode mirrors previous episode about column 15 (x ↔ 30 − x). Previous season mirrors next
// season about the middle row (y ↔ 31 − y).
TEST(ImgGeneratorTest, NavigationPictogramsMirrorEachOther) {
    const auto prevEp = decodedBitmap(108), nextEp = decodedBitmap(109);
    const auto nextSeason = decodedBitmap(110), prevSeason = decodedBitmap(111);
    for (int y = 3; y < 29; ++y)
        for (int x = 3; x < 28; ++x) {
            ASSERT_EQ(px(nextEp, x, y), px(prevEp, 30 - x, y)) << x << "," << y;
            ASSERT_EQ(px(prevSeason, x, y), px(nextSeason, x, 31 - y)) << x << "," << y;
        }

    // 22 pixels high; the triangle's point is on the left, the bars on the right.
    int top = 32, bottom = -1, left = 31, right = -1;
    // The bounding box of black in previous episode. Its leftmost column, the triangle's point,
    // holds at most 2 black pixels, and its rightmost, a bar, holds all 22.
    for (int y = 3; y < 29; ++y)
        for (int x = 3; x < 28; ++x)
            if (px(prevEp, x, y) == kBlackPx) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    EXPECT_EQ(bottom - top + 1, 22);
    auto columnInk = [&](int x) {
        int n = 0;
        for (int y = 3; y < 29; ++y) n += px(prevEp, x, y) == kBlackPx;
        return n;
    };
    EXPECT_LE(columnInk(left), 2);
    EXPECT_EQ(columnInk(right), 22);

    // Next season: bars on top, the arrow's point at the bottom.
    auto rowInk = [&](int y) {
        int n = 0;
        for (int x = 3; x < 28; ++x) n += px(nextSeason, x, y) == kBlackPx;
        return n;
    };
    // first and last are the top and bottom rows holding any black.
    int first = -1, last = -1;
    for (int y = 3; y < 29; ++y)
        if (rowInk(y)) {
            if (first < 0) first = y;
            last = y;
        }
    EXPECT_EQ(last - first + 1, 22);
    EXPECT_GT(rowInk(first), 10);
    EXPECT_EQ(rowInk(last), 1);
}

TEST(ImgGeneratorTest, EmblemUsesExactlyItsElevenColours) {
    const auto img = decodedBitmap(107);
    const std::set<uint32_t> used(img.argb.begin(), img.argb.end());
    std::set<uint32_t> table;
    // Table entries have no alpha, so opaque alpha is added before comparing with decoded pixels.
    for (Argb c : emblemColourTable()) table.insert(c | 0xFF000000u);
    EXPECT_EQ(used, table);
    ASSERT_EQ(table.size(), 11u);
    for (uint32_t c : {kBlackPx, kWhitePx, kGreyPx, kFacePx}) EXPECT_TRUE(table.count(c));
    for (uint32_t c : table) {
        if (c == kBlackPx || c == kWhitePx || c == kGreyPx || c == kFacePx) continue;
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // Each colour other than the four greys must have green above both red and blue.
        EXPECT_TRUE(g > r && g > b) << std::hex << c << " is not a green";
    }
}

TEST(ImgGeneratorTest, IconTransparency) {
    auto transparentCount = [](int id) {
        const auto img = pm::res::decodeOs2Icon(iconFile(id));
        EXPECT_TRUE(img);
        // Returns −1 when decoding fails, so the count checks fail too.
        return img ? std::count_if(img->argb.begin(), img->argb.end(), [](uint32_t c) { return c >> 24 == 0; })
                   : -1;
    };
    EXPECT_EQ(transparentCount(255), 0);
    EXPECT_EQ(transparentCount(258), 0);
    EXPECT_GT(transparentCount(256), 0);
    EXPECT_GT(transparentCount(257), 0);
    EXPECT_GT(transparentCount(259), 0);

    // The opaque badges are white squares with a black border.
    for (int id : {255, 258}) {
        const auto img = *pm::res::decodeOs2Icon(iconFile(id));
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(px(img, i, 0), kBlackPx);
            EXPECT_EQ(px(img, i, 31), kBlackPx);
            EXPECT_EQ(px(img, 0, i), kBlackPx);
            EXPECT_EQ(px(img, 31, i), kBlackPx);
        }
        EXPECT_EQ(px(img, 1, 1), kWhitePx);
    }
    // The screen of 256 has rounded corners.
    const auto guides = *pm::res::decodeOs2Icon(iconFile(256));
    // The top corners are fully transparent, while the top middle is black outline.
    EXPECT_EQ(px(guides, 0, 0) >> 24, 0u);
    EXPECT_EQ(px(guides, 31, 0) >> 24, 0u);
    EXPECT_EQ(px(guides, 16, 0), kBlackPx);
}

TEST(ImgGeneratorTest, WritersRejectColoursOutsideTheirTables) {
    Picture pic(32, 32, opaque(1, 2, 3));
    EXPECT_THROW(writeColorIcon(pic), std::invalid_argument);
    // A 16 × 16 picture is refused as well.
    EXPECT_THROW(writeColorIcon(Picture(16, 16, kBlack)), std::invalid_argument);
    const auto table = toolbarColourTable();
    // A colour missing from the table is refused at both 8 and 24 bpp.
    EXPECT_THROW(writeBitmap(Picture(31, 32, opaque(1, 2, 3)), 8, table), std::invalid_argument);
    EXPECT_THROW(writeBitmap(Picture(31, 32, opaque(1, 2, 3)), 24, table), std::invalid_argument);
}

}  // namespace
