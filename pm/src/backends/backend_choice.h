// The screen a real session gets, chosen from its environment.
#pragma once

#include <memory>

#include "core/backend.h"

namespace pm {

// X11 (each top-level window a window of the display) when DISPLAY is set;
// the SDL2 desktop window when <PREFIX>DESKTOP (the program names the prefix) asks for it
// or on Wayland without X11.
std::unique_ptr<Backend> createHostBackend();

}  // namespace pm
