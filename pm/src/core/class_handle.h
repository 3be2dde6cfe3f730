// Predefined window classes (WC_FRAME ...) are named by a small number in the
// form 0xffff000N passed where a class name pointer goes.
#pragma once

#include <cstdint>

#include "pm/pm.h"

namespace pm {

// True when `name` is such a number rather than a pointer to a name.
inline bool isPredefinedClass(PCSZ name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0xffff; }

}  // namespace pm
