// The controls' side of the core's hooks.
#pragma once

#include "core/control_hooks.h"

namespace pm {

ControlHooks controlHooks();

}  // namespace pm
