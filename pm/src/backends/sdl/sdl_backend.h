// The SDL2 screen: one host window is the desktop.
#pragma once

#include <memory>

#include "core/backend.h"

namespace pm {

std::unique_ptr<Backend> createSdlBackend();

}  // namespace pm
