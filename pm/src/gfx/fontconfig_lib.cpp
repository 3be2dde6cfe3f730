/*
 * Loads fontconfig at run time with dlopen, binds each function the program uses into a
 * FontconfigLib table, and calls FcInit. fontconfig() does this once, through a function-local
 * static, and every later call returns the same table or the same nullptr. A missing library, any
 * missing symbol or a failed init all give nullptr.
 */
#include "gfx/fontconfig_lib.h"

#include <dlfcn.h>

#include <optional>

namespace pm::gfx {

namespace {

// Returns whether dlsym found the symbol. A miss leaves fn null.
template <typename Fn>
bool bind(void* lib, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(lib, name));
    return fn != nullptr;
}

std::optional<FontconfigLib> open() {
    // RTLD_NOW resolves all of the library's symbols at load. RTLD_LOCAL keeps them from resolving
    // symbols of libraries loaded later.
    void* lib = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return std::nullopt;
    FontconfigLib fc{};
    // The && chain stops at the first missing symbol. The rest stay null from fc{} and the whole
    // table is discarded.
    const bool all = bind(lib, "FcInit", fc.Init) && bind(lib, "FcPatternCreate", fc.PatternCreate) &&
                     bind(lib, "FcPatternDestroy", fc.PatternDestroy) &&
                     bind(lib, "FcPatternAddString", fc.PatternAddString) &&
                     bind(lib, "FcPatternAddInteger", fc.PatternAddInteger) &&
                     bind(lib, "FcPatternAddBool", fc.PatternAddBool) &&
                     bind(lib, "FcPatternGetString", fc.PatternGetString) &&
                     bind(lib, "FcPatternGetInteger", fc.PatternGetInteger) &&
                     bind(lib, "FcConfigSubstitute", fc.ConfigSubstitute) &&
                     bind(lib, "FcDefaultSubstitute", fc.DefaultSubstitute) &&
                     bind(lib, "FcFontMatch", fc.FontMatch) && bind(lib, "FcFontList", fc.FontList) &&
                     bind(lib, "FcFontSetDestroy", fc.FontSetDestroy) &&
                     bind(lib, "FcObjectSetBuild", fc.ObjectSetBuild) &&
                     bind(lib, "FcObjectSetDestroy", fc.ObjectSetDestroy);
    // The library stays loaded: its configuration lives until the process ends.
    if (!all || fc.Init() != FcTrue) return std::nullopt;
    return fc;
}

}  // namespace

const FontconfigLib* fontconfig() {
    // The static is initialised once, thread-safely, so a failed open is not retried.
    static const std::optional<FontconfigLib> lib = open();
    return lib ? &*lib : nullptr;
}

}  // namespace pm::gfx
