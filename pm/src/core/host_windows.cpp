/*
 * Builds the snapshot a host-window backend matches its own windows to: one TopLevel per child of
 * the desktop root, in the root's child order, with the active window and whether a menu holds the
 * pointer capture. Each entry's kind follows from its class and whether it has a title bar, and
 * its owner is lifted to the owner's top-level window.
 */
#include "core/host_windows.h"

#include "core/desktop.h"

namespace pm {

namespace {
bool hasTitleBar(const Window& w) {
    for (const Window* c : w.children)
        if (c->id == FID_TITLEBAR) return true;
    return false;
}

TopLevel::Kind kindOf(const Window& w, unsigned long owner) {
    if (isOfClass(&w, WC_MENU)) return TopLevel::Kind::Menu;
    // A menu is a Menu whatever else it is; a frame without a title bar counts as a popup; a
    // titled frame with an owner is a dialog.
    if (!isOfClass(&w, WC_FRAME) || !hasTitleBar(w)) return TopLevel::Kind::Popup;
    return owner ? TopLevel::Kind::Dialog : TopLevel::Kind::Frame;
}
}  // namespace

TopLevelState collectTopLevels(Desktop& d) {
    TopLevelState s;
    const Window* root = d.window(HWND_DESKTOP);
    s.windows.reserve(root->children.size());
    for (Window* w : root->children) {
        TopLevel t;
        t.hwnd = w->hwnd;
        // Ownership by itself or by the desktop counts as none.
        if (Window* o = d.window(w->owner); o && o != w && o != root) {
            Window* top = d.topLevelOf(o);
            // An owner whose top-level window is w itself (a descendant of w) gives no owner.
            if (top && top != w) t.owner = top->hwnd;
        }
        t.kind = kindOf(*w, t.owner);
        t.rect = d.deviceRect(*w);
        t.showing = w->visible();
        t.minimized = (w->style & WS_MINIMIZED) != 0;
        t.maximized = (w->style & WS_MAXIMIZED) != 0;
        t.taskWindow = d.taskWindow() == w->hwnd;
        // Modal for its owner, which the window manager then keeps below it.
        t.modal = t.owner && d.controls().runsModally && d.controls().runsModally(w->hwnd);
        t.id = w->id;
        t.title = w->text;
        s.windows.push_back(std::move(t));
    }
    s.active = d.active();
    if (const Window* c = d.window(d.input().capture())) s.pointerGrab = isOfClass(c, WC_MENU);
    return s;
}

}  // namespace pm
