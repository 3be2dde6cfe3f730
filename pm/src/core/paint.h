// Painting helpers for the controls: the painter behind an HPS and the
// conversion between PM window rectangles and painter (top-down) rectangles.
#pragma once

#include "gfx/geometry.h"
#include "gfx/painter.h"
#include "pm/pm.h"

namespace pm {

gfx::Painter* painterOf(HPS hps);
gfx::Rect toLocal(const RECTL& r, LONG windowHeight);
RECTL fromLocal(const gfx::Rect& r, LONG windowHeight);

}  // namespace pm
