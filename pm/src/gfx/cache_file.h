// The program's cache files: where they live, and reading and writing them
// whole so that two running copies never see half a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pm::gfx {

// <name> in the program's cache folder (host/host.h); empty when it has none.
std::string cacheFilePath(std::string_view name);

// The file's bytes; empty when it is not a regular file, cannot be read or
// is larger than maxBytes.
std::string readCacheFile(const std::string& path, size_t maxBytes);

// Written aside and renamed over the file, its folder made if need be.
bool writeCacheFile(const std::string& path, std::string_view bytes);

}  // namespace pm::gfx
