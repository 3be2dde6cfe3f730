// The anchor block: the one HAB that WinInitialize hands out.  Code inside
// the stand-in passes it where an API call asks for one.
#pragma once

#include "pm/pm.h"

namespace pm {

inline constexpr HAB kAnchorBlock = 1;

}  // namespace pm
