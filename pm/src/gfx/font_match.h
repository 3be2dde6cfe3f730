// Finding a font file for a PM face name: our own alias chain first, then
// fontconfig, then any sans-serif file on the machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pm::gfx {

struct FontFile {
    std::string path;  // empty when nothing usable was found at all
    int index = 0;     // face index inside the file
    std::string family;
    bool bold = false;  // the file itself is a bold face
};

// The families to try for a PM face name, most specific first; ends with a
// generic family ("sans-serif", "serif" or "monospace").
std::vector<std::string> fontAliasChain(std::string_view faceName);

FontFile resolveFontFile(std::string_view faceName, bool bold);

}  // namespace pm::gfx
