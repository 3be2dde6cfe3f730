#include "core/input_router.h"

#include <algorithm>
#include <cstdlib>

#include "core/accel.h"
#include "core/desktop.h"
#include "core/key_snoop.h"

namespace pm {

namespace {
constexpr uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

bool enabledChain(const Window* w) {
    for (; w; w = w->parent)
        if (!w->enabled()) return false;
    return true;
}

MPARAM pointIn(const Desktop& d, const Window& w, POINTL screen) {
    POINTL o = d.screenOrigin(w);
    return MPFROM2SHORT(static_cast<SHORT>(screen.x - o.x), static_cast<SHORT>(screen.y - o.y));
}
}  // namespace

bool InputRouter::routeNext() {
    if (raw_.empty()) return false;
    InputEvent ev = raw_.front();
    raw_.pop_front();
    route(ev);
    return true;
}

void InputRouter::windowGone(const Window* w) {
    if (Window* c = d_.window(capture_); c && d_.isAncestor(w, c)) capture_ = 0;
    if (Window* g = d_.window(keyboardGrab_); g && d_.isAncestor(w, g)) keyboardGrab_ = 0;
    if (button2DownWindow_ == w->hwnd) button2DownWindow_ = 0;
}

Window* InputRouter::mouseTarget() const {
    Window* under = d_.windowAt(pointer_);
    if (!capture_) return under;
    Window* held = d_.window(capture_);
    // An open pull-down of the menu tree that holds the capture gets the
    // pointer over itself, so the action bar only sees what is over it.
    const auto& inTree = d_.controls().inOpenMenuTree;
    if (under && under != held && inTree && inTree(capture_, under->hwnd)) return under;
    return held;
}

void InputRouter::route(const InputEvent& ev) {
    switch (ev.type) {
        case InputEvent::Type::MouseMove: return mouseMove(ev);
        case InputEvent::Type::ButtonDown: return buttonDown(ev);
        case InputEvent::Type::ButtonUp: return buttonUp(ev);
        case InputEvent::Type::Key: return key(ev);
        case InputEvent::Type::CloseRequest: return closeRequest(ev);
        case InputEvent::Type::Resize: return resize(ev);
        case InputEvent::Type::HostFocus: return hostFocus(ev);
        case InputEvent::Type::HostMove: return hostMove(ev);
        case InputEvent::Type::HostRestore: return hostRestore(ev);
        case InputEvent::Type::Wheel: return wheel(ev);
        case InputEvent::Type::WorkAreas: return workAreasChanged();
        case InputEvent::Type::PointerAt:
            // Off our windows the host sends no more moves: where it went is
            // what WinQueryPointerPos must say (a tooltip's timer asks).
            pointer_ = d_.fromDevice({ev.x, ev.y});
            return;
        case InputEvent::Type::GrabLost:
            // As a click outside: the menu holding the pointer closes.
            if (const Window* c = d_.window(capture_); c && isOfClass(c, WC_MENU) && d_.controls().cancelMenuMode)
                d_.controls().cancelMenuMode();
            return;
        case InputEvent::Type::Expose: {
            // Shown again with the next present, after any painting under way.
            const gfx::Rect all{0, 0, d_.width(), d_.height()};
            const gfx::Rect area = ev.width > 0 && ev.height > 0
                                       ? gfx::Rect{ev.x, ev.y, ev.x + ev.width, ev.y + ev.height}.intersected(all)
                                       : all;
            if (!d_.hostWindows()) return d_.screen().markChanged(gfx::Region(area));
            // A host window's own exposure: that window's pixels there only.
            for (Window* top : d_.root().children) {
                if (ev.window && top->hwnd != ev.window) continue;
                const gfx::Rect tr = d_.deviceRect(*top);
                gfx::Region part(area.intersected(tr));
                part.translate(-tr.x0, -tr.y0);
                d_.screen().markChanged(top->hwnd, part);
            }
            return;
        }
    }
}

void InputRouter::mouseMove(const InputEvent& ev) {
    pointer_ = d_.fromDevice({ev.x, ev.y});
    Window* target = mouseTarget();
    if (!target || target == &d_.root() || (!capture_ && !enabledChain(target))) return;
    d_.post(target->hwnd, WM_MOUSEMOVE, pointIn(d_, *target, pointer_), MPFROM2SHORT(0, ev.modifiers));
}

void InputRouter::buttonDown(const InputEvent& ev) {
    pointer_ = d_.fromDevice({ev.x, ev.y});
    Window* target = mouseTarget();
    if (!target || target == &d_.root()) return;
    if (!capture_ && !enabledChain(target)) {
        d_.backend().alarm(WA_WARNING);
        return;
    }
    HWND hwnd = target->hwnd;
    uint64_t t = ev.timeMs ? ev.timeMs : d_.now();
    bool dbl = lastButtonWindow_ == hwnd && lastButton_ == ev.button && t - lastButtonTime_ <= kDoubleClickMs &&
               std::abs(pointer_.x - lastButtonPos_.x) <= kDoubleClickSlop &&
               std::abs(pointer_.y - lastButtonPos_.y) <= kDoubleClickSlop;
    lastButtonWindow_ = dbl ? 0 : hwnd;
    lastButton_ = ev.button;
    lastButtonTime_ = t;
    lastButtonPos_ = pointer_;
    if (!capture_) {
        Window* top = d_.topLevelOf(target);
        if (top && top->hwnd != d_.active() && !isOfClass(top, WC_MENU)) d_.setActive(top);
    }
    if (ev.button == 2) button2DownWindow_ = hwnd;
    target = d_.window(hwnd);
    if (!target) return;
    ULONG base = ev.button == 1 ? WM_BUTTON1DOWN : ev.button == 2 ? WM_BUTTON2DOWN : WM_BUTTON3DOWN;
    d_.post(hwnd, dbl ? base + 2 : base, pointIn(d_, *target, pointer_), MPFROM2SHORT(0, ev.modifiers));
}

void InputRouter::buttonUp(const InputEvent& ev) {
    pointer_ = d_.fromDevice({ev.x, ev.y});
    Window* target = mouseTarget();
    if (!target || target == &d_.root() || (!capture_ && !enabledChain(target))) return;
    ULONG msg = ev.button == 1 ? WM_BUTTON1UP : ev.button == 2 ? WM_BUTTON2UP : WM_BUTTON3UP;
    d_.post(target->hwnd, msg, pointIn(d_, *target, pointer_), MPFROM2SHORT(0, ev.modifiers));
    if (ev.button == 2 && button2DownWindow_ == target->hwnd)
        d_.post(target->hwnd, WM_CONTEXTMENU, pointIn(d_, *target, pointer_), MPFROM2SHORT(FALSE, 0));
    if (ev.button == 2) button2DownWindow_ = 0;
}

namespace {
// The scroll bar that scrolls w in that direction: w itself, or a showing
// child of w (a list box's own, a frame's FID_VERTSCROLL, a client's).
Window* scrollBarOf(Window* w, bool vertical) {
    const auto fits = [vertical](const Window* s) {
        return isOfClass(s, WC_SCROLLBAR) && ((s->style & SBS_VERT) != 0) == vertical;
    };
    if (fits(w)) return w;
    for (Window* c : w->children)
        if (c->visible() && c->enabled() && fits(c)) return c;
    return nullptr;
}
}  // namespace

// PM has no wheel message: a step of the wheel is a line of the scroll bar
// nearest the pointer, sent to that bar's owner as its arrow would.  The
// window under the pointer and then its parents are asked in turn.
void InputRouter::wheel(const InputEvent& ev) {
    pointer_ = d_.fromDevice({ev.x, ev.y});
    if (capture_) return;  // a menu or a drag holds the mouse
    Window* under = d_.windowAt(pointer_);
    if (!under || under == &d_.root() || !enabledChain(under)) return;
    constexpr int kMostSteps = 16;  // one event, however fast the wheel spun
    for (const bool vertical : {true, false}) {
        const int steps = vertical ? ev.wheelY : ev.wheelX;
        if (!steps) continue;
        for (Window* w = under; w && w != &d_.root(); w = w->parent) {
            Window* bar = scrollBarOf(w, vertical);
            if (!bar) continue;
            const HWND owner = bar->owner ? bar->owner : bar->parent->hwnd;
            if (!owner || owner == HWND_DESKTOP) break;
            const USHORT cmd = steps > 0 ? SB_LINEDOWN : SB_LINEUP;
            for (int i = 0; i < std::min(std::abs(steps), kMostSteps); ++i)
                d_.post(owner, vertical ? WM_VSCROLL : WM_HSCROLL, MPFROMSHORT(bar->id), MPFROM2SHORT(0, cmd));
            break;
        }
    }
}

void InputRouter::key(const InputEvent& ev) {
    // A screen reader sees each key first and keeps its own.
    if (keySnooped(ev)) return;
    if (!ev.vk && !ev.ch) return;  // of use to the snooper alone
    Window* grab = d_.window(keyboardGrab_);
    Window* target = grab ? grab : d_.window(d_.focus());
    if (!target) target = d_.window(d_.active());
    if (!target) return;
    USHORT fs = ev.modifiers & (KC_SHIFT | KC_CTRL | KC_ALT);
    if (ev.vk) fs |= KC_VIRTUALKEY;
    if (ev.ch) fs |= KC_CHAR;
    if (ev.scancode) fs |= KC_SCANCODE;
    if (!ev.keyDown) fs |= KC_KEYUP;
    if (ev.repeat) fs |= KC_PREVDOWN;
    MPARAM mp1 = MPFROMSH2CH(fs, 1, ev.scancode);
    MPARAM mp2 = MPFROM2SHORT(ev.ch, ev.vk);
    if (ev.keyDown && !grab && (accelerator(target, mp1, mp2) || helpKey(ev, fs) || contextMenuKey(target, ev, fs)))
        return;
    d_.post(target->hwnd, WM_CHAR, mp1, mp2);
}

// Accelerators of the frames around the focus, innermost first, then the
// queue's table for the active frame.  True when one took the key.
bool InputRouter::accelerator(Window* target, MPARAM mp1, MPARAM mp2) {
    const Accelerators& acc = d_.accelerators();
    for (Window* w = target; w && w != &d_.root(); w = w->parent) {
        const AccelTableData* t = acc.find(acc.ofFrame(w->hwnd));
        if (!t) continue;
        if (auto cmd = translateChar(*t, mp1, mp2)) {
            if (enabledChain(w)) d_.post(w->hwnd, cmd->msg, cmd->mp1, cmd->mp2);
            return true;
        }
    }
    Window* active = d_.window(d_.active());
    const AccelTableData* t = acc.find(acc.ofQueue());
    if (!t || !active) return false;
    auto cmd = translateChar(*t, mp1, mp2);
    if (!cmd) return false;
    if (enabledChain(active)) d_.post(active->hwnd, cmd->msg, cmd->mp1, cmd->mp2);
    return true;
}

// F1 asks for help on what is active; the active window passes it on.
bool InputRouter::helpKey(const InputEvent& ev, USHORT fs) {
    if (ev.vk != VK_F1 || (fs & (KC_SHIFT | KC_CTRL | KC_ALT))) return false;
    if (Window* active = d_.window(d_.active()))
        d_.post(active->hwnd, WM_HELP, 0, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

// Shift+F10 and the menu key ask the focus window for its context menu, at
// the window's centre: where the pointer is says nothing about the keyboard
// (and, with host windows, is not even known once it has left them).
bool InputRouter::contextMenuKey(Window* target, const InputEvent& ev, USHORT fs) {
    if (!((ev.vk == VK_F10 && (fs & (KC_SHIFT | KC_CTRL | KC_ALT)) == KC_SHIFT) ||
          (ev.vk == VK_MENU && !(fs & (KC_CTRL | KC_ALT)))))
        return false;
    const POINTL o = d_.screenOrigin(*target);
    const POINTL p{o.x + target->cx / 2, o.y + target->cy / 2};
    d_.post(target->hwnd, WM_CONTEXTMENU, pointIn(d_, *target, p), MPFROM2SHORT(TRUE, 0));
    return true;
}

void InputRouter::closeRequest(const InputEvent& ev) {
    // A host window of its own: closing it is that window's Close.  Only
    // frames (dialogs and message boxes among them) close; a menu or a
    // tooltip asked to close by another client stays as it is.
    if (Window* t = d_.window(ev.window); t && t != &d_.root()) {
        if (isOfClass(t, WC_FRAME))
            d_.post(t->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    } else if (Window* t = d_.window(d_.taskWindow()))
        d_.post(t->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    else
        d_.post(0, WM_QUIT, 0, 0);
}

void InputRouter::resize(const InputEvent& ev) {
    const LONG dy = ev.height - d_.height();
    d_.resizeScreen(ev.width, ev.height);
    // The host window grows and shrinks at its bottom edge: keep every
    // top-level window where it was from the top; one whose top edge
    // would leave the desktop moves up to the desktop's top.
    for (Window* c : std::vector<Window*>(d_.root().children)) {
        if (c->style & WS_MAXIMIZED) {
            WinSetWindowPos(c->hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
            continue;
        }
        LONG top = c->y + c->cy + dy;
        if (top > ev.height || top <= 0) top = ev.height;
        c->y = top - c->cy;
    }
    d_.expose(gfx::Region(gfx::Rect{0, 0, ev.width, ev.height}));
}

// A panel came or went, or a monitor: maximised frames fill their monitor's
// new work area; the others stay where the user put them.
void InputRouter::workAreasChanged() {
    d_.refreshWorkAreas();
    for (Window* c : std::vector<Window*>(d_.root().children))
        if (c->style & WS_MAXIMIZED) WinSetWindowPos(c->hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
}

void InputRouter::hostFocus(const InputEvent& ev) {
    if (ev.focused && ev.window) {
        // The host activated one of our top-level windows.
        Window* w = d_.window(ev.window);
        activeBeforeHostLeft_ = 0;
        if (w && w != &d_.root() && w->parent == &d_.root() && d_.isShowing(w) && w->enabled() &&
            !isOfClass(w, WC_MENU) && w->hwnd != d_.active())
            d_.setActive(w);
        return;
    }
    // Another program's window is active while the host has no focus.
    if (!ev.focused) {
        if (d_.active()) activeBeforeHostLeft_ = d_.active();
        d_.setActive(nullptr);
    } else if (Window* w = d_.window(activeBeforeHostLeft_); w && d_.isShowing(w) && w->enabled()) {
        activeBeforeHostLeft_ = 0;
        d_.setActive(w);
    }
}

void InputRouter::hostMove(const InputEvent& ev) {
    Window* w = d_.window(ev.window);
    if (!w || w == &d_.root() || w->parent != &d_.root()) return;
    // No larger than the desktop: a size the host asks for beyond it (another
    // client resizing the window, say) would only cost memory for pixels
    // nobody sees.
    const LONG cx = std::min<LONG>(ev.width, d_.width()), cy = std::min<LONG>(ev.height, d_.height());
    const LONG y = d_.height() - (ev.y + cy);
    if (w->x != ev.x || w->y != y || w->cx != cx || w->cy != cy)
        WinSetWindowPos(w->hwnd, 0, ev.x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

void InputRouter::hostRestore(const InputEvent& ev) {
    if (Window* w = d_.window(ev.window); w && (w->style & WS_MINIMIZED))
        d_.post(w->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

}  // namespace pm
