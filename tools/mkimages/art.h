// Text forms of the pixel sources kept in resources/images/*.txt.
//
// Picture files:
//   ; comment                       (lines starting with ';')
//   legend <char> <colour>           one per character used in the rows
//   <row> ...                        pixel rows, top first, one character
//                                    per pixel, all of the same width
// <colour> is "transparent", one of the sixteen standard colour names
// (see standardColourByName) or "#rrggbb".
//
// Font files:
//   ; comment
//   glyph <char>                     followed by the glyph's rows, '#' ink
//   <row> ...                        and '.' paper; every glyph of a font
//                                    has the same number of rows
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture.h"

namespace telvane::mkimages {

struct Glyph {
    int width = 0;
    std::vector<std::string> rows;  // '#' ink, '.' paper
};

struct Font {
    int height = 0;
    std::map<char, Glyph> glyphs;
};

// Both throw std::runtime_error naming the source and line on bad input.
Picture parsePicture(std::string_view text, std::string_view sourceName);
Font parseFont(std::string_view text, std::string_view sourceName);

// "black", "dark-blue", ..., "white"; nullopt for other names.
std::optional<Argb> standardColourByName(std::string_view name);

// The text of resources/images/<fileName>, compiled into the generator;
// throws std::runtime_error if there is no such source.
std::string_view artSource(std::string_view fileName);

}  // namespace telvane::mkimages
