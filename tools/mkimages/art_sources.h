// Table of the art files compiled into the generator (see CMakeLists.txt).
#pragma once

#include <cstddef>

namespace telvane::mkimages {

struct ArtSource {
    const char* fileName;
    const char* text;
};

extern const ArtSource kArtSources[];
extern const size_t kArtSourceCount;

}  // namespace telvane::mkimages
