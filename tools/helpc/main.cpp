/*
 * telvane-helpc - compiles a help source into a help library.
 *
 *   telvane-helpc -o LIBRARY source.ipf
 *
 * Errors go to standard error as "file:line: error: message"; the library
 * is written only when the whole source compiled.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "helpc.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    fs::path source, output;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "-o" || a == "--output") && i + 1 < argc)
            output = argv[++i];
        else if (!a.empty() && a[0] != '-' && source.empty())
            source = a;
        else {
            std::cerr << "usage: telvane-helpc -o library source\n";
            return 2;
        }
    }
    if (source.empty() || output.empty()) {
        std::cerr << "usage: telvane-helpc -o library source\n";
        return 2;
    }
    const telvane::helpc::Result r = telvane::helpc::compile(source);
    for (const std::string& e : r.errors) std::cerr << e << "\n";
    if (!r.ok()) return 1;
    const std::vector<uint8_t> bytes = pm::help::encodeLibrary(r.library);
    fs::path tmp = output;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "telvane-helpc: cannot write " << tmp.string() << "\n";
            return 1;
        }
    }
    std::error_code ec;
    fs::rename(tmp, output, ec);
    if (ec) {
        std::cerr << "telvane-helpc: cannot write " << output.string() << "\n";
        return 1;
    }
    return 0;
}
