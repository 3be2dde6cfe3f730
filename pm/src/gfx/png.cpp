/*
 * Writes a framebuffer, or a rectangle of it, to a PNG file as 8-bit RGB without alpha, using
 * libpng's simplified write API.
 */
#include "gfx/png.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace pm::gfx {

bool writePng(const Framebuffer& fb, const std::string& path) { return writePng(fb, fb.bounds(), path); }

bool writePng(const Framebuffer& fb, const Rect& area, const std::string& path) {
    const Rect r = area.intersected(fb.bounds());
    // Nothing is written when the area lies wholly outside the framebuffer.
    if (r.empty()) return false;

    // Rows are packed top first at three bytes a pixel, which is what PNG_FORMAT_RGB with a row
    // stride of 0 expects.
    std::vector<uint8_t> rgb(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()) * 3);
    uint8_t* out = rgb.data();
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const Color c = fb.pixel(x, y);
            *out++ = red(c);
            *out++ = green(c);
            *out++ = blue(c);
        }
    }

    // The simplified API reports errors through its return value instead
    // of longjmp, which would skip destructors.
    png_image image;
    // The simplified API expects the struct zeroed, with only the version and image fields set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(r.width());
    image.height = static_cast<png_uint_32>(r.height());
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    // Frees whatever libpng kept in image, whether or not the write succeeded.
    png_image_free(&image);
    return ok != 0;
}

}  // namespace pm::gfx
