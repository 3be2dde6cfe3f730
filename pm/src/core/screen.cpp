#include "core/screen.h"

#include <algorithm>
#include <new>

namespace pm {

HPS Screen::createPS(HWND hwnd, LONG windowHeight, gfx::Framebuffer& target, gfx::Point origin,
                     const gfx::Region& clip, bool fromBeginPaint, gfx::DrawLog* log) {
    const HPS h = nextPS_++;
    PresentationSpace ps;
    ps.hwnd = hwnd;
    ps.fromBeginPaint = fromBeginPaint;
    ps.height = windowHeight;
    ps.painter = std::make_unique<gfx::Painter>(target, origin, clip, log);
    spaces_.emplace(h, std::move(ps));
    return h;
}

PresentationSpace* Screen::ps(HPS hps) {
    auto it = spaces_.find(hps);
    return it == spaces_.end() ? nullptr : &it->second;
}

gfx::Framebuffer& Screen::surface(HWND top, int width, int height, Backend& backend) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::unique_ptr<gfx::Framebuffer>& slot = surfaces_[top];
    if (slot && slot->width() == width && slot->height() == height) return *slot;
    gfx::Framebuffer fresh(0, 0);
    try {
        if (!backend.provideFramebuffer(fresh, width, height)) fresh.resize(width, height);
    } catch (const std::bad_alloc&) {
        // Out of memory for a window this size: it keeps the surface it had
        // (painting clips to it) and the program goes on.
        if (!slot) slot = std::make_unique<gfx::Framebuffer>(0, 0);
        return *slot;
    }
    if (!slot) {
        slot = std::make_unique<gfx::Framebuffer>(0, 0);
    } else {
        const int w = std::min(width, slot->width()), h = std::min(height, slot->height());
        for (int y = 0; y < h; ++y)
            std::copy_n(slot->pixels() + static_cast<size_t>(y) * static_cast<size_t>(slot->width()), w,
                        fresh.pixels() + static_cast<size_t>(y) * static_cast<size_t>(width));
    }
    // Painters hold on to the surface object, so it keeps its identity.
    slot->swap(fresh);
    // What was drawn before is now only pixels.
    if (auto log = drawLogs_.find(top); log != drawLogs_.end()) log->second.clear();
    unshown_.insert(top);
    return *slot;
}

const gfx::Framebuffer* Screen::findSurface(HWND top) const {
    auto it = surfaces_.find(top);
    return it == surfaces_.end() ? nullptr : it->second.get();
}

void Screen::dropSurfacesExcept(const std::vector<HWND>& showing) {
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        const bool keep = std::find(showing.begin(), showing.end(), it->first) != showing.end() ||
                          std::any_of(spaces_.begin(), spaces_.end(), [&](const auto& ps) {
                              return &ps.second.painter->framebuffer() == it->second.get();
                          });
        if (!keep) {
            unshown_.insert(it->first);
            drawLogs_.erase(it->first);
            awaitingHost_.erase(it->first);
        }
        it = keep ? std::next(it) : surfaces_.erase(it);
    }
}

void Screen::markCopied(HWND top, const gfx::Region& moved, int dx, int dy) {
    if (moved.empty()) return;
    // Waiting to be shown: what lay where the pixels came from now lies where they went.
    auto changes = surfaceChanges_.find(top);
    if (changes != surfaceChanges_.end()) {
        gfx::Region from = moved;
        from.translate(-dx, -dy);
        gfx::Region carried;
        for (const gfx::Rect& r : changes->second.rects()) {
            gfx::Region part = from.intersected(r);
            part.translate(dx, dy);
            carried.add(part);
        }
        changes->second.subtract(moved);
        changes->second.add(carried);
    }
    // One after another, each must read pixels that no earlier one wrote:
    // the rectangles go in the direction the pixels move, the leading one first.
    std::vector<gfx::Rect> order = moved.rects();
    std::sort(order.begin(), order.end(), [dx, dy](const gfx::Rect& a, const gfx::Rect& b) {
        if (a.y0 != b.y0) return dy > 0 ? a.y0 > b.y0 : a.y0 < b.y0;
        return dx > 0 ? a.x0 > b.x0 : a.x0 < b.x0;
    });
    std::vector<Copy>& copies = surfaceCopies_[top];
    for (const gfx::Rect& r : order) copies.push_back({r.translated(-dx, -dy), dx, dy});
}

void Screen::present(Backend& backend) {
    if (changed_.empty()) return;
    backend.present(framebuffer_, changed_);
    changed_.clear();
}

}  // namespace pm
