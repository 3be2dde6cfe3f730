// telvane-mkimages <outdir>: writes the toolbar bitmaps bmp101.bmp ..
// bmp111.bmp and the icons icon255.ico .. icon259.ico for the resource
// compiler.
// telvane-mkimages --desktop-icons <outdir>: writes the product icon for
// desktops as <outdir>/<size>x<size>/apps/telvane.png, hicolor layout.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "desktop_icons.h"
#include "images.h"

namespace {

// Bytes points at data owned by the caller, which must outlive the write.
struct OutputFile {
    std::filesystem::path relative;
    const std::vector<uint8_t>* bytes;
};

int writeAll(const std::filesystem::path& dir, const std::vector<OutputFile>& files) {
    for (const auto& file : files) {
        const auto path = dir / file.relative;
        // Desktop icon paths need size subdirectories. A failure here throws
        // std::filesystem::filesystem_error, which reaches the catch in main.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes->data()), std::streamsize(file.bytes->size()));
        // Stops at the first file that fails; files already written are left in place.
        if (!out.flush()) {
            std::fprintf(stderr, "telvane-mkimages: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The output directory is the last argument in both forms: a single argument, or
    // "--desktop-icons" followed by the directory.
    const bool desktopIcons = argc == 3 && std::strcmp(argv[1], "--desktop-icons") == 0;
    if (argc != 2 && !desktopIcons) {
        std::fprintf(stderr, "usage: %s [--desktop-icons] <outdir>\n", argv[0]);
        return 2;
    }
    try {
        std::vector<OutputFile> files;
        if (desktopIcons) {
            // Static, so the vectors that the file entries point into outlive the writes.
            static const auto icons = telvane::mkimages::allDesktopIconFiles();
            for (const auto& f : icons) files.push_back({f.path, &f.bytes});
        } else {
            static const auto images = telvane::mkimages::allImageFiles();
            for (const auto& f : images) files.push_back({f.name, &f.bytes});
        }
        return writeAll(argv[argc - 1], files);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "telvane-mkimages: %s\n", e.what());
        return 1;
    }
}
