// Turning a font file into a Font: the metrics when the font is first asked
// for, and each code page 437 glyph, anti-aliased, when it is first drawn.
#pragma once

#include <memory>
#include <string>

#include "gfx/font.h"
#include "gfx/font_match.h"

namespace pm::gfx {

struct CachedFace;

class FreeTypeLibrary {
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    // nullptr when the file cannot be read as a font.  A bold request on a
    // regular file is emboldened synthetically.
    std::unique_ptr<Font> load(const FontFile& file, int pixelSize, bool bold);

    // What the glyphs of this request depend on, as the glyph cache's key:
    // the font file (path, face, size and modification time), the request,
    // FreeType (its version, the library file, its properties from the
    // environment) and how we render.  Empty when the file is not there.
    std::string cacheKey(const FontFile& file, int pixelSize, bool bold) const;
    // The font the cache had for `cacheKey(file, pixelSize, bold)`: no face
    // is opened until a glyph the cache did not hold is asked for.
    std::unique_ptr<Font> fromCache(const FontFile& file, int pixelSize, bool bold, CachedFace face);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Blank glyphs with plausible metrics, for a machine without any font.
std::unique_ptr<Font> makeBlankFont(int pixelSize);

}  // namespace pm::gfx
