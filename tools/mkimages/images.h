// The sixteen images of the program's resources: eleven toolbar bitmaps
// (101..111) and five colour icons (255..259).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace telvane::mkimages {

inline constexpr int kFirstBitmap = 101, kLastBitmap = 111;
inline constexpr int kFirstIcon = 255, kLastIcon = 259;
inline constexpr int kEmblemBitmap = 107;  // the one 32-wide, 24 bpp bitmap

// The colour table shared by the ten 8 bpp bitmaps: the sixteen standard
// colours, then 240 entries of black.
std::vector<Argb> toolbarColourTable();

// The colours bitmap 107 uses, in the order of its colour table.
std::vector<Argb> emblemColourTable();

// Pictures before encoding.  Throw std::out_of_range for unknown ids and
// std::runtime_error for faulty pixel sources.
Picture bitmapPicture(int id);
Picture iconPicture(int id);

// Encoded files as the resource compiler reads them.
std::vector<uint8_t> bitmapFile(int id);
std::vector<uint8_t> iconFile(int id);

struct ImageFile {
    std::string name;  // "bmp101.bmp" ... "icon259.ico"
    std::vector<uint8_t> bytes;
};
std::vector<ImageFile> allImageFiles();

}  // namespace telvane::mkimages
