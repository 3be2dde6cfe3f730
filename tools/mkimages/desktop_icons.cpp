/*
 * Turns the 32 x 32 product icon into square PNGs for the hicolor sizes. scaledIcon picks a whole
 * scale factor, then halves the icon or repeats its pixels, and centres the result on a
 * transparent square when it falls short. pngFile encodes the picture into memory with libpng.
 * allDesktopIconFiles pairs each encoding with its relative path.
 */
#include "desktop_icons.h"

#include <png.h>

#include <stdexcept>

#include "images.h"

namespace telvane::mkimages {
namespace {

// The output is floor(w/2) x floor(h/2), so an odd last column or row is dropped.
Picture halved(const Picture& src) {
    Picture out(src.width / 2, src.height / 2, kTransparent);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Colours weighted by alpha, so that transparent pixels lend no colour.
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Argb c = src.at(2 * x + dx, 2 * y + dy);
                    const uint32_t ca = c >> 24;
                    a += ca;
                    r += ca * ((c >> 16) & 0xFF);
                    g += ca * ((c >> 8) & 0xFF);
                    b += ca * (c & 0xFF);
                }
            // A fully transparent block stays transparent, which also keeps a from being a zero
            // divisor.
            if (a == 0) continue;
            // Both alpha and colour are rounded means. For two opaque red pixels beside two
            // transparent ones, a = 510, red = (510*255 + 255) / 510 = 255 and alpha = 512 / 4 =
            // 128, so half-covered edges keep their colour.
            const auto channel = [a](uint32_t sum) { return (sum + a / 2) / a; };
            out.set(x, y, ((a + 2) / 4) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b));
        }
    return out;
}

Picture enlarged(const Picture& src, int factor) {
    Picture out(src.width * factor, src.height * factor, kTransparent);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.set(x, y, src.at(x / factor, y / factor));
    return out;
}

Picture centred(const Picture& src, int size) {
    Picture out(size, size, kTransparent);
    // The guard in scaledIcon keeps src no larger than size, so these offsets are never negative.
    const int left = (size - src.width) / 2, top = (size - src.height) / 2;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) out.set(left + x, top + y, src.at(x, y));
    return out;
}

}  // namespace

Picture scaledIcon(const Picture& icon, int size) {
    if (size < icon.width / 2) throw std::out_of_range("icon size " + std::to_string(size) + " is too small");
    // For a 32-wide icon: size 16 gives factor 0 and is halved to fit exactly. Size 22 is halved
    // and centred 3 pixels in. Size 48 gives factor 1 and is centred 8 in.
    const int factor = size / icon.width;
    const Picture scaled = factor == 0 ? halved(icon) : enlarged(icon, factor);
    return scaled.width == size ? scaled : centred(scaled, size);
}

Picture desktopIcon(int size) { return scaledIcon(iconPicture(kProductIcon), size); }

std::vector<uint8_t> pngFile(const Picture& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng: out of memory");
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> rows(size_t(picture.width) * size_t(picture.height) * 4);
    // Reorders each ARGB word into R, G, B, A bytes, row-major, as PNG_COLOR_TYPE_RGBA expects.
    for (size_t i = 0; i < picture.argb.size(); ++i) {
        const Argb c = picture.argb[i];
        rows[4 * i + 0] = uint8_t(c >> 16);
        rows[4 * i + 1] = uint8_t(c >> 8);
        rows[4 * i + 2] = uint8_t(c);
        rows[4 * i + 3] = uint8_t(c >> 24);
    }
    // No error callbacks are given, so libpng jumps back here on an encoding error. The structures
    // are freed and the failure becomes a C++ exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: cannot encode the icon");
    }
    // The callback appends output to bytes. No flush function is given.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) png_write_row(png, &rows[size_t(y) * size_t(picture.width) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::vector<DesktopIconFile> allDesktopIconFiles() {
    std::vector<DesktopIconFile> files;
    for (int size : kDesktopIconSizes) {
        const std::string dim = std::to_string(size);
        // Paths are relative to a hicolor root, such as "48x48/apps/telvane.png".
        files.push_back({dim + "x" + dim + "/apps/telvane.png", pngFile(desktopIcon(size))});
    }
    return files;
}

}  // namespace telvane::mkimages
