// The mnemonic of a menu or control text: the character after its first
// "~", lower-cased; 0 when there is none.  Menus, dialogs and the resource
// compiler read it alike.
#pragma once

#include <cctype>
#include <string_view>

namespace pm::res {

inline char mnemonicOf(std::string_view text) {
    const size_t t = text.find('~');
    if (t == std::string_view::npos || t + 1 >= text.size()) return 0;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[t + 1])));
}

}  // namespace pm::res
