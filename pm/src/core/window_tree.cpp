/*
 * Owns every window but the desktop root in a handle map, while each window keeps its parent and
 * its children in bottom-first z-order. Positions are stored in PM coordinates relative to the
 * parent, so screenOrigin sums offsets up the chain and deviceRect flips the result against the
 * root's height into top-left device pixels; visibleRegion and windowAt build on deviceRect.
 * unlink takes a window out of the tree and the map at once but parks the object in unlinked_, so
 * pointers a running procedure holds stay valid until freeUnlinked.
 */
#include "core/window_tree.h"

#include <algorithm>

namespace pm {

WindowTree::WindowTree(int width, int height, PFNWP desktopProc) : root_(std::make_unique<Window>()) {
    root_->hwnd = HWND_DESKTOP;
    root_->style = WS_VISIBLE;
    root_->cx = width;
    root_->cy = height;
    root_->proc = desktopProc;
    root_->update = gfx::Region(gfx::Rect{0, 0, width, height});
}

WindowTree::~WindowTree() {
    unlinked_.clear();
    windows_.clear();
}

HWND WindowTree::newHandle() {
    // Handles are never reused within a process, so a stale handle fails cleanly.
    static HWND next = 0x80000001UL;
    // The counter is static, shared by every WindowTree of the process.
    return next++;
}

Window* WindowTree::window(HWND hwnd) const {
    if (hwnd == HWND_DESKTOP) return root_.get();
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

Window* WindowTree::adopt(std::unique_ptr<Window> w, Window* parent, HWND insertBehind) {
    Window* raw = w.get();
    raw->parent = parent;
    windows_[raw->hwnd] = std::move(w);
    parent->children.push_back(raw);
    // Appended first so that restack can take it out again and place it.
    restack(raw, insertBehind);
    return raw;
}

void WindowTree::restack(Window* w, HWND insertBehind) {
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    if (insertBehind == HWND_BOTTOM) {
        sib.insert(sib.begin(), w);
        return;
    }
    // HWND_TOP, and a sibling handle that is not found, both end at the back of the list, the top
    // of the z-order.
    if (insertBehind != HWND_TOP) {
        auto it = std::find_if(sib.begin(), sib.end(),
                               [&](Window* s) { return s->hwnd == insertBehind; });
        if (it != sib.end()) {
            // Inserting before that sibling in the bottom-first list puts w just below it.
            sib.insert(it, w);  // just below that sibling
            return;
        }
    }
    sib.push_back(w);
}

void WindowTree::unlink(Window* w) {
    if (w->parent) {
        auto& sib = w->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
        w->parent = nullptr;
    }
    auto it = windows_.find(w->hwnd);
    if (it != windows_.end()) {
        // The object moves to unlinked_ instead of being freed; a window not in the map, such as
        // the root, is only detached.
        unlinked_.push_back(std::move(it->second));
        windows_.erase(it);
    }
}

void WindowTree::freeUnlinked() { unlinked_.clear(); }

Window* WindowTree::topLevelOf(Window* w) const {
    while (w && w->parent && w->parent != root_.get()) w = w->parent;
    // Stops at the window whose parent is the root; the root itself gives null, and a detached
    // chain gives its topmost window.
    return w == root_.get() ? nullptr : w;
}

bool WindowTree::isAncestor(const Window* ancestor, const Window* w) const {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

bool WindowTree::isShowing(const Window* w) const {
    for (; w; w = w->parent)
        if (!w->visible()) return false;
    return true;
}


POINTL WindowTree::screenOrigin(const Window& w) const {
    POINTL p{0, 0};
    for (const Window* a = &w; a && a != root_.get(); a = a->parent) {
        p.x += a->x;
        p.y += a->y;
    }
    return p;
}

gfx::Rect WindowTree::deviceRect(const Window& w) const {
    if (&w == root_.get()) return {0, 0, static_cast<int>(root_->cx), height()};
    POINTL o = screenOrigin(w);
    int h = height();
    // On a desktop 600 high, a window with screen origin (10, 20) and size 100 by 50 gives device
    // rectangle (10, 530) to (110, 580).
    return {static_cast<int>(o.x), static_cast<int>(h - (o.y + w.cy)),
            static_cast<int>(o.x + w.cx), static_cast<int>(h - o.y)};
}

gfx::Point WindowTree::toDevice(POINTL screen) const {
    // The -1 maps rows: PM y 0 is the bottom row, which is device row height - 1.
    return {static_cast<int>(screen.x), static_cast<int>(height() - 1 - screen.y)};
}

POINTL WindowTree::fromDevice(gfx::Point device) const {
    return {device.x, height() - 1 - device.y};
}

gfx::Region WindowTree::visibleRegion(const Window& w) const {
    if (!isShowing(&w)) return {};
    gfx::Rect r = deviceRect(w);
    // Clipped to every ancestor, the root included.
    for (const Window* a = w.parent; a; a = a->parent) r = r.intersected(deviceRect(*a));
    gfx::Region reg(r);
    if (reg.empty()) return reg;
    for (const Window* a = &w; a->parent; a = a->parent) {
        // With top levels apart, siblings at desktop level no longer clip, so each top-level
        // window keeps its whole area.
        if (topLevelsApart_ && a->parent == root_.get()) break;
        const auto& sib = a->parent->children;
        auto it = std::find(sib.begin(), sib.end(), a);
        // Siblings after a in the list lie above it in z-order.
        for (++it; it != sib.end(); ++it)
            if ((*it)->visible() && !(*it)->seeThrough) reg.subtract(deviceRect(**it));
    }
    for (const Window* c : w.children)
        if (c->visible() && !c->seeThrough) reg.subtract(deviceRect(*c));
    return reg;
}

void WindowTree::resize(int width, int height) {
    root_->cx = width;
    root_->cy = height;
}

Window* WindowTree::windowAt(POINTL screen) const {
    gfx::Point p = toDevice(screen);
    const Window* w = root_.get();
    for (;;) {
        const Window* hit = nullptr;
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            // Children are searched from the top; each hit descends, so the result is the deepest
            // window, and with no hit at all the desktop itself is returned.
            if ((*it)->visible() && !(*it)->seeThrough && deviceRect(**it).contains(p)) {
                hit = *it;
                break;
            }
        }
        if (!hit) break;
        w = hit;
    }
    return const_cast<Window*>(w);
}

}  // namespace pm
