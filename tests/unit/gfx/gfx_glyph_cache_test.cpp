// The on-disk cache of font metrics and rendered glyphs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/font_match.h"
#include "gfx/font_raster.h"
#include "gfx/glyph_cache.h"
#include "gfx/painter.h"

namespace pm::gfx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Gives each test its own scratch directory, named by process id and test name so other processes
// and the other tests here use different cache files. Anything left under that name by an earlier
// run is removed first, and the destructor deletes the directory with its contents.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("telvane-glyph-cache-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Reads the whole file as raw bytes; the istreambuf iterator copies each byte untouched, zeros and
// newlines included.
Bytes readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's contents with exactly these bytes, truncating any longer old file, so each
// damaged variant fully replaces the cache file.
void writeBytes(const fs::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a first paint draws, and then every code page 437 character.
const std::string kStartText = "Episodes  Exit  Help  Season 2: \"The Quiet Relay\"";
// Every code from 0 up to Font::kGlyphCount - 1, including the NUL at 0, which std::string holds
// like any other char; drawing this makes the font produce every glyph it has.
std::string everyCharacter() {
    std::string all;
    for (int ch = 0; ch < Font::kGlyphCount; ++ch) all += static_cast<char>(ch);
    return all;
}

// The text drawn in rows of 32 characters, as the painter blends it.
std::vector<Color> picture(const Font& font, const std::string& text) {
    // Rounds the row count up: the 49-character start text needs (49 + 31) / 32 = 2 rows, the
    // second holding the last 17 characters.
    const int rows = static_cast<int>((text.size() + 31) / 32);
    // Each row advances by the font height plus two pixels.
    const int lineHeight = font.metrics().height + 2;
    // Room for 32 of the widest glyphs plus 8 pixels, leaving 2 on the left before the text
    // starts.
    Framebuffer fb(32 * font.metrics().maxCharWidth + 8, rows * lineHeight + 4);
    // A fixed grey background, so anti-aliased edges blend against the same colour in every run
    // and the pixel vectors can be compared exactly.
    std::fill_n(fb.pixels(), static_cast<size_t>(fb.width()) * static_cast<size_t>(fb.height()),
                rgb(0xC0, 0xC0, 0xC0));
    // Clip to the whole framebuffer with the origin at its corner, so local and device coordinates
    // agree.
    Painter p(fb, {0, 0}, Region(fb.bounds()));
    // Each row's baseline is its top (2 + row * lineHeight) plus the ascent; substr near the end
    // yields the shorter last row.
    for (int row = 0; row < rows; ++row)
        p.drawText(2, 2 + row * lineHeight + font.metrics().ascent,
                   std::string_view(text).substr(static_cast<size_t>(row) * 32, 32), font,
                   rgb(0x10, 0x20, 0x80));
    // Copies the pixels out as one block, relying on the framebuffer storing them contiguously
    // with stride equal to width.
    return {fb.pixels(), fb.pixels() + static_cast<size_t>(fb.width()) * static_cast<size_t>(fb.height())};
}

// One font as a program asks for it: face name, pixel size and whether bold was requested.
struct Request {
    const char* face;
    int pixelSize;
    bool bold;
};

// Five requests: a regular face, a real bold face, a synthetic bold, a serif and a monospace. The
// first run renders and caches them. A second run must then draw the same pixels from the cache
// without rendering again.
TEST(GfxGlyphCache, AWarmCacheDrawsTheSamePixelsWithoutRendering) {
    // Regular, a real bold face, a synthetic bold, serif, monospace.
    const Request requests[] = {{"System Proportional", 13, false}, {"Helv", 12, true},
                                {"System Proportional", 13, true},  {"Tms Rmn", 16, false},
                                {"Courier", 11, false}};
    TempDir dir;
    const std::string cachePath = (dir.path / "glyphs").string();
    // Pictures of the first run, indexed like requests; the warm run must reproduce them bit for
    // bit.
    std::vector<std::vector<Color>> coldStart, coldAll;
    std::vector<std::string> descriptions;
    std::vector<FontMetrics> metrics;
    {
        // The first run lives in this block, so its library and fonts are destroyed before the
        // warm run and nothing held in memory can be reused.
        FreeTypeLibrary freetype;
        std::vector<std::unique_ptr<Font>> fonts;
        std::vector<GlyphCache::Face> faces;
        for (const Request& r : requests) {
            // An empty path means the face could not be resolved; the assertion message names the
            // face.
            const FontFile file = resolveFontFile(r.face, r.bold);
            ASSERT_FALSE(file.path.empty()) << r.face;
            fonts.push_back(freetype.load(file, r.pixelSize, r.bold));
            ASSERT_TRUE(fonts.back()) << r.face;
            coldStart.push_back(picture(*fonts.back(), kStartText));
            descriptions.push_back(fonts.back()->description());
            metrics.push_back(fonts.back()->metrics());
            // Keyed by the library's cacheKey for this file, size and boldness; Face only points
            // at the font, so fonts must outlive the save below.
            faces.push_back({freetype.cacheKey(file, r.pixelSize, r.bold), fonts.back().get()});
        }
        // The cache holds what the run rendered: the start text, not the rest.
        ASSERT_TRUE(GlyphCache(cachePath).save(faces));
        // Painted after the save, so the glyphs this adds never reach the cache file and must be
        // rendered in the warm run.
        for (const auto& font : fonts) coldAll.push_back(picture(*font, everyCharacter()));
    }

    // A fresh library, as a new process would have.
    FreeTypeLibrary freetype;  // a later start
    GlyphCache cache(cachePath);
    for (size_t i = 0; i < std::size(requests); ++i) {
        const Request& r = requests[i];
        const FontFile file = resolveFontFile(r.face, r.bold);
        // The key is recomputed from the same request, not carried over from the first run.
        auto hit = cache.find(freetype.cacheKey(file, r.pixelSize, r.bold));
        ASSERT_TRUE(hit) << r.face;
        // Builds the font from the cached entry instead of rendering it; the entry is moved in.
        auto font = freetype.fromCache(file, r.pixelSize, r.bold, std::move(*hit));
        EXPECT_EQ(font->description(), descriptions[i]);
        const FontMetrics& m = font->metrics();
        // Compares all five metrics as one vector so a failure prints every value.
        EXPECT_EQ(std::vector<int>({m.ascent, m.descent, m.height, m.avgCharWidth, m.maxCharWidth}),
                  std::vector<int>({metrics[i].ascent, metrics[i].descent, metrics[i].height,
                                    metrics[i].avgCharWidth, metrics[i].maxCharWidth}))
            << descriptions[i];
        // The count must not move while the start text is drawn: every glyph it needs came from
        // the cache.
        const int held = font->renderedCount();
        EXPECT_TRUE(picture(*font, kStartText) == coldStart[i]) << descriptions[i];
        EXPECT_EQ(font->renderedCount(), held) << "a cached glyph was rendered again: " << descriptions[i];
        // Glyphs the cache did not hold open the face and come out the same.
        EXPECT_TRUE(picture(*font, everyCharacter()) == coldAll[i]) << descriptions[i];
        // After every character has been drawn the font holds all glyphs, cached or newly
        // rendered, so the count reaches kGlyphCount.
        EXPECT_EQ(font->renderedCount(), Font::kGlyphCount);
        EXPECT_TRUE(font->keepable());
    }
}

// A cache file with one face, its key and the face as loaded.
struct Sample {
    // Members initialise in declaration order: dir must exist before cachePath is built, and
    // freetype and file before key and font.
    TempDir dir;
    fs::path cachePath = dir.path / "glyphs";
    FreeTypeLibrary freetype;
    FontFile file = resolveFontFile("Helv", false);
    std::string key = freetype.cacheKey(file, 11, false);
    std::unique_ptr<Font> font = freetype.load(file, 11, false);
    // The undamaged cache file as written; each case copies and damages it.
    Bytes bytes;
    Sample() {
        const GlyphCache::Face face{key, font.get()};
        // Writes a one-face cache; the result is not checked here, but the test asserts the
        // undamaged file is found.
        GlyphCache(cachePath.string()).save(std::span(&face, 1));
        bytes = readBytes(cachePath);
    }
};

TEST(GfxGlyphCache, DamagedTruncatedOrForeignFilesAreIgnoredAndRebuilt) {
    // A kind of damage and the function that applies it to a copy of the good file.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // The offsets follow the layout the labels name: a 16-byte header with the version at byte 8
    // and the entry count at bytes 12 and 13. The first entry follows, and its 4-byte
    // little-endian length comes before its checksum, as in the entry builder of the next test.
    // Byte 16 + 2 is the length's third byte, so 0x7F there makes it at least 0x7F0000 = 8323072
    // bytes.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header only", [](Bytes& b) { b.resize(16); }},
        {"cut in the middle", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"last byte missing", [](Bytes& b) { b.pop_back(); }},
        {"one bit of a glyph flipped", [](Bytes& b) { b[b.size() - 40] ^= 0x01; }},
        {"the checksum changed", [](Bytes& b) { b[16 + 4] ^= 0x01; }},
        {"another format version", [](Bytes& b) { b[8] = 99; }},
        {"foreign file",
         [](Bytes& b) {
             // A short text file in another format, not a cache file at all.
             const std::string_view text = "telvane font files 1\nstamp\t-\n";
             b.assign(text.begin(), text.end());
         }},
        {"entry count beyond the bound", [](Bytes& b) { b[12] = 0xFF; b[13] = 0xFF; }},
        {"entry longer than the file", [](Bytes& b) { b[16 + 2] = 0x7F; }},
        {"larger than any cache", [](Bytes& b) { b.resize(GlyphCache::kMaxFileBytes + 1, 0); }},
    };
    Sample sample;
    // A missing font file gives an empty key, as the changed-file test shows; this keeps the cases
    // from running without a real one.
    ASSERT_FALSE(sample.key.empty());
    // The good file must be found, so a miss in a case below comes from the damage alone.
    ASSERT_TRUE(GlyphCache(sample.cachePath.string()).find(sample.key)) << "the undamaged file";
    for (const Case& c : cases) {
        Bytes damaged = sample.bytes;
        c.damage(damaged);
        writeBytes(sample.cachePath, damaged);
        // This object is built from the damaged file, and the same object saves below.
        GlyphCache cache(sample.cachePath.string());
        EXPECT_FALSE(cache.find(sample.key)) << c.what;
        // The next save writes a whole file again.
        const GlyphCache::Face face{sample.key, sample.font.get()};
        ASSERT_TRUE(cache.save(std::span(&face, 1))) << c.what;
        // A fresh cache reads the rewritten file and finds the face with its description intact.
        auto again = GlyphCache(sample.cachePath.string()).find(sample.key);
        ASSERT_TRUE(again) << c.what;
        EXPECT_EQ(again->description, sample.font->description()) << c.what;
    }
}

// Entries whose checksum would pass but whose contents do not fit: the
// decoder must stop at its bounds (the fuzz target goes further).
TEST(GfxGlyphCache, EntriesOutOfBoundsAreRefusedEvenWithAValidChecksum) {
    // Appends v as n little-endian bytes, low byte first.
    auto put = [](Bytes& b, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // One glyph: code, left, top, advance, width, height, then its coverage.
    auto entry = [&](int descriptionLength, int32_t ascent, int glyphCount, std::vector<int> codes, int width,
                     int height, size_t coverage) {
        // Entry layout in order: a 4-byte length of what follows, an 8-byte checksum left zero, a
        // 2-byte key length and the key k, and a 2-byte description length with its bytes. Then
        // come five 32-bit metrics starting with ascent, a 2-byte glyph count, and each glyph.
        Bytes b;
        put(b, 0, 4);
        put(b, 0, 8);
        put(b, 1, 2);
        b.push_back('k');
        put(b, static_cast<uint64_t>(descriptionLength), 2);
        // At most 8 bytes are written whatever length is declared, so a declared 900 or 60000 runs
        // past the entry's end.
        b.insert(b.end(), std::min(descriptionLength, 8), 'd');
        for (int32_t v : {ascent, 3, 15, 6, 12}) put(b, static_cast<uint32_t>(v), 4);
        put(b, static_cast<uint64_t>(glyphCount), 2);
        for (int code : codes) {
            b.push_back(static_cast<uint8_t>(code));
            // Fixed values 0, 9 and 7 for the first three glyph fields of every glyph.
            for (int v : {0, 9, 7}) put(b, static_cast<uint16_t>(v), 2);
            put(b, static_cast<uint64_t>(width), 2);
            put(b, static_cast<uint64_t>(height), 2);
            // Coverage is written in the given amount, not width * height, so a case can supply
            // too few or too many bytes: 40 x 40 needs 1600 but gets 10, and 1 x 1 needs 1 but
            // gets 2.
            b.insert(b.end(), coverage, 0x80);
        }
        // The length excludes its own four bytes and is patched in once the size is known.
        const uint64_t length = b.size() - 4;
        for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool decodes;
    };
    // Only the first two cases have matching coverage: 3 x 2 = 6 bytes per glyph, and the 0 x 0
    // space glyph has none. Glyph counts may disagree with the codes given: 300 exceeds
    // kGlyphCount, and 3 declares one glyph more than is written. Codes must rise strictly.
    const Case cases[] = {
        {"well formed", entry(8, 12, 2, {'a', 'b'}, 3, 2, 6), true},
        {"empty glyphs", entry(8, 12, 1, {' '}, 0, 0, 0), true},
        {"description past the end", entry(900, 12, 0, {}, 0, 0, 0), false},
        {"description longer than any", entry(60000, 12, 0, {}, 0, 0, 0), false},
        {"metric out of range", entry(8, 1 << 30, 0, {}, 0, 0, 0), false},
        {"more glyphs than characters", entry(8, 12, 300, {'a'}, 1, 1, 1), false},
        {"glyph count past the end", entry(8, 12, 3, {'a', 'b'}, 1, 1, 1), false},
        {"codes not rising", entry(8, 12, 2, {'b', 'a'}, 1, 1, 1), false},
        {"the same code twice", entry(8, 12, 2, {'a', 'a'}, 1, 1, 1), false},
        {"coverage past the end", entry(8, 12, 1, {'a'}, 40, 40, 10), false},
        {"a glyph larger than any", entry(8, 12, 1, {'a'}, 65535, 65535, 0), false},
        {"bytes left over", entry(8, 12, 1, {'a'}, 1, 1, 2), false},
    };
    for (const Case& c : cases) {
        // entries returns the one entry in every case, so refusal happens in decode, not in
        // splitting the file.
        Bytes file = GlyphCache::assemble(std::span(&c.bytes, 1));
        const auto entries = GlyphCache::entries(file);
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].key, "k") << c.what;
        // With false the checksum is not checked, so the result rests on the bounds checks alone.
        const auto face = GlyphCache::decode(entries[0], false);
        EXPECT_EQ(face.has_value(), c.decodes) << c.what;
        EXPECT_FALSE(GlyphCache::decode(entries[0], true)) << c.what << ": the checksum field is 0";
        if (face) {
            // A decoded face has a slot for every character even when the entry listed one or two
            // glyphs, and each glyph's coverage is exactly width * height bytes.
            EXPECT_EQ(face->glyphs.size(), static_cast<size_t>(Font::kGlyphCount));
            for (const Glyph& g : face->glyphs)
                EXPECT_EQ(g.coverage.size(), static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        }
    }
}

TEST(GfxGlyphCache, AChangedFontFileIsRenderedAgain) {
    TempDir dir;
    const FontFile original = resolveFontFile("Helv", false);
    // Works on a copy in the scratch directory so its time and length can be changed without
    // touching the resolved font.
    FontFile copy = original;
    copy.path = (dir.path / "Face.ttf").string();
    fs::copy_file(original.path, copy.path);
    const std::string cachePath = (dir.path / "glyphs").string();
    FreeTypeLibrary freetype;
    const std::string key = freetype.cacheKey(copy, 11, false);
    {
        // The font is destroyed at the block's end, after the save has used it.
        auto font = freetype.load(copy, 11, false);
        const GlyphCache::Face face{key, font.get()};
        ASSERT_TRUE(GlyphCache(cachePath).save(std::span(&face, 1)));
    }
    ASSERT_TRUE(GlyphCache(cachePath).find(key));

    // Another modification time (the same bytes, as a reinstalled package
    // leaves them) or another length: another key, so the old glyphs are
    // not used; the face is loaded and cached anew.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    // times[0] with UTIME_OMIT leaves the access time alone; times[1] sets the modification time
    // to a fixed value unlike the fresh copy's.
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.path.c_str(), times, 0), 0);
    const std::string touched = freetype.cacheKey(copy, 11, false);
    EXPECT_NE(touched, key);
    // Nothing is stored under the new key yet.
    EXPECT_FALSE(GlyphCache(cachePath).find(touched));
    {
        auto font = freetype.load(copy, 11, false);
        const GlyphCache::Face face{touched, font.get()};
        ASSERT_TRUE(GlyphCache(cachePath).save(std::span(&face, 1)));
    }
    EXPECT_TRUE(GlyphCache(cachePath).find(touched));

    // Appending one byte changes the file's length, and the write also updates its modification
    // time.
    std::ofstream(copy.path, std::ios::app) << '\0';
    EXPECT_NE(freetype.cacheKey(copy, 11, false), touched);
    fs::remove(copy.path);
    // Once the file is gone, cacheKey returns an empty string instead of a key.
    EXPECT_EQ(freetype.cacheKey(copy, 11, false), "") << "a missing file is not cached";

    // The request itself is part of the key.
    EXPECT_NE(freetype.cacheKey(original, 11, false), freetype.cacheKey(original, 12, false));
    EXPECT_NE(freetype.cacheKey(original, 11, false), freetype.cacheKey(original, 11, true));
    FontFile otherFace = original;
    // index picks another face within the same file, and that too changes the key.
    otherFace.index = 1;
    EXPECT_NE(freetype.cacheKey(original, 11, false), freetype.cacheKey(otherFace, 11, false));
}

TEST(GfxGlyphCache, KeepsThisRunsFacesAndOthersWithinItsBounds) {
    TempDir dir;
    const std::string cachePath = (dir.path / "glyphs").string();
    const FontFile file = resolveFontFile("Helv", false);
    FreeTypeLibrary freetype;
    // Loads the face at a size and keeps the font in fonts, since the returned Face holds only a
    // raw pointer. When the vector grows, its unique_ptrs move but the fonts stay where they are.
    auto faceOf = [&](int pixelSize, std::vector<std::unique_ptr<Font>>& fonts) {
        fonts.push_back(freetype.load(file, pixelSize, false));
        return GlyphCache::Face{freetype.cacheKey(file, pixelSize, false), fonts.back().get()};
    };
    std::vector<std::unique_ptr<Font>> fonts;

    // Two programs that read the cache before either wrote it: the second
    // write keeps the first one's face.
    GlyphCache first(cachePath), second(cachePath);
    // Both objects have read the file before it exists, so neither loaded anything.
    EXPECT_FALSE(first.find(freetype.cacheKey(file, 10, false)));
    EXPECT_FALSE(second.find(freetype.cacheKey(file, 20, false)));
    const GlyphCache::Face ten = faceOf(10, fonts), twenty = faceOf(20, fonts);
    ASSERT_TRUE(first.save(std::span(&ten, 1)));
    // second saves after first, and the file must then hold both faces: save merges with what is
    // on disk now, not only with what this object read.
    ASSERT_TRUE(second.save(std::span(&twenty, 1)));
    EXPECT_TRUE(GlyphCache(cachePath).find(ten.key));
    EXPECT_TRUE(GlyphCache(cachePath).find(twenty.key));

    // A program asking for ever new sizes: the file stays bounded, the
    // faces of the latest run come first and those of old runs age out.
    for (int size = 4; size < 4 + 80; size += 8) {
        // Ten runs of eight new sizes each, 4 to 83 in all. The first run includes size 10, so
        // ten's face is saved again there and must later age out.
        std::vector<GlyphCache::Face> run;
        for (int s = size; s < size + 8; ++s) run.push_back(faceOf(s, fonts));
        ASSERT_TRUE(GlyphCache(cachePath).save(run));
        const Bytes bytes = readBytes(cachePath);
        // Checked after every run: neither the byte bound nor the entry bound is exceeded.
        EXPECT_LE(bytes.size(), GlyphCache::kMaxFileBytes);
        const auto entries = GlyphCache::entries(bytes);
        EXPECT_LE(entries.size(), GlyphCache::kMaxEntries);
        ASSERT_GE(entries.size(), run.size());
        // The run's faces lead the file, in the order given.
        for (size_t i = 0; i < run.size(); ++i) EXPECT_EQ(entries[i].key, run[i].key);
    }
    // The nine later runs add 72 newer faces, and these have pushed size 10 out.
    EXPECT_FALSE(GlyphCache(cachePath).find(ten.key));

    // No path, no file.
    GlyphCache none("");
    // An empty path disables the cache: nothing is found and saving reports failure.
    EXPECT_FALSE(none.find(ten.key));
    EXPECT_FALSE(none.save(std::span(&ten, 1)));
}

}  // namespace
}  // namespace pm::gfx
