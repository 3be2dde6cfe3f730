// Screenshots: framebuffer contents as 8-bit RGB PNG files.
#pragma once

#include <string>

#include "gfx/framebuffer.h"
#include "gfx/geometry.h"

namespace pm::gfx {

bool writePng(const Framebuffer& fb, const std::string& path);
// `area` is clipped to the framebuffer; false when nothing is left of it.
bool writePng(const Framebuffer& fb, const Rect& area, const std::string& path);

}  // namespace pm::gfx
