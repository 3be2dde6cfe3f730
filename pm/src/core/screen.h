// What the windows are drawn into: the framebuffer, the presentation spaces
// that draw into it, and the part changed since it was last shown.  The
// desktop has one; a backend that shows each top-level window on its own
// would have one per top-level window.
#pragma once

#include <map>
#include <memory>

#include "core/backend.h"
#include "gfx/framebuffer.h"
#include "gfx/painter.h"
#include "gfx/region.h"
#include "pm/pm.h"

namespace pm {

struct PresentationSpace {
    HWND hwnd = 0;
    bool fromBeginPaint = false;
    LONG height = 0;  // window height, to flip PM rectangles
    std::unique_ptr<gfx::Painter> painter;
};

class Screen {
public:
    void resize(int width, int height) { framebuffer_.resize(width, height); }
    int width() const { return framebuffer_.width(); }
    int height() const { return framebuffer_.height(); }
    gfx::Framebuffer& framebuffer() { return framebuffer_; }
    const gfx::Framebuffer& framebuffer() const { return framebuffer_; }

    // A painter for a window whose top-left corner is at `origin`, clipped to `clip` (device coordinates).
    HPS createPS(HWND hwnd, LONG windowHeight, gfx::Point origin, const gfx::Region& clip, bool fromBeginPaint);
    PresentationSpace* ps(HPS hps);
    void destroyPS(HPS hps) { spaces_.erase(hps); }

    void markChanged(const gfx::Region& r) { changed_.add(r); }
    // Shows what changed since the last call.
    void present(Backend& backend);

private:
    gfx::Framebuffer framebuffer_{1, 1};
    gfx::Region changed_;
    std::map<HPS, PresentationSpace> spaces_;
    HPS nextPS_ = 0x1;
};

}  // namespace pm
