// The native X11 backend: every top-level PM window is a window of the X
// screen, and the PM desktop is the whole screen.
#pragma once

#include <memory>

#include "core/backend.h"

namespace pm {

std::unique_ptr<Backend> createX11Backend();

}  // namespace pm
