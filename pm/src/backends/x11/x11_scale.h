// The whole-number scale of the X11 backend: each PM pixel shows as
// scale x scale pixels of the screen, and the PM desktop is the screen's
// size divided by it.  Whole numbers keep every pixel crisp.
#pragma once

#include <optional>
#include <string_view>

#include "gfx/geometry.h"

namespace pm::x11 {

// Xft.dpi from the text of the root window's RESOURCE_MANAGER property (what
// xrdb loaded); nullopt when it is missing or not a positive number.
std::optional<double> xftDpi(std::string_view resources);

// dpi / 96 rounded, the halfway point moved up to three quarters so that a
// screen between two scales keeps the smaller one: up to 167 dpi is 1,
// 168 to 263 is 2, and so on.  At least 1.
int scaleForDpi(double dpi);

// The screen's scale: from Xft.dpi when the resources give it, else from the
// screen's size in pixels and millimetres (a size that gives no believable
// dpi counts as unknown: 1).  Never so large that the PM desktop would be
// smaller than 320 x 240.
int screenScale(std::string_view resources, int widthPx, int heightPx, int widthMm, int heightMm);

// PM pixels to the screen's and back.  A window's rectangle on the screen
// maps back to PM by rounding its corner down and its size down; the part
// of the screen an exposure names maps to every PM pixel it touches.
inline int floorDiv(int a, int s) { return a / s - ((a % s != 0) && (a < 0) ? 1 : 0); }
inline gfx::Rect toScreen(const gfx::Rect& r, int s) { return {r.x0 * s, r.y0 * s, r.x1 * s, r.y1 * s}; }
inline gfx::Rect windowToPm(const gfx::Rect& r, int s) {
    const int x = floorDiv(r.x0, s), y = floorDiv(r.y0, s);
    return {x, y, x + r.width() / s, y + r.height() / s};
}
inline gfx::Rect coveringPm(const gfx::Rect& r, int s) {
    return {floorDiv(r.x0, s), floorDiv(r.y0, s), -floorDiv(-r.x1, s), -floorDiv(-r.y1, s)};
}

}  // namespace pm::x11
