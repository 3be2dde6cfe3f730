/*
 * Resolves a PM face name to a font file. fontAliasChain turns the name into families, most
 * specific first, and resolveFontFile asks fontconfig for each in turn through matchFamily. If
 * none is found it falls back to a fixed list of font paths, and last to any scalable font that
 * fontconfig lists. Every fontconfig call goes through fc(), which dereferences fontconfig(), so
 * resolveFontFile only reaches those helpers after seeing the library loaded. Patterns, font sets
 * and object sets sit in unique_ptrs whose deleters call back into that same loaded library.
 */
#include "gfx/font_match.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include "gfx/fontconfig_lib.h"

namespace pm::gfx {

namespace {

// Only reached once fontconfig() has loaded the library.
const FontconfigLib& fc() { return *fontconfig(); }

struct PatternDeleter {
    void operator()(FcPattern* p) const { fc().PatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
    void operator()(FcFontSet* s) const { fc().FontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { fc().ObjectSetDestroy(s); }
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char is needed because std::tolower is undefined for
               // negative char values, such as bytes of UTF-8 names.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// fontconfig answers these three names with its configured default. matchFamily therefore accepts
// whatever family comes back for them.
bool isGeneric(std::string_view family) {
    return equalsIgnoreCase(family, "sans-serif") || equalsIgnoreCase(family, "serif") ||
           equalsIgnoreCase(family, "monospace");
}

struct Alias {
    std::string_view name;
    std::array<std::string_view, 4> chain;  // after the name itself; empty entries end it
};

// PM's bitmap faces have no counterpart here; these are the nearest
// scalable families.
constexpr std::array<Alias, 8> kAliases = {{
    {"System Proportional", {"DejaVu Sans", "sans-serif"}},
    {"Helv", {"Helvetica", "Liberation Sans", "sans-serif"}},
    {"Helvetica", {"Liberation Sans", "sans-serif"}},
    {"Tms Rmn", {"Times New Roman", "Liberation Serif", "serif"}},
    {"Times New Roman", {"Liberation Serif", "serif"}},
    {"Courier", {"Courier New", "Liberation Mono", "monospace"}},
    {"Courier New", {"Liberation Mono", "monospace"}},
    {"System Monospaced", {"DejaVu Sans Mono", "monospace"}},
}};

// Only FC_FILE is required. A missing index leaves 0, and a missing weight counts as regular. A
// weight at or above demibold, so semibold too, is reported as a bold face.
std::optional<FontFile> fileFromPattern(FcPattern* match) {
    FcChar8* file = nullptr;
    if (fc().PatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return std::nullopt;
    FontFile out;
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (fc().PatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcChar8* family = nullptr;
    if (fc().PatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
        out.family = reinterpret_cast<const char*>(family);
    int weight = FC_WEIGHT_REGULAR;
    if (fc().PatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
        out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    return out;
}

// A pattern can carry several family values. The index rises until PatternGetString stops
// answering FcResultMatch.
bool hasFamily(FcPattern* match, std::string_view family) {
    FcChar8* value = nullptr;
    for (int i = 0; fc().PatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (value != nullptr && equalsIgnoreCase(reinterpret_cast<const char*>(value), family))
            return true;
    }
    return false;
}

// fontconfig always answers with something, so a specific family only
// counts when the answer really is that family.
std::optional<FontFile> matchFamily(const std::string& family, bool bold) {
    PatternPtr pattern(fc().PatternCreate());
    if (!pattern) return std::nullopt;
    fc().PatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc().PatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc().PatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    fc().PatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    fc().PatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The configuration substitution comes first and the defaults second, as FontMatch expects a
    // substituted pattern. nullptr selects the current configuration.
    fc().ConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    fc().DefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(fc().FontMatch(nullptr, pattern.get(), &result));
    if (!match) return std::nullopt;
    if (!isGeneric(family) && !hasFamily(match.get(), family)) return std::nullopt;
    auto file = fileFromPattern(match.get());
    // The requested spelling replaces the matched family value, which may be another name of the
    // same face that hasHasFamily accepted further down the list.
    if (file && !isGeneric(family)) file->family = family;
    return file;
}

// Lists only the four fields fileFromPattern reads. It returns the first font whose family
// contains "Sans" (case-sensitive), otherwise the first with a file, and nullopt when none has
// one.
std::optional<FontFile> anyScalableFont() {
    PatternPtr pattern(fc().PatternCreate());
    if (!pattern) return std::nullopt;
    fc().PatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        fc().ObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, nullptr));
    if (!objects) return std::nullopt;
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
        fc().FontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) return std::nullopt;
    std::optional<FontFile> any;
    for (int i = 0; i < fonts->nfont; ++i) {
        auto file = fileFromPattern(fonts->fonts[i]);
        if (!file) continue;
        if (file->family.find("Sans") != std::string::npos) return file;
        if (!any) any = file;
    }
    return any;
}

}  // namespace

// Example: "helv" matches "Helv" and gives {"Helv", "Helvetica", "Liberation Sans", "sans-serif"},
// spelled as in the table. An unknown "Arial" gives {"Arial", "sans-serif"}.
std::vector<std::string> fontAliasChain(std::string_view faceName) {
    for (const Alias& alias : kAliases) {
        if (!equalsIgnoreCase(alias.name, faceName)) continue;
        std::vector<std::string> chain{std::string(alias.name)};
        for (std::string_view next : alias.chain)
            if (!next.empty()) chain.emplace_back(next);
        return chain;
    }
    std::vector<std::string> chain;
    if (!faceName.empty()) chain.emplace_back(faceName);
    // "serif" alone gives {"serif"} with nothing appended. An empty name gives {"sans-serif"}, so
    // the chain is never empty.
    if (chain.empty() || !isGeneric(faceName)) chain.emplace_back("sans-serif");
    return chain;
}

FontFile resolveFontFile(std::string_view faceName, bool bold) {
    // The first call to fontconfig() loads and initialises the library.
    const bool initialised = fontconfig() != nullptr;
    if (initialised) {
        for (const std::string& family : fontAliasChain(faceName))
            if (auto file = matchFamily(family, bold)) return *file;
    }
    // No family of the chain was found: try the files we know are installed.
    struct Known {
        std::string_view path, family;
        bool bold;
    };
    static constexpr std::array<Known, 4> kKnownFiles = {{
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVu Sans", true},
        {"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", "Liberation Sans", true},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", false},
        {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", "Liberation Sans", false},
    }};
    // A bold request tries the bold files first and then the regular ones. A regular request skips
    // the bold entries, so it never gets a bold face.
    for (const Known& known : kKnownFiles) {
        if (known.bold && !bold) continue;
        std::error_code ec;
        // The error_code overload makes an unreadable path count as absent instead of throwing.
        if (std::filesystem::exists(known.path, ec))
            return {std::string(known.path), 0, std::string(known.family), known.bold};
    }
    if (initialised)
        if (auto file = anyScalableFont()) return *file;
    // A FontFile with an empty path means nothing usable was found.
    return {};
}

}  // namespace pm::gfx
