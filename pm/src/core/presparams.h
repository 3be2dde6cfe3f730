// Presentation parameters as the controls read them: own value first, then
// the parent chain's.
#pragma once

#include <optional>
#include <string>

#include "core/window.h"
#include "gfx/color.h"
#include "gfx/font.h"

namespace pm {

const std::vector<unsigned char>* findPresParam(const Window* w, ULONG id, bool inherit = true);
std::optional<gfx::Color> presColor(const Window* w, ULONG id, bool inherit = true);
// The font named by PP_FONTNAMESIZE, or the system font.
const gfx::Font& presFont(const Window* w);

}  // namespace pm
