#include "gfx/font_raster.h"

#include <dlfcn.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "gfx/cache_file.h"
#include "gfx/cp437.h"
#include "gfx/glyph_cache.h"

namespace pm::gfx {

namespace {

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

bool isControl(int ch) { return ch < 0x20 || ch == 0x7F; }

// Copies the rendered bitmap of the glyph slot; mono bitmaps become 0/255.
void copyBitmap(const FT_Bitmap& bitmap, Glyph& glyph) {
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height), 0);
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* out = glyph.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph.width);
        for (int x = 0; x < glyph.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const unsigned levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
                out[x] = static_cast<uint8_t>(row[x] * 255u / levels);
            }
        }
    }
}

Glyph renderGlyph(FT_Face face, char32_t code, bool embolden) {
    Glyph glyph;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    FT_Int32 flags = FT_LOAD_TARGET_LIGHT;
    if (!embolden) flags |= FT_LOAD_RENDER;
    if (FT_Load_Glyph(face, index, flags) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (embolden) {
        FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return glyph;
    }
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    copyBitmap(slot->bitmap, glyph);
    return glyph;
}

int ceilPixels(double fontUnits, double scale) {
    return static_cast<int>(std::ceil(fontUnits * scale - 0.01));
}

FontMetrics measure(FT_Face face, int pixelSize, const std::vector<Glyph>& glyphs,
                    const std::vector<bool>& rendered) {
    FontMetrics m;
    const double scale = static_cast<double>(pixelSize) / face->units_per_EM;
    m.ascent = ceilPixels(face->ascender, scale);
    m.descent = ceilPixels(-face->descender, scale);
    const double gap = (face->height - face->ascender + face->descender) * scale;
    m.height = m.ascent + m.descent + std::max(0, static_cast<int>(std::lround(gap)));

    // Average over the lower-case letters, which is what text mostly is made
    // of and what dialog-unit conversion expects.
    int sum = 0;
    for (int ch = 'a'; ch <= 'z'; ++ch) sum += glyphs[static_cast<size_t>(ch)].advance;
    m.avgCharWidth = (sum + 13) / 26;
    // The widest glyph is among those rendered (see FreeTypeLibrary::load).
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (rendered[i]) m.maxCharWidth = std::max(m.maxCharWidth, glyphs[i].advance);
    return m;
}

// The FreeType library, kept alive by every font that may still open a face.
class Library {
public:
    Library() {
        if (FT_Init_FreeType(&handle_) != 0) handle_ = nullptr;
    }
    ~Library() {
        if (handle_) FT_Done_FreeType(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    FT_Library handle() const { return handle_; }

private:
    FT_Library handle_ = nullptr;
};

// The face at the pixel size, Unicode map selected; nullptr when unusable.
FacePtr openFace(FT_Library library, const FontFile& file, int pixelSize) {
    if (!library || file.path.empty()) return nullptr;
    FT_Face raw = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &raw) != 0) return nullptr;
    FacePtr face(raw);
    if (!FT_IS_SCALABLE(face.get()) || FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return nullptr;
    FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE);
    return face;
}

bool needsEmbolden(FT_Face face, bool bold) { return bold && !(face->style_flags & FT_STYLE_FLAG_BOLD); }

// The glyphs of one face at one size, rendered on demand.  A font from the
// glyph cache has no face until a glyph the cache did not hold is asked for.
class FaceGlyphs final : public GlyphSource {
public:
    FaceGlyphs(std::shared_ptr<Library> library, FontFile file, int pixelSize, bool bold, FacePtr face)
        : library_(std::move(library)), file_(std::move(file)), pixelSize_(pixelSize), bold_(bold),
          face_(std::move(face)) {
        if (face_) embolden_ = needsEmbolden(face_.get(), bold_);
    }
    Glyph render(uint8_t cp437) override {
        // Control characters have no picture; they take no room.
        if (isControl(cp437) || !open()) return {};
        return renderGlyph(face_.get(), cp437ToUnicode(cp437), embolden_);
    }
    bool failed() const override { return failed_; }
    // The advance before hinting, in pixels: cheap, and within a pixel of
    // the hinted advance that rendering gives.
    int linearAdvance(uint8_t cp437) const {
        if (isControl(cp437)) return 0;
        FT_Fixed advance = 0;
        const FT_UInt index = FT_Get_Char_Index(face_.get(), cp437ToUnicode(cp437));
        if (FT_Get_Advance(face_.get(), index, FT_LOAD_TARGET_LIGHT, &advance) != 0) return 0;
        return static_cast<int>((advance + 0x8000) >> 16);
    }
    FT_Face face() const { return face_.get(); }

private:
    bool open() {
        if (face_) return true;
        if (failed_) return false;
        face_ = openFace(library_->handle(), file_, pixelSize_);
        failed_ = !face_;
        if (face_) embolden_ = needsEmbolden(face_.get(), bold_);
        return !failed_;
    }

    std::shared_ptr<Library> library_;
    FontFile file_;
    int pixelSize_;
    bool bold_;
    FacePtr face_;
    bool embolden_ = false;
    bool failed_ = false;
};

std::string describe(FT_Face face, const FontFile& file, int pixelSize, bool syntheticBold) {
    std::string text = face->family_name ? face->family_name : file.family;
    if (face->style_name) text += std::string(" ") + face->style_name;
    if (syntheticBold) text += " (emboldened)";
    text += ", " + std::to_string(pixelSize) + " px, " + file.path;
    return text;
}

// How renderGlyph, copyBitmap and measure turn a face into glyphs and
// metrics: change it with them, and every cached glyph is rendered anew.
constexpr std::string_view kRenderRecipe = "light hinting, grey 0-255, slot emboldening, metrics 1";

// FreeType as this process has it: the version, the library file (a
// rebuild of the same version may render differently) and the properties
// it reads from the environment; the code page table, which picks the
// characters.
std::string rasterIdentity(FT_Library library) {
    FT_Int major = 0, minor = 0, patch = 0;
    if (library) FT_Library_Version(library, &major, &minor, &patch);
    std::string id = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    Dl_info info{};
    const auto fn = reinterpret_cast<void*>(&FT_Render_Glyph);
    if (dladdr(fn, &info) != 0 && info.dli_fname)
        id += std::string("|") + info.dli_fname + "|" + fileStamp(info.dli_fname);
    const char* properties = std::getenv("FREETYPE_PROPERTIES");
    id += std::string("|") + (properties ? properties : "");
    uint32_t table = 2166136261u;
    for (int ch = 0; ch < Font::kGlyphCount; ++ch)
        table = (table ^ cp437ToUnicode(static_cast<uint8_t>(ch))) * 16777619u;
    id += "|cp437 " + std::to_string(table) + "|" + std::string(kRenderRecipe);
    return id;
}

}  // namespace

struct FreeTypeLibrary::Impl {
    std::shared_ptr<Library> library = std::make_shared<Library>();
    std::string identity = rasterIdentity(library->handle());
};

FreeTypeLibrary::FreeTypeLibrary() : impl_(std::make_unique<Impl>()) {}

FreeTypeLibrary::~FreeTypeLibrary() = default;

std::unique_ptr<Font> FreeTypeLibrary::load(const FontFile& file, int pixelSize, bool bold) {
    FacePtr face = openFace(impl_->library->handle(), file, pixelSize);
    if (!face) return nullptr;
    const std::string description = describe(face.get(), file, pixelSize, needsEmbolden(face.get(), bold));
    auto source = std::make_unique<FaceGlyphs>(impl_->library, file, pixelSize, bold, std::move(face));

    // Only what the metrics need is rendered now; the rest waits until it
    // is drawn.  The lower-case letters give the average width.  The widest
    // glyph is found without rendering all of them: a hinted advance lies
    // within a pixel of the linear one (and emboldening widens every glyph
    // alike), so the widest is among those whose linear advance is within
    // two pixels of the largest linear advance.
    std::vector<Glyph> glyphs(Font::kGlyphCount);
    std::vector<bool> rendered(Font::kGlyphCount, false);
    auto take = [&](int ch) {
        if (rendered[static_cast<size_t>(ch)]) return;
        glyphs[static_cast<size_t>(ch)] = source->render(static_cast<uint8_t>(ch));
        rendered[static_cast<size_t>(ch)] = true;
    };
    for (int ch = 'a'; ch <= 'z'; ++ch) take(ch);
    std::array<int, Font::kGlyphCount> linear{};
    int widestLinear = 0;
    for (int ch = 0; ch < Font::kGlyphCount; ++ch) {
        linear[static_cast<size_t>(ch)] = source->linearAdvance(static_cast<uint8_t>(ch));
        widestLinear = std::max(widestLinear, linear[static_cast<size_t>(ch)]);
    }
    for (int ch = 0; ch < Font::kGlyphCount; ++ch)
        if (!isControl(ch) && linear[static_cast<size_t>(ch)] >= widestLinear - 2) take(ch);

    const FontMetrics metrics = measure(source->face(), pixelSize, glyphs, rendered);
    return std::make_unique<Font>(description, pixelSize, metrics, std::move(source), std::move(glyphs),
                                  rendered);
}

std::string FreeTypeLibrary::cacheKey(const FontFile& file, int pixelSize, bool bold) const {
    const std::string stamp = fileStamp(file.path);
    if (stamp.empty() || !impl_->library->handle()) return {};
    // NUL between the fields: no path contains one.
    std::string key = file.path;
    for (const std::string& field : {std::to_string(file.index), stamp, std::to_string(pixelSize),
                                     std::string(bold ? "bold" : "regular"), impl_->identity})
        key += '\0' + field;
    return key;
}

std::unique_ptr<Font> FreeTypeLibrary::fromCache(const FontFile& file, int pixelSize, bool bold,
                                                 CachedFace face) {
    auto source = std::make_unique<FaceGlyphs>(impl_->library, file, pixelSize, bold, nullptr);
    return std::make_unique<Font>(std::move(face.description), pixelSize, face.metrics, std::move(source),
                                  std::move(face.glyphs), face.present);
}

std::unique_ptr<Font> makeBlankFont(int pixelSize) {
    FontMetrics m;
    m.ascent = std::max(1, pixelSize * 4 / 5);
    m.descent = std::max(1, pixelSize - m.ascent);
    m.height = m.ascent + m.descent;
    m.avgCharWidth = std::max(1, pixelSize / 2);
    m.maxCharWidth = m.avgCharWidth;
    std::vector<Glyph> glyphs(Font::kGlyphCount);
    for (int ch = 0; ch < Font::kGlyphCount; ++ch)
        if (!isControl(ch)) glyphs[static_cast<size_t>(ch)].advance = m.avgCharWidth;
    return std::make_unique<Font>("blank, " + std::to_string(pixelSize) + " px", pixelSize, m,
                                  std::move(glyphs));
}

}  // namespace pm::gfx
