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
// is larger than maxBytes.  Never waits: a FIFO or a device put at the
// cache's name is refused before anything is read.
std::string readCacheFile(const std::string& path, size_t maxBytes);

// Written to a temporary file of a name no one can foresee, made only if
// nothing is there (no link followed), then renamed over the file; the
// folders on the way are made if need be, readable by the user alone.
bool writeCacheFile(const std::string& path, std::string_view bytes);

// What identifies the contents of a file without reading it: size, inode,
// modification and change times (a file replaced by another of the same
// size and time has another inode or change time).  Empty when it is not
// there.
std::string fileStamp(const std::string& path);

}  // namespace pm::gfx
