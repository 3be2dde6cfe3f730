// Font metrics and rendered glyphs kept on disk between runs, so that a
// start with unchanged fonts opens no face and renders no glyph: FreeType's
// per-face set-up and the glyphs the metrics need were the largest part of
// the start-up's own work.
//
// An entry is found by a key that names everything its glyphs depend on (see
// FreeTypeLibrary::cacheKey); anything else changed gives another key, and
// the stale entry ages out.  The file is read whole, checked against its
// bounds as it is walked, and each entry against its checksum before it is
// used: a damaged, truncated or foreign file costs only the glyphs it held.
//
// File layout, little-endian:
//   "TVGLYPHS", u32 format version, u32 entry count, then per entry
//   u32 length of the rest, u64 checksum of the payload, payload:
//   u16 key length, key, u16 description length, description,
//   i32 ascent, descent, height, avgCharWidth, maxCharWidth,
//   u16 glyph count, then per glyph in rising code order
//   u8 code, i16 left, top, advance, u16 width, height, width * height coverage.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font.h"

namespace pm::gfx {

// One face at one size as the cache gives it back.
struct CachedFace {
    std::string description;
    FontMetrics metrics;
    std::vector<Glyph> glyphs;  // Font::kGlyphCount entries
    std::vector<bool> present;  // which of them the cache held
};

// Metrics a face of pixelSize pixels can have: the cache checks its
// entries' sums, not their sense, and a height or width of 0 read back
// would divide by zero in every list box.
bool plausibleMetrics(const FontMetrics& m, int pixelSize);

class GlyphCache {
public:
    // A program uses a handful of faces; the bounds keep one that asks for
    // ever new sizes from growing the file, and every start that reads it.
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxFileBytes = 1u << 20;

    // `path` empty: nothing is read or written.
    explicit GlyphCache(std::string path);

    // glyphs in the program's cache folder; empty when it has none.
    static std::string defaultPath();

    // The file is read on the first call.
    std::optional<CachedFace> find(std::string_view key);

    // Rewrites the file: these faces first (the glyphs each has rendered so
    // far), then the file's other entries as long as the bounds allow, so
    // that faces no longer used age out.  False when nothing was written.
    struct Face {
        std::string key;
        const Font* font;
    };
    bool save(std::span<const Face> faces);

    // The format, for the fuzz target and the tests.
    struct Entry {
        std::string_view key;
        std::span<const uint8_t> bytes;  // the whole entry, length field included
    };
    // The entries of a file, walked up to the first that does not fit.
    static std::vector<Entry> entries(std::span<const uint8_t> file);
    // nullptr from `glyphs` for a glyph not to be stored.  Empty when a value
    // does not fit the format.
    static std::vector<uint8_t> encode(std::string_view key, std::string_view description,
                                       const FontMetrics& metrics,
                                       const std::array<const Glyph*, Font::kGlyphCount>& glyphs);
    // nullopt for an entry that is damaged or out of bounds.  `checkSum`
    // false lets the fuzz target reach the decoding past the checksum.
    static std::optional<CachedFace> decode(const Entry& entry, bool checkSum = true);
    // A file holding these entries, as written.
    static std::vector<uint8_t> assemble(std::span<const std::vector<uint8_t>> encoded);

private:
    void load();

    std::string path_;
    bool loaded_ = false;
    std::vector<uint8_t> bytes_;
    std::vector<Entry> entries_;  // into bytes_
};

}  // namespace pm::gfx
