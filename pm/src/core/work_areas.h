// Where windows may go: one work area for each monitor, the monitor's
// rectangle less the panels on it.  What PM places itself (a frame at the
// shell's position, a maximised frame, message boxes, dialogs kept on the
// screen, the help window, menus) stays inside one of them, the one of its
// owner, item or pointer, never across the seam between two monitors.
#pragma once

#include <vector>

#include "gfx/geometry.h"
#include "pm/pm.h"

namespace pm {

class WorkAreas {
public:
    // From the backend's areas in device pixels (origin top left), on a
    // desktop of this size; the parts outside the desktop are dropped.
    void set(const std::vector<gfx::Rect>& device, int desktopWidth, int desktopHeight);

    // In PM desktop coordinates (origin lower left, right and top edges
    // exclusive).  Without any area from the backend, the whole desktop.
    RECTL first() const;                   // where a new window goes
    RECTL at(POINTL p) const;              // holding the point, else the nearest one
    RECTL around(const RECTL& r) const;    // overlapping r most, else the nearest to its middle
    size_t count() const { return areas_.size(); }

private:
    std::vector<RECTL> areas_;  // never empty once set
};

// The work area of the monitor that the owner's top-level window is on;
// without an owner, the one around `fallback` (PM desktop coordinates).
RECTL ownerWorkArea(HWND owner, const RECTL& fallback);

// The position (x, y) of a cx x cy window moved into the area; one too wide
// or too tall for it keeps its left or top edge inside.
POINTL keepInside(const RECTL& area, LONG x, LONG y, LONG cx, LONG cy);

}  // namespace pm
