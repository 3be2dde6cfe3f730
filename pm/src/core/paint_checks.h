// What a WM_PAINT really changed.  When a window starts painting, the pixels
// under its update area are kept; when it ends, only the tiles that now hold
// other pixels go out with the next present.  A repaint that draws much of
// what was there already (a new help page on the same background, a control
// drawn again in the same state) then sends the difference only, to a
// network display as to a local one that copies from shared memory.  Host
// windows only: on one framebuffer the host copies locally at about the
// cost of comparing.
#pragma once

#include <map>
#include <optional>

#include "gfx/framebuffer.h"
#include "gfx/pixel_snapshot.h"
#include "gfx/region.h"
#include "pm/pm.h"

namespace pm {

class PaintChecks {
public:
    // `hwnd` paints into `target`, the surface of the top-level window
    // `top`, within `area` (target coordinates).  A second start while one
    // is open changes nothing.
    void begin(HWND hwnd, HWND top, const gfx::Framebuffer& target, const gfx::Region& area) {
        if (checks_.count(hwnd) || area.empty()) return;
        checks_.try_emplace(hwnd, Check{top, gfx::PixelSnapshot(target, area), {}});
    }
    // Keeps what `hwnd` painted for the end of its check; false when it has none open.
    bool collect(HWND hwnd, const gfx::Region& targetArea) {
        auto it = checks_.find(hwnd);
        if (it == checks_.end()) return false;
        it->second.painted.add(targetArea);
        return true;
    }
    struct Result {
        HWND top = 0;
        gfx::Region changed;  // of what was painted, the tiles that differ
    };
    // Ends the check of `hwnd`; surfaceOf(top) gives what it painted into,
    // null when that is gone or has no pixels the host has shown.
    template <typename SurfaceOf>
    std::optional<Result> end(HWND hwnd, SurfaceOf&& surfaceOf) {
        auto it = checks_.find(hwnd);
        if (it == checks_.end()) return std::nullopt;
        Check c = std::move(it->second);
        checks_.erase(it);
        Result r{c.top, std::move(c.painted)};
        const gfx::Framebuffer* target = surfaceOf(c.top);
        if (!target || r.changed.empty()) return r;
        // What was painted outside the kept area goes out as painted.
        gfx::Region outside = r.changed;
        outside.subtract(c.before.area());
        r.changed = c.before.changedTiles(*target);
        r.changed.add(outside);
        return r;
    }
    template <typename SurfaceOf, typename Mark>
    void endAll(SurfaceOf&& surfaceOf, Mark&& mark) {
        while (!checks_.empty())
            if (auto r = end(checks_.begin()->first, surfaceOf)) mark(r->top, r->changed);
    }

private:
    struct Check {
        HWND top;
        gfx::PixelSnapshot before;
        gfx::Region painted;
    };
    std::map<HWND, Check> checks_;
};

}  // namespace pm
