/*
 * telvane-rc - compiles the resource script into one resource module and a
 * C source that links it into the executable.
 *
 *   telvane-rc [options] script.rc
 *     -o, --output FILE      write the binary module to FILE
 *     --c-source FILE        write the C source (pmAppResourceData/Size)
 *     -I, --image-dir DIR    also look for included files and images in DIR
 *     --no-images            skip BITMAP and POINTER statements
 *     --stand-in-episodes    do not read the catalogue file; make up titles
 *
 * Outputs are written only when the whole script compiled.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "rc.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::cerr << "usage: telvane-rc [-o module] [--c-source file.c] [-I dir] [--no-images]\n"
                 "                  [--stand-in-episodes] script.rc\n";
    return 2;
}

// Writes beside the target and renames, so a failed write leaves no
// half-written output for the build to trust.
bool writeFile(const fs::path& path, const void* data, size_t size) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    telvane::rc::Options options;
    fs::path script, output, cSource;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "-o" || a == "--output") {
            const char* v = value();
            if (!v) return usage();
            output = v;
        } else if (a == "--c-source") {
            const char* v = value();
            if (!v) return usage();
            cSource = v;
        } else if (a == "-I" || a == "--image-dir") {
            const char* v = value();
            if (!v) return usage();
            options.searchPath.emplace_back(v);
        } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
            options.searchPath.emplace_back(a.substr(2));
        } else if (a == "--no-images") {
            options.images = false;
        } else if (a == "--stand-in-episodes") {
            options.standInEpisodes = true;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "telvane-rc: unknown option " << a << "\n";
            return usage();
        } else if (script.empty()) {
            script = a;
        } else {
            return usage();
        }
    }
    if (script.empty()) return usage();

    telvane::rc::Result result;
    try {
        result = telvane::rc::compile(script, options);
    } catch (const telvane::rc::CompileError& e) {
        std::cerr << "telvane-rc: " << e.what() << "\n";
        return 1;
    }
    if (options.standInEpisodes)
        std::cerr << "telvane-rc: warning: episode titles are stand-ins; the catalogue file was not read\n";
    if (!output.empty() && !writeFile(output, result.module.data(), result.module.size())) {
        std::cerr << "telvane-rc: cannot write " << output << "\n";
        return 1;
    }
    if (!cSource.empty()) {
        std::string c = telvane::rc::toCSource(result.module);
        if (!writeFile(cSource, c.data(), c.size())) {
            std::cerr << "telvane-rc: cannot write " << cSource << "\n";
            return 1;
        }
    }
    return 0;
}
