/*
 * Writes a framebuffer, or a clipped area of it, with writePng and reads the file back through
 * libpng's simplified API. The checks cover size, channel format and pixel values, and that empty
 * areas and unwritable paths fail. The fixture paints a 7 x 5 gradient with red x * 30 and green y
 * * 50, and deletes the file afterwards.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/png.h"

namespace pm::gfx {
namespace {

struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    png_uint_32 format = 0;
};

Decoded readPng(const std::string& path) {
    Decoded out;
    png_image image;
    // The simplified API needs a zeroed png_image with its version set before reading.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // Keeps the format stored in the file, then asks for plain RGB so each pixel is three bytes.
    out.format = image.format;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows are packed back to back.
    out.ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return out;
}

class GfxPng : public ::testing::Test {
protected:
    GfxPng() : fb(7, 5) {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) fb.setPixel(x, y, rgb(static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 50), 0x99));
    }
    ~GfxPng() override { std::filesystem::remove(path); }

    Framebuffer fb;
    std::string path = ::testing::TempDir() + "gfx_png_test.png";
};

TEST_F(GfxPng, WholeFramebufferRoundTrips) {
    ASSERT_TRUE(writePng(fb, path));
    const Decoded d = readPng(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 7);
    EXPECT_EQ(d.height, 5);
    EXPECT_EQ(d.format & PNG_FORMAT_FLAG_ALPHA, 0u);  // opaque RGB on disk
    const size_t at = (3 * 7 + 4) * 3;                 // pixel (4,3)
    // x = 4 gives red 120 and y = 3 gives green 150.
    EXPECT_EQ(d.rgb[at], 120);
    EXPECT_EQ(d.rgb[at + 1], 150);
    EXPECT_EQ(d.rgb[at + 2], 0x99);
}

TEST_F(GfxPng, AreaIsClippedToTheFramebuffer) {
    ASSERT_TRUE(writePng(fb, Rect{5, 2, 20, 4}, path));
    const Decoded d = readPng(path);
    ASSERT_TRUE(d.ok);
    // {5,2,20,4} clipped to the 7 x 5 framebuffer is {5,2,7,4}, which is 2 x 2 pixels.
    EXPECT_EQ(d.width, 2);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.rgb[0], 150);  // first pixel is (5,2)
    EXPECT_EQ(d.rgb[1], 100);

    // Starting at x = 7 the area lies wholly beyond the framebuffer, so nothing is written.
    EXPECT_FALSE(writePng(fb, Rect{7, 0, 9, 5}, path));
    EXPECT_FALSE(writePng(Framebuffer(0, 0), path));
    EXPECT_FALSE(writePng(fb, "/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace pm::gfx
