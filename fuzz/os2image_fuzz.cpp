// The OS/2 bitmap and colour icon decoders.
#include <cstddef>
#include <cstdint>
#include <span>

#include "res/os2image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto info = pm::res::queryOs2Bitmap(bytes);
    const auto bitmap = pm::res::decodeOs2Bitmap(bytes);
    // The query promises exactly the bitmaps that decode.
    if (info.has_value() != bitmap.has_value()) __builtin_trap();
    if (bitmap && bitmap->argb.size() != size_t(bitmap->width) * size_t(bitmap->height)) __builtin_trap();
    const auto icon = pm::res::decodeOs2Icon(bytes);
    if (icon && icon->argb.size() != size_t(icon->width) * size_t(icon->height)) __builtin_trap();
    return 0;
}
