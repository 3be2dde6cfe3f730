// Painting helpers for the controls: the painter behind an HPS, a paint
// scope, and the conversion between PM window rectangles and painter
// (top-down) rectangles.
#pragma once

#include "gfx/geometry.h"
#include "gfx/painter.h"
#include "pm/pm.h"

namespace pm {

gfx::Painter* painterOf(HPS hps);
gfx::Rect toLocal(const RECTL& r, LONG windowHeight);
RECTL fromLocal(const gfx::Rect& r, LONG windowHeight);

// WinBeginPaint for the scope's lifetime, WinEndPaint at its end, and the
// painter in between (null when the window is gone).
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hps_(WinBeginPaint(hwnd, NULLHANDLE, &rect_)) {}
    ~PaintScope() { WinEndPaint(hps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    gfx::Painter* painter() const { return painterOf(hps_); }
    HPS hps() const { return hps_; }
    const RECTL& rect() const { return rect_; }  // the update area, window coordinates

private:
    RECTL rect_{};
    HPS hps_;
};

}  // namespace pm
