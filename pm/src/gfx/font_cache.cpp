/*
 * Maps PM face names and point sizes to fonts, made once and kept for the life of the process.
 * get() normalises a request into a key and remembers its answer in byRequest. Impl::load resolves
 * the face to a file, through the file cache or else fontconfig, and shares one Font per file,
 * index, pixel size and weight. It seeds new fonts from the on-disk glyph cache and falls back to
 * sans-serif and then to a blank font. A single mutex guards all of it, and kept records what
 * saveGlyphs() writes back.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "gfx/font_file_cache.h"
#include "gfx/font_match.h"
#include "gfx/font_raster.h"
#include "gfx/glyph_cache.h"

namespace pm::gfx {

namespace {

constexpr int kMaxPointSize = 200;

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool endsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && lowered(s.substr(s.size() - suffix.size())) == lowered(suffix);
}

}  // namespace

struct FontCache::Impl {
    std::mutex mutex;
    FreeTypeLibrary freetype;
    // Different names or point sizes that resolve to the same file and pixel size share one entry
    // here.
    std::map<std::string, std::unique_ptr<Font>> loaded;   // by file, index, size, weight
    std::map<std::string, const Font*> byRequest;          // by face name, points, weight
    std::set<const Font*> blanks;                          // stand-ins where no face loaded
    FontFileCache files{FontFileCache::defaultPath()};
    GlyphCache glyphs{GlyphCache::defaultPath()};
    // The fonts that go into the glyph cache, and how many glyphs each had
    // when the cache last saw them.
    struct Kept {
        std::string key;
        const Font* font;
        int saved;
    };
    std::vector<Kept> kept;

    // fontconfig only when the cache of earlier runs has no valid answer.
    FontFile resolve(std::string_view faceName, bool bold) {
        if (auto known = files.find(faceName, bold)) return *known;
        FontFile file = resolveFontFile(faceName, bold);
        files.store(faceName, bold, file);
        return file;
    }

    const Font& load(std::string_view faceName, int pixelSize, bool bold) {
        const FontFile file = resolve(faceName, bold);
        // For example, "/f.ttf|0|13|r" for face index 0 at 13 px, regular.
        const std::string key = file.path + '|' + std::to_string(file.index) + '|' +
                                std::to_string(pixelSize) + (bold ? "|b" : "|r");
        // A failed load leaves this slot null, so a later request for the same key tries again.
        auto& slot = loaded[key];
        if (!slot) {
            const std::string cacheKey = freetype.cacheKey(file, pixelSize, bold);
            std::optional<CachedFace> hit;
            // An empty cache key means this font is neither looked up in the glyph cache nor added
            // to kept.
            if (!cacheKey.empty()) hit = glyphs.find(cacheKey);
            // Rendered anew (and so written back right) when the cached
            // metrics make no sense for the size.
            if (hit && !plausibleMetrics(hit->metrics, pixelSize)) hit.reset();
            slot = hit ? freetype.fromCache(file, pixelSize, bold, std::move(*hit))
                       : freetype.load(file, pixelSize, bold);
            if (slot && !cacheKey.empty())
                kept.push_back(Kept{cacheKey, slot.get(), hit ? slot->renderedCount() : 0});
        }
        // The recursion stops here because "sans-serif" never asks again, and ends in a blank
        // font.
        if (!slot && faceName != "sans-serif") return load("sans-serif", pixelSize, bold);
        if (!slot) {
            slot = makeBlankFont(pixelSize);
            // This is recorded so missingFontsMessage() can tell a blank system font from a real
            // one.
            blanks.insert(slot.get());
        }
        return *slot;
    }
};

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache() : impl_(std::make_unique<Impl>()) {}
FontCache::~FontCache() = default;

const Font& FontCache::get(std::string_view faceName, int pointSize, bool bold) {
    // Out-of-range sizes are clamped (0 becomes 1, 500 becomes 200), and the name is lower-cased
    // so that "Helv" and "HELV" share one entry; load() still gets the name as given.
    pointSize = std::clamp(pointSize, 1, kMaxPointSize);
    const std::string key = lowered(faceName) + '|' + std::to_string(pointSize) + (bold ? "|b" : "|r");
    std::lock_guard lock(impl_->mutex);
    const Font*& font = impl_->byRequest[key];
    if (!font) font = &impl_->load(faceName, pointsToPixels(pointSize), bold);
    return *font;
}

const Font* FontCache::fromPresParam(std::string_view value) {
    while (!value.empty() && value.back() == '\0') value.remove_suffix(1);
    const size_t dot = value.find('.');
    if (dot == std::string_view::npos || dot == 0) return nullptr;

    int points = 0;
    const char* first = value.data();
    const char* last = value.data() + dot;
    // from_chars takes no leading blank or sign, so " 8.Helv" is refused.
    const auto [end, error] = std::from_chars(first, last, points);
    if (error != std::errc() || end != last || points < 1 || points > kMaxPointSize) return nullptr;

    std::string_view name = trimmed(value.substr(dot + 1));
    bool bold = false;
    // For example, "9.Helv Bold" gives 9 points, face "Helv", bold; a bare "Bold" stays a face
    // name.
    if (endsWithIgnoreCase(name, " Bold")) {
        bold = true;
        name = trimmed(name.substr(0, name.size() - 5));
    }
    if (name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
    return &get(name, points, bold);
}

std::string FontCache::missingFontsMessage() {
    // systemFont() takes the mutex itself, so it must be called before the lock below; std::mutex
    // is not recursive.
    const Font& font = systemFont();
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->blanks.count(&font)) return {};
    }
    std::string families;
    // Lists the aliases of both faces, each family once.
    for (const char* face : {"System Proportional", "Helv"})
        for (const std::string& family : fontAliasChain(face))
            if (families.find(family) == std::string::npos) families += (families.empty() ? "" : ", ") + family;
    return "no usable font: none of " + families +
           " could be loaded; install the Debian packages fonts-dejavu-core and fonts-liberation";
}

void FontCache::saveGlyphs() {
    std::lock_guard lock(impl_->mutex);
    bool changed = false;
    // Returns early when no kept font has rendered anything new.
    for (const Impl::Kept& k : impl_->kept) changed |= k.font->renderedCount() != k.saved;
    if (!changed) return;
    std::vector<GlyphCache::Face> faces;
    for (Impl::Kept& k : impl_->kept) {
        // Counts are brought up to date even for fonts left out as not keepable, so they do not
        // trigger another save.
        k.saved = k.font->renderedCount();
        if (k.font->keepable()) faces.push_back({k.key, k.font});
    }
    // A cache that cannot be written is not tried again until there is
    // something new to keep.
    impl_->glyphs.save(faces);
}

// This goes through get(), so it shares the memo of any other "System Proportional" 10 pt request.
const Font& FontCache::systemFont() { return get("System Proportional", 10); }

const Font& FontCache::titleFont() { return get("System Proportional", 10, true); }

}  // namespace pm::gfx
