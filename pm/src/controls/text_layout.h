// Line breaking shared by the static control (DT_WORDBREAK) and the message
// box, which sizes itself from the same lines the static will draw.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/font.h"

namespace pm {

// The part of a text before its first line end (line feed or carriage return).
std::string_view firstLine(std::string_view text);

// Splits `text` at its line feeds and breaks every line wider than `width`
// pixels at the last blank that still fits (inside a word only when the word
// alone is too wide).  Blanks at a break are dropped; an empty line stays an
// empty line; the line feed that ends the text starts no further line.
// Carriage returns are ignored.  `mnemonic`: "~" takes no room.
std::vector<std::string> wrapText(std::string_view text, const gfx::Font& font, int width,
                                  bool mnemonic = false);

// Width of one line as the painter draws it.
int lineWidth(std::string_view line, const gfx::Font& font, bool mnemonic = false);

}  // namespace pm
