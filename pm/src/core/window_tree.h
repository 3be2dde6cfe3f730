// The window tree of a desktop and its geometry: who is whose parent, the
// z-order, where each window lies on the screen and which pixels it owns.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/window.h"
#include "gfx/geometry.h"
#include "gfx/region.h"
#include "pm/pm.h"

namespace pm {

class WindowTree {
public:
    // The root is the desktop window, `width` by `height` pixels.
    WindowTree(int width, int height, PFNWP desktopProc);
    ~WindowTree();

    Window* window(HWND hwnd) const;  // HWND_DESKTOP gives the root
    Window& root() { return *root_; }
    Window* adopt(std::unique_ptr<Window> w, Window* parent, HWND insertBehind);
    void restack(Window* w, HWND insertBehind);
    void unlink(Window* w);  // removes from the tree; freed by freeUnlinked
    void freeUnlinked();     // only when no window procedure runs
    static HWND newHandle();
    void resize(int width, int height);

    Window* topLevelOf(Window* w) const;  // ancestor whose parent is the root
    // Top-level windows shown apart (each its own host window, drawing into
    // its own surface) do not hide one another.
    void setTopLevelsApart(bool apart) { topLevelsApart_ = apart; }
    bool isAncestor(const Window* ancestor, const Window* w) const;
    bool isShowing(const Window* w) const;  // visible with all ancestors

    // PM desktop coordinates unless named device (origin top left).
    POINTL screenOrigin(const Window& w) const;
    gfx::Rect deviceRect(const Window& w) const;
    // The pixels the window owns: inside all its ancestors, minus the
    // siblings above it and its children (those that draw only lines excepted).
    gfx::Region visibleRegion(const Window& w) const;
    gfx::Point toDevice(POINTL screen) const;
    POINTL fromDevice(gfx::Point device) const;
    Window* windowAt(POINTL screen) const;  // deepest showing window under the point

private:
    int height() const { return static_cast<int>(root_->cy); }

    std::unique_ptr<Window> root_;
    std::map<HWND, std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<Window>> unlinked_;  // destroyed, freed when no procedure runs
    bool topLevelsApart_ = false;
};

}  // namespace pm
