// The frame window class and the standard-window factory.
#pragma once

#include "core/window.h"

namespace pm {

// Turns SWP_MINIMIZE / SWP_MAXIMIZE / SWP_RESTORE on a frame into a plain
// move and size, updating the frame's state bits.  Returns the flags to apply.
ULONG frameApplyMinMax(Window& frame, ULONG fl, LONG& x, LONG& y, LONG& cx, LONG& cy);

bool isFrameWindow(const Window* w);

}  // namespace pm
