/*
 * rc.h - the resource compiler as a library, so that the build tool
 * (main.cpp) and the tests drive the same code.
 *
 * The script syntax is described at the top of compiler.cpp; the binary
 * layouts are in pm/src/res/resource_format.h.
 */
#ifndef TELVANE_RC_RC_H
#define TELVANE_RC_RC_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace telvane::rc {

// Every error the compiler reports; what() is "file:line: message".
class CompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a whole file; nullopt when it cannot be read.  Tests substitute an
// in-memory file system.
using FileReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;
std::optional<std::string> readDiskFile(const std::filesystem::path& path);

struct Options {
    // Searched, after the directory of the including file, by #include,
    // BITMAP and POINTER.
    std::vector<std::filesystem::path> searchPath;
    // false: BITMAP and POINTER statements are skipped (images not built yet).
    bool images = true;
    // true: the catalogue file is not read; every episode gets a made-up
    // title that satisfies the label rules.
    bool standInEpisodes = false;
};

struct Result {
    std::vector<uint8_t> module;
    std::vector<std::filesystem::path> inputs;  // every file read
};

Result compile(const std::filesystem::path& script, const Options& options,
               const FileReader& reader = readDiskFile);

// C source that embeds `module` as pmAppResourceData / pmAppResourceSize.
std::string toCSource(std::span<const uint8_t> module);

}  // namespace telvane::rc

#endif
