// Fonts: one face at one pixel size with every code page 437 glyph rendered
// up front, and the process-wide cache that resolves PM face names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pm::gfx {

struct FontMetrics {
    int ascent = 0;        // pixels above the baseline
    int descent = 0;       // pixels below the baseline
    int height = 0;        // ascent + descent + line gap
    int avgCharWidth = 0;
    int maxCharWidth = 0;
};

// An 8-bit coverage mask placed relative to the pen: its top-left pixel is
// at (penX + left, baseline - top).
struct Glyph {
    int left = 0, top = 0, width = 0, height = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;  // width * height, row-major
};

// Immutable once built, so it may be read from any thread.
class Font {
public:
    static constexpr int kGlyphCount = 256;

    // `glyphs` is indexed by code page 437 byte; missing entries are blank.
    Font(std::string description, int pixelSize, FontMetrics metrics, std::vector<Glyph> glyphs);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontMetrics& metrics() const { return metrics_; }
    int textWidth(std::string_view cp437) const;
    int charWidth(uint8_t cp437) const { return glyphs_[cp437].advance; }
    const Glyph& glyph(uint8_t cp437) const { return glyphs_[cp437]; }

    int pixelSize() const { return pixelSize_; }
    // "Family Style, N px, file", for diagnostics and tests.
    const std::string& description() const { return description_; }

private:
    std::string description_;
    int pixelSize_;
    FontMetrics metrics_;
    std::vector<Glyph> glyphs_;
};

class FontCache {
public:
    static FontCache& instance();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Face names as PM knows them ("System Proportional", "Helv", "Helvetica",
    // "Tms Rmn", "Courier", "System Monospaced", ...); sizes in points at
    // 96 dpi.  Never fails: unknown faces fall back to a sans-serif font.
    // The reference stays valid for the life of the process.
    const Font& get(std::string_view faceName, int pointSize, bool bold = false);

    // A PP_FONTNAMESIZE value such as "8.Helv" or "9.WarpSans Bold"; a
    // trailing NUL is tolerated.  nullptr when malformed.
    const Font* fromPresParam(std::string_view value);

    const Font& systemFont();  // "System Proportional" 10 pt
    const Font& titleFont();   // bold system font

private:
    FontCache();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Pixel size of a point size at 96 dpi.
int pointsToPixels(int pointSize);

}  // namespace pm::gfx
