// The glyph cache file: walking its entries, decoding each (past its
// checksum too, which random input rarely matches), and writing back what
// decoded, which must give the same faces again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/glyph_cache.h"

namespace {

using pm::gfx::CachedFace;
using pm::gfx::Font;
using pm::gfx::GlyphCache;

// Compares two decoded faces on every field the format carries: description, presence flags, the
// five metrics, and each glyph's box, advance and coverage. The glyph counts are checked first, so
// b.glyphs[i] stays in range in the loop.
bool same(const CachedFace& a, const CachedFace& b) {
    if (a.description != b.description || a.present != b.present || a.glyphs.size() != b.glyphs.size())
        return false;
    const auto& m = a.metrics;
    const auto& n = b.metrics;
    if (m.ascent != n.ascent || m.descent != n.descent || m.height != n.height ||
        m.avgCharWidth != n.avgCharWidth || m.maxCharWidth != n.maxCharWidth)
        return false;
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        const auto& g = a.glyphs[i];
        const auto& h = b.glyphs[i];
        if (g.left != h.left || g.top != h.top || g.width != h.width || g.height != h.height ||
            g.advance != h.advance || g.coverage != h.coverage)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    std::vector<std::vector<uint8_t>> encoded;
    std::vector<CachedFace> faces;
    // The walk must yield no more than kMaxEntries entries, and each entry's bytes must lie wholly
    // inside the input.
    const auto entries = GlyphCache::entries(file);
    if (entries.size() > GlyphCache::kMaxEntries) __builtin_trap();
    for (const auto& entry : entries) {
        if (entry.bytes.data() < data || entry.bytes.data() + entry.bytes.size() > data + size)
            __builtin_trap();
        (void)GlyphCache::decode(entry, true);
        auto face = GlyphCache::decode(entry, false);
        if (!face) continue;
        // Any face that decodes has exactly Font::kGlyphCount glyphs and presence flags. Each
        // glyph's coverage holds width times height values, e.g. a 3 by 4 glyph has 12.
        if (face->glyphs.size() != Font::kGlyphCount || face->present.size() != Font::kGlyphCount)
            __builtin_trap();
        std::array<const pm::gfx::Glyph*, Font::kGlyphCount> glyphs{};
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const auto& g = face->glyphs[i];
            if (g.width < 0 || g.height < 0 ||
                g.coverage.size() != static_cast<size_t>(g.width) * static_cast<size_t>(g.height))
                __builtin_trap();
            // Absent glyphs stay null in the array handed to encode.
            if (face->present[i]) glyphs[i] = &g;
        }
        // Whatever decodes fits the format again.
        auto again = GlyphCache::encode(entry.key, face->description, face->metrics, glyphs);
        // Anything that decoded must encode to a non-empty entry.
        if (again.empty()) __builtin_trap();
        encoded.push_back(std::move(again));
        faces.push_back(std::move(*face));
    }
    // The re-encoded entries are joined into one file. Rereading it must give one entry per kept
    // face, in the same order, each decoding with true to a face that same() matches.
    const auto rewritten = GlyphCache::assemble(encoded);
    const auto reread = GlyphCache::entries(rewritten);
    if (reread.size() != faces.size()) __builtin_trap();
    for (size_t i = 0; i < reread.size(); ++i) {
        const auto face = GlyphCache::decode(reread[i], true);
        if (!face || !same(*face, faces[i])) __builtin_trap();
    }
    return 0;
}
