// Writers for the OS/2 2.0 image files the resource compiler embeds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture.h"

namespace telvane::mkimages {

// A "BM" bitmap of 8 or 24 bits per pixel with the given colour table
// (alpha of the entries is ignored).  At 8 bpp every pixel must be one of
// the table's colours (the first match is used); at 24 bpp the table only
// lists colours and the rows hold the colours themselves.
// Throws std::invalid_argument on a colour missing from the table.
std::vector<uint8_t> writeBitmap(const Picture& pic, int bitsPerPixel, std::span<const Argb> table);

// A 32 x 32 "CI" colour icon, 4 bpp with the sixteen standard colours.
// Transparent pixels (alpha 0) go into the AND mask; all other pixels must
// be standard colours.  Throws std::invalid_argument otherwise.
std::vector<uint8_t> writeColorIcon(const Picture& pic);

inline constexpr size_t kIconFileSize = 996;

}  // namespace telvane::mkimages
