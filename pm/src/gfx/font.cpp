#include "gfx/font.h"

#include <cmath>
#include <utility>

namespace pm::gfx {

Font::Font(std::string description, int pixelSize, FontMetrics metrics, std::vector<Glyph> glyphs)
    : description_(std::move(description)),
      pixelSize_(pixelSize),
      metrics_(metrics),
      glyphs_(std::move(glyphs)) {
    glyphs_.resize(kGlyphCount);
}

int Font::textWidth(std::string_view cp437) const {
    int width = 0;
    for (char c : cp437) width += glyphs_[static_cast<uint8_t>(c)].advance;
    return width;
}

int pointsToPixels(int pointSize) {
    return static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
}

}  // namespace pm::gfx
