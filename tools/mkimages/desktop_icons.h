// The program's icon for desktops: the product icon (255) in the sizes of
// the hicolor theme, as PNG files with an alpha channel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace telvane::mkimages {

inline constexpr int kProductIcon = 255;
inline constexpr std::array<int, 8> kDesktopIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// A 32 x 32 icon at size x size: scaled by the largest whole factor (1/2,
// 1, 2, 4 or 8) that fits, every source pixel becoming a square block (the
// 1/2 step averages each 2 x 2 block, colours weighted by alpha), and
// centred on a transparent canvas where the scaled icon is smaller.
Picture scaledIcon(const Picture& icon, int size);

// The product icon at size x size.
Picture desktopIcon(int size);

// Non-interlaced 8-bit RGBA PNG of the picture, without time stamps, so
// that the same picture always gives the same bytes.
std::vector<uint8_t> pngFile(const Picture& picture);

struct DesktopIconFile {
    std::string path;  // "<size>x<size>/apps/telvane.png"
    std::vector<uint8_t> bytes;
};
std::vector<DesktopIconFile> allDesktopIconFiles();

}  // namespace telvane::mkimages
