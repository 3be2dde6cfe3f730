// telvane-mkimages <outdir>: writes the toolbar bitmaps bmp101.bmp ..
// bmp111.bmp and the icons icon255.ico .. icon259.ico for the resource
// compiler.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "images.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <outdir>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const auto& file : telvane::mkimages::allImageFiles()) {
            const auto path = dir / file.name;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
            if (!out.flush()) {
                std::fprintf(stderr, "telvane-mkimages: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "telvane-mkimages: %s\n", e.what());
        return 1;
    }
    return 0;
}
