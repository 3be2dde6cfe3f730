// fontconfig, opened on first use.  Font files resolved in earlier runs are
// cached (font_file_cache.h), so most starts never need it; loading it only
// then keeps it and its XML parser out of the process.
#pragma once

#include <fontconfig/fontconfig.h>

namespace pm::gfx {

struct FontconfigLib {
    decltype(&::FcInit) Init;
    decltype(&::FcPatternCreate) PatternCreate;
    decltype(&::FcPatternDestroy) PatternDestroy;
    decltype(&::FcPatternAddString) PatternAddString;
    decltype(&::FcPatternAddInteger) PatternAddInteger;
    decltype(&::FcPatternAddBool) PatternAddBool;
    decltype(&::FcPatternGetString) PatternGetString;
    decltype(&::FcPatternGetInteger) PatternGetInteger;
    decltype(&::FcConfigSubstitute) ConfigSubstitute;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute;
    decltype(&::FcFontMatch) FontMatch;
    decltype(&::FcFontList) FontList;
    decltype(&::FcFontSetDestroy) FontSetDestroy;
    decltype(&::FcObjectSetBuild) ObjectSetBuild;
    decltype(&::FcObjectSetDestroy) ObjectSetDestroy;
};

// The library, initialised; nullptr when it is not installed or will not
// initialise.  Loaded once and kept for the life of the process.
const FontconfigLib* fontconfig();

}  // namespace pm::gfx
