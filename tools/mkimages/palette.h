// The sixteen standard colours, in the order of the toolbar colour table
// and of every icon's colour table.
#pragma once

#include <array>
#include <string_view>

#include "picture.h"

namespace telvane::mkimages {

// Pairs a colour name with its opaque ARGB value; the names are views onto string literals, so the
// whole table can be constexpr.
struct NamedColour {
    std::string_view name;
    Argb argb;
};

// Order matters here: the constants below take their colours from this table by index, so moving
// an entry changes which colour they hold.
inline constexpr std::array<NamedColour, 16> kStandardColours = {{
    {"black", opaque(0, 0, 0)},
    {"dark-blue", opaque(0, 0, 128)},
    {"dark-green", opaque(0, 128, 0)},
    {"dark-cyan", opaque(0, 128, 128)},
    {"dark-red", opaque(128, 0, 0)},
    {"dark-magenta", opaque(128, 0, 128)},
    {"dark-yellow", opaque(128, 128, 0)},
    {"grey", opaque(128, 128, 128)},
    {"light-grey", opaque(204, 204, 204)},
    {"blue", opaque(0, 0, 255)},
    {"green", opaque(0, 255, 0)},
    {"cyan", opaque(0, 255, 255)},
    {"red", opaque(255, 0, 0)},
    {"magenta", opaque(255, 0, 255)},
    {"yellow", opaque(255, 255, 0)},
    {"white", opaque(255, 255, 255)},
}};

// Read from the table by index (0, 7, 8 and 15), so each stays equal to its entry; the indices
// must follow the table if it is reordered.
inline constexpr Argb kBlack = kStandardColours[0].argb;
inline constexpr Argb kGrey = kStandardColours[7].argb;
inline constexpr Argb kLightGrey = kStandardColours[8].argb;
inline constexpr Argb kWhite = kStandardColours[15].argb;

}  // namespace telvane::mkimages
