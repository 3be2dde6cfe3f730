// What the windows are drawn into, the presentation spaces that draw into it,
// and the part changed since it was last shown (device coordinates).  On one
// host window for the whole desktop that is a framebuffer of the screen's
// size; with a host window for each top-level window, each of those draws
// into a surface of its own size instead, which keeps its pixels whatever
// lies over it on the screen and costs memory for its own area only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/backend.h"
#include "gfx/draw_log.h"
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

    // A painter into `target` for a window whose top-left corner is at
    // `origin` there, clipped to `clip` (target coordinates).
    HPS createPS(HWND hwnd, LONG windowHeight, gfx::Framebuffer& target, gfx::Point origin, const gfx::Region& clip,
                 bool fromBeginPaint, gfx::DrawLog* log = nullptr);
    PresentationSpace* ps(HPS hps);
    void destroyPS(HPS hps) { spaces_.erase(hps); }

    // The surface of the top-level window `top`, made or resized to its
    // size (contents kept where they overlap); the backend may provide it.
    gfx::Framebuffer& surface(HWND top, int width, int height, Backend& backend);
    const gfx::Framebuffer* findSurface(HWND top) const;
    // Frees the surfaces of windows that are gone or hidden, unless a
    // presentation space still draws into one.
    void dropSurfacesExcept(const std::vector<HWND>& showing);

    // Painted since last shown: on the one framebuffer, or on the surface of
    // the top-level window `top` (its own coordinates).
    void markChanged(const gfx::Region& r) { changed_.add(r); }
    void markChanged(HWND top, const gfx::Region& r) {
        if (!r.empty()) surfaceChanges_[top].add(r);
    }
    // Pixels of the surface of `top` were moved by dx, dy into `moved` (its
    // own coordinates): the host is to move its copy the same way before the
    // next present, and what was waiting to be shown moves along.
    void markCopied(HWND top, const gfx::Region& moved, int dx, int dy);
    struct Copy {
        gfx::Rect source;
        int dx, dy;
    };
    const std::map<HWND, std::vector<Copy>>& surfaceCopies() const { return surfaceCopies_; }
    const gfx::Region& changed() const { return changed_; }
    const std::map<HWND, gfx::Region>& surfaceChanges() const { return surfaceChanges_; }
    void clearChanged() {
        changed_.clear();
        surfaceChanges_.clear();
        surfaceCopies_.clear();
    }

    // With a host that can draw fills and text itself, what is painted into
    // each surface is also written down until it is shown (gfx/draw_log.h).
    // Once stopped it never starts again: a presentation space made
    // meanwhile would draw without writing down.
    void startLogDrawing() { logDrawing_ = true; }
    void stopLogDrawing() { logDrawing_ = false; }
    // The log of the surface of `top`; null when nothing is written down.
    gfx::DrawLog* drawLog(HWND top) { return logDrawing_ ? &drawLogs_[top] : nullptr; }
    // After a present: the host took the pixels of `top` (its log starts
    // afresh), or shows nothing of it yet and will ask for all of it (the
    // log is kept for then).
    void presentTaken(HWND top, bool taken) {
        if (taken)
            awaitingHost_.erase(top);
        else
            awaitingHost_.insert(top);
    }
    // Starts every log afresh but those of windows the host does not show yet.
    void clearDrawLogs() {
        for (auto& [top, log] : drawLogs_)
            if (!awaitingHost_.count(top)) log.clear();
    }
    // Shows what changed since the last call (the one framebuffer).
    void present(Backend& backend);

    // Whether the host has been given pixels of the surface of `top` since
    // it was made or sized: until then it holds nothing of ours that a
    // repaint could leave as it is.
    bool shown(HWND top) const { return !unshown_.count(top); }
    void markShown(HWND top) { unshown_.erase(top); }

private:
    gfx::Framebuffer framebuffer_{1, 1};
    gfx::Region changed_;
    std::map<HWND, gfx::Region> surfaceChanges_;
    std::map<HWND, std::vector<Copy>> surfaceCopies_;
    std::map<HPS, PresentationSpace> spaces_;
    std::map<HWND, std::unique_ptr<gfx::Framebuffer>> surfaces_;
    std::map<HWND, gfx::DrawLog> drawLogs_;  // node addresses stay: painters hold them
    bool logDrawing_ = false;
    std::set<HWND> awaitingHost_;
    std::set<HWND> unshown_;
    HPS nextPS_ = 0x1;
};

}  // namespace pm
