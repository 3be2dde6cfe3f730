// Fonts: one face at one pixel size with every code page 437 glyph rendered
// up front, and the process-wide cache that resolves PM face names.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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

// Renders one glyph of a face on demand; a Font calls it under its lock.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual Glyph render(uint8_t cp437) = 0;
    // True once a glyph could not be rendered for a passing reason (the face
    // would not open): such a font's glyphs are not worth keeping.
    virtual bool failed() const { return false; }
};

// Safe to read from any thread.  A font either holds every glyph from the
// start or renders each one the first time it is asked for (start-up then
// pays only for the glyphs it draws); either way a glyph never changes once
// it has been handed out.
class Font {
public:
    static constexpr int kGlyphCount = 256;

    // `glyphs` is indexed by code page 437 byte; missing entries are blank.
    Font(std::string description, int pixelSize, FontMetrics metrics, std::vector<Glyph> glyphs);
    // Glyphs from `source` on first use; those with `rendered[i]` set are
    // in `glyphs` already.
    Font(std::string description, int pixelSize, FontMetrics metrics, std::unique_ptr<GlyphSource> source,
         std::vector<Glyph> glyphs, const std::vector<bool>& rendered);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontMetrics& metrics() const { return metrics_; }
    int textWidth(std::string_view cp437) const;
    int charWidth(uint8_t cp437) const { return glyph(cp437).advance; }
    const Glyph& glyph(uint8_t cp437) const {
        if (!ready_[cp437].load(std::memory_order_acquire)) render(cp437);
        return glyphs_[cp437];
    }

    int pixelSize() const { return pixelSize_; }
    // Different for every font made in this process, never reused: what a
    // display server that keeps our glyphs knows a font by.
    uint32_t serial() const { return serial_; }
    // "Family Style, N px, file", for diagnostics and tests.
    const std::string& description() const { return description_; }

    // What the glyph cache keeps of a font: the glyphs rendered so far
    // (nullptr for the others), and how many there are.
    const Glyph* renderedGlyph(uint8_t cp437) const {
        return ready_[cp437].load(std::memory_order_acquire) ? &glyphs_[cp437] : nullptr;
    }
    int renderedCount() const { return renderedCount_.load(std::memory_order_acquire); }
    // False when the glyphs come from nowhere worth keeping (a blank font, or
    // a face that failed to open).
    bool keepable() const;

private:
    void render(uint8_t cp437) const;

    std::string description_;
    uint32_t serial_;
    int pixelSize_;
    FontMetrics metrics_;
    mutable std::vector<Glyph> glyphs_;  // kGlyphCount entries, never reallocated
    mutable std::array<std::atomic<bool>, kGlyphCount> ready_{};
    mutable std::atomic<int> renderedCount_{0};
    mutable std::mutex renderMutex_;
    std::unique_ptr<GlyphSource> source_;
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

    // A PP_FONTNAMESIZE value such as "8.Helv" or "9.Helv Bold"; a
    // trailing NUL is tolerated.  nullptr when malformed.
    const Font* fromPresParam(std::string_view value);

    // Empty when the system font has a real face; otherwise what to tell
    // the user: the families tried and the packages that provide them.
    std::string missingFontsMessage();

    // Keeps the glyphs rendered since the last call in the on-disk glyph
    // cache for the next start (see glyph_cache.h).  Cheap when there are
    // none; the window system calls it whenever it goes idle.
    void saveGlyphs();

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
