/*
 * Keeps font metrics and rendered glyph coverage in one file of length-prefixed, checksummed
 * entries. encode builds one entry, and assemble puts the file header in front of a list of them.
 * entries walks a file's bytes into views without copying, and decode checks one view and rebuilds
 * the face from it. find loads the file lazily and keeps those views into bytes_, so bytes_ must
 * stay unchanged while entries_ is in use. save encodes the given faces first, then re-reads the
 * file and appends its other entries that still decode, within the entry and byte bounds.
 */
#include "gfx/glyph_cache.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "gfx/byte_reader.h"
#include "gfx/cache_file.h"

namespace pm::gfx {

namespace {

constexpr std::string_view kMagic = "TVGLYPHS";
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderBytes = 16;        // magic, version, count
constexpr size_t kEntryHeadBytes = 12;     // length, checksum
constexpr size_t kMaxKeyBytes = 8192;
constexpr size_t kMaxDescriptionBytes = 1024;
constexpr int kMaxMetric = 1 << 14;
// The largest size PM asks for is 200 pt (267 px); emboldening and odd
// outlines stay well inside this.
constexpr int kMaxGlyphSide = 2048;

// Reads little-endian: the highest byte is shifted in first, so bytes {0x34, 0x12} read with bytes
// 2 give 0x1234.
uint64_t get(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Appends the low `bytes` bytes of v, lowest first, which is the order get reads them in.
void put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Catches damage, not intent: eight bytes a step, so that checking the
// faces a start uses costs little next to what they save.
uint64_t checksum(std::span<const uint8_t> bytes) {
    // The seed includes the length, and words are read little-endian on any host, so the same
    // bytes give the same sum on every machine.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    auto mix = [&h](uint64_t w) {
        h ^= w;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    };
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        mix(w);
    }
    // The 1 to 7 bytes after the last whole word are mixed in as one little-endian word; 13 bytes
    // give one full word and a 5-byte tail.
    if (i < bytes.size()) mix(get(bytes.data() + i, static_cast<int>(bytes.size() - i)));
    return h;
}

// The left, top and advance fields are stored as i16, so a glyph with a value that would not
// round-trip is refused.
bool fits16(int v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

// The file, or nothing when it cannot be read or is larger than any cache
// this program writes.
std::vector<uint8_t> readFile(const std::string& path) {
    const std::string bytes = readCacheFile(path, GlyphCache::kMaxFileBytes);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

GlyphCache::GlyphCache(std::string path) : path_(std::move(path)) {}

std::string GlyphCache::defaultPath() { return cacheFilePath("glyphs"); }

std::vector<GlyphCache::Entry> GlyphCache::entries(std::span<const uint8_t> file) {
    std::vector<Entry> out;
    ByteReader r(file);
    const auto magic = r.text(kMagic.size());
    // A wrong magic or version gives no entries at all, so a file of another format is treated as
    // empty.
    if (magic != kMagic || r.u32() != kFormatVersion) return out;
    const uint64_t count = r.u32();
    if (!r.ok() || count > kMaxEntries) return out;
    // The entries follow the header back to back.
    size_t pos = kHeaderBytes;
    for (uint64_t i = 0; i < count; ++i) {
        ByteReader entry(file.subspan(pos));
        const uint64_t length = entry.u32();
        // length counts the bytes after the length field itself. It must cover at least the
        // checksum and the key length (8 + 2 = 10) and fit in what remains of the file; the walk
        // stops at the first entry that fails this and keeps those before it.
        if (!entry.ok() || length < kEntryHeadBytes - 4 + 2 || length > file.size() - pos - 4) break;
        entry.u64();  // checksum, checked when the entry is decoded
        const size_t keyLength = static_cast<size_t>(entry.u16());
        const std::string_view key = entry.text(keyLength);
        // The key must lie inside the entry: with length 30 it can be at most 20 bytes.
        if (!entry.ok() || keyLength > length - (kEntryHeadBytes - 4 + 2)) break;
        // Key and bytes are views into file, so the result is valid only while the caller keeps
        // that buffer. An entry of length 30 spans 34 bytes, and the next one begins right after.
        out.push_back(Entry{key, file.subspan(pos, 4 + static_cast<size_t>(length))});
        pos += 4 + static_cast<size_t>(length);
    }
    return out;
}

std::vector<uint8_t> GlyphCache::encode(std::string_view key, std::string_view description,
                                        const FontMetrics& m,
                                        const std::array<const Glyph*, Font::kGlyphCount>& glyphs) {
    std::vector<uint8_t> out;
    // These limits keep both lengths inside their u16 fields and match the bounds decode enforces.
    if (key.size() > kMaxKeyBytes || description.size() > kMaxDescriptionBytes) return {};
    // Metrics are kept within ±16384 so that they pass decode's range check when read back.
    for (int v : {m.ascent, m.descent, m.height, m.avgCharWidth, m.maxCharWidth})
        if (v < -kMaxMetric || v > kMaxMetric) return {};
    put(out, 0, 4);  // length, filled in at the end
    put(out, 0, 8);  // checksum, likewise
    put(out, key.size(), 2);
    out.insert(out.end(), key.begin(), key.end());
    put(out, description.size(), 2);
    out.insert(out.end(), description.begin(), description.end());
    for (int v : {m.ascent, m.descent, m.height, m.avgCharWidth, m.maxCharWidth})
        put(out, static_cast<uint32_t>(v), 4);
    // The glyph count is known only after the loop, so its slot is remembered here and patched
    // once the loop ends.
    const size_t countAt = out.size();
    put(out, 0, 2);
    unsigned count = 0;
    for (int code = 0; code < Font::kGlyphCount; ++code) {
        const Glyph* g = glyphs[static_cast<size_t>(code)];
        if (!g) continue;
        // A single glyph that cannot be stored rejects the whole entry. Coverage must be exactly
        // width * height bytes so that decode stays in step when it reads the entry back.
        if (!fits16(g->left) || !fits16(g->top) || !fits16(g->advance) || g->width < 0 || g->height < 0 ||
            g->width > kMaxGlyphSide || g->height > kMaxGlyphSide ||
            g->coverage.size() != static_cast<size_t>(g->width) * static_cast<size_t>(g->height))
            return {};
        // The code is written as its low byte, and this loop gives codes in rising order, which
        // decode requires.
        put(out, static_cast<uint64_t>(code), 1);
        put(out, static_cast<uint16_t>(g->left), 2);
        put(out, static_cast<uint16_t>(g->top), 2);
        put(out, static_cast<uint16_t>(g->advance), 2);
        put(out, static_cast<uint64_t>(g->width), 2);
        put(out, static_cast<uint64_t>(g->height), 2);
        out.insert(out.end(), g->coverage.begin(), g->coverage.end());
        ++count;
    }
    out[countAt] = static_cast<uint8_t>(count);
    out[countAt + 1] = static_cast<uint8_t>(count >> 8);
    // The length field is a u32, so an entry larger than that is refused.
    if (out.size() - 4 > std::numeric_limits<uint32_t>::max()) return {};
    const uint64_t length = out.size() - 4;
    // The sum covers only the payload, from the key length on, and not the length and checksum
    // fields it is written into.
    const uint64_t sum = checksum(std::span(out).subspan(kEntryHeadBytes));
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    for (int i = 0; i < 8; ++i) out[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(sum >> (8 * i));
    return out;
}

bool plausibleMetrics(const FontMetrics& m, int pixelSize) {
    // Example: pixelSize 16 gives bound 68, so height may be up to 68 and maxCharWidth up to 136;
    // a pixelSize of 0 or less still gives bound 8. Descent may be 0, but every other value must
    // be positive.
    const int bound = 4 * std::max(pixelSize, 1) + 4;
    return m.height > 0 && m.height <= bound && m.ascent > 0 && m.ascent <= bound && m.descent >= 0 &&
           m.descent <= bound && m.avgCharWidth > 0 && m.avgCharWidth <= bound && m.maxCharWidth > 0 &&
           m.maxCharWidth <= 2 * bound;
}

std::optional<CachedFace> GlyphCache::decode(const Entry& entry, bool checkSum) {
    ByteReader r(entry.bytes);
    const uint64_t length = r.u32();
    const uint64_t sum = r.u64();
    // length must describe exactly the span that entries cut out, so an Entry sliced any other way
    // is refused before its checksum is computed.
    if (!r.ok() || length != entry.bytes.size() - 4) return std::nullopt;
    const auto payload = entry.bytes.subspan(kEntryHeadBytes);
    // The checksum is tested before any field is parsed.
    if (checkSum && checksum(payload) != sum) return std::nullopt;

    CachedFace face;
    // The key was already matched through Entry::key, so it is only skipped here.
    r.text(static_cast<size_t>(r.u16()));  // the key
    const size_t descriptionLength = static_cast<size_t>(r.u16());
    if (descriptionLength > kMaxDescriptionBytes) return std::nullopt;
    face.description = std::string(r.text(descriptionLength));
    FontMetrics& m = face.metrics;
    for (int* v : {&m.ascent, &m.descent, &m.height, &m.avgCharWidth, &m.maxCharWidth}) {
        *v = r.i32();
        if (*v < -kMaxMetric || *v > kMaxMetric) return std::nullopt;
    }
    const uint64_t count = r.u16();
    // ok() is tested once after the whole group of header reads rather than after each one.
    if (!r.ok() || count > Font::kGlyphCount) return std::nullopt;
    // Every code starts as a default Glyph with present false, so codes missing from the entry
    // stay distinguishable from stored ones.
    face.glyphs.resize(Font::kGlyphCount);
    face.present.assign(Font::kGlyphCount, false);
    int previous = -1;
    for (uint64_t i = 0; i < count; ++i) {
        const int code = static_cast<int>(r.u8());
        Glyph g;
        g.left = r.i16();
        g.top = r.i16();
        g.advance = r.i16();
        g.width = static_cast<int>(r.u16());
        g.height = static_cast<int>(r.u16());
        // Codes must rise strictly, which rejects duplicates and mirrors encode's order. The side
        // bound caps how large a coverage block can be requested.
        if (!r.ok() || code <= previous || g.width > kMaxGlyphSide || g.height > kMaxGlyphSide)
            return std::nullopt;
        const auto coverage = r.bytes(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        if (!r.ok()) return std::nullopt;
        g.coverage.assign(coverage.begin(), coverage.end());
        face.glyphs[static_cast<size_t>(code)] = std::move(g);
        face.present[static_cast<size_t>(code)] = true;
        previous = code;
    }
    // Bytes left over after the last glyph make the entry invalid.
    if (!r.atEnd()) return std::nullopt;
    return face;
}

std::vector<uint8_t> GlyphCache::assemble(std::span<const std::vector<uint8_t>> encoded) {
    // assemble checks no bounds itself; save keeps the count and size within kMaxEntries and
    // kMaxFileBytes before calling it.
    std::vector<uint8_t> out(kMagic.begin(), kMagic.end());
    put(out, kFormatVersion, 4);
    put(out, encoded.size(), 4);
    for (const auto& e : encoded) out.insert(out.end(), e.begin(), e.end());
    return out;
}

void GlyphCache::load() {
    // This is set before the path test, so an empty path still marks the cache loaded and find
    // never retries.
    loaded_ = true;
    if (path_.empty()) return;
    bytes_ = readFile(path_);
    // entries_ holds views into bytes_, so the two are assigned together.
    entries_ = entries(bytes_);
}

std::optional<CachedFace> GlyphCache::find(std::string_view key) {
    if (!loaded_) load();
    for (const Entry& e : entries_)
        if (e.key == key) return decode(e);  // the first of a key is the one written last
    return std::nullopt;
}

bool GlyphCache::save(std::span<const Face> faces) {
    if (path_.empty()) return false;
    std::vector<std::vector<uint8_t>> kept;
    std::set<std::string_view> keys;
    // total starts with the header size so that the whole file, not only its entries, stays within
    // kMaxFileBytes.
    size_t total = kHeaderBytes;
    auto keep = [&](std::vector<uint8_t> entry, std::string_view key) {
        // An entry is dropped when encode returned nothing, when kMaxEntries or kMaxFileBytes
        // would be exceeded, or when its key is already kept, so the first entry offered for a key
        // always wins.
        if (entry.empty() || kept.size() >= kMaxEntries || total + entry.size() > kMaxFileBytes ||
            keys.count(key))
            return;
        total += entry.size();
        kept.push_back(std::move(entry));
        keys.insert(key);
    };
    for (const Face& f : faces) {
        std::array<const Glyph*, Font::kGlyphCount> glyphs{};
        for (int code = 0; code < Font::kGlyphCount; ++code)
            glyphs[static_cast<size_t>(code)] = f.font->renderedGlyph(static_cast<uint8_t>(code));
        keep(encode(f.key, f.font->description(), f.font->metrics(), glyphs), f.key);
    }
    // What the file holds now, not what this run read at its start: another
    // instance may have written it since.
    const std::vector<uint8_t> current = readFile(path_);
    // keys holds views into faces and into current, both of which outlive the set. The key test
    // comes before decode so that entries about to be dropped are never checksummed; the entries
    // kept are copied byte for byte, not re-encoded.
    for (const Entry& e : entries(current))
        if (!keys.count(e.key) && decode(e))
            keep(std::vector<uint8_t>(e.bytes.begin(), e.bytes.end()), e.key);

    const std::vector<uint8_t> file = assemble(kept);
    // The result is whatever writeCacheFile reports.
    return writeCacheFile(path_, {reinterpret_cast<const char*>(file.data()), file.size()});
}

}  // namespace pm::gfx
