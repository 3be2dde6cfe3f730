// Turning a font file into a Font: every code page 437 glyph is rendered
// once, anti-aliased, when the font is first asked for.
#pragma once

#include <memory>

#include "gfx/font.h"
#include "gfx/font_match.h"

namespace pm::gfx {

class FreeTypeLibrary {
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    // nullptr when the file cannot be read as a font.  A bold request on a
    // regular file is emboldened synthetically.
    std::unique_ptr<Font> load(const FontFile& file, int pixelSize, bool bold);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Blank glyphs with plausible metrics, for a machine without any font.
std::unique_ptr<Font> makeBlankFont(int pixelSize);

}  // namespace pm::gfx
