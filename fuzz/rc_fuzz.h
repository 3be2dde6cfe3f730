// Shared by the resource compiler's fuzz targets: compiles from memory,
// with disk reads kept to the project's resources folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "rc.h"

namespace rcfuzz {

inline const std::filesystem::path& resourcesDir() {
    static const std::filesystem::path dir = std::filesystem::path(TELVANE_SOURCE_DIR) / "resources";
    return dir;
}

// `memory` answers for `memoryPath`; other files only from resources/.
inline void compile(const std::filesystem::path& script, const std::filesystem::path& memoryPath,
                    const std::string& memory) {
    telvane::rc::Options options;
    options.images = false;
    options.searchPath.push_back(resourcesDir());
    auto reader = [&](const std::filesystem::path& p) -> std::optional<std::string> {
        if (p == memoryPath) return memory;
        if (p.parent_path() != resourcesDir()) return std::nullopt;
        return telvane::rc::readDiskFile(p);
    };
    try {
        (void)telvane::rc::compile(script, options, reader);
    } catch (const telvane::rc::CompileError&) {
    }
}

}  // namespace rcfuzz
