// The frame a window manager puts around a window, and keeping a window
// with its frame inside a work area.
#pragma once

#include "gfx/geometry.h"

namespace pm::x11 {

// What the window manager adds around a window (_NET_FRAME_EXTENTS), in
// screen pixels.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// The PM rectangle `pm` with the window manager's frame around it, each
// side widened to whole PM pixels at scale `s`.
gfx::Rect decorated(const gfx::Rect& pm, const FrameExtents& e, int s);

// How far to move `shown` so that it lies inside `area`; one too wide or
// too tall for it keeps its left or top edge inside.
gfx::Point intoArea(const gfx::Rect& shown, const gfx::Rect& area);

}  // namespace pm::x11
