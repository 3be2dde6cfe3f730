// Routing of raw input to windows, activation and focus.
#include <algorithm>

#include "core/accel.h"
#include "core/desktop.h"
#include "core/trace.h"

namespace pm {

namespace {
// Two downs count as a double click within this many milliseconds and within this many pointer
// units on each axis.
constexpr uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

// A window counts as disabled when it or any ancestor is disabled.
bool enabledChain(const Window* w) {
    for (; w; w = w->parent)
        if (!w->enabled()) return false;
    return true;
}

// Screen point made relative to w's origin, truncated to SHORT: origin (100, 50) and pointer (130,
// 70) give (30, 20).
MPARAM pointIn(const Desktop& d, const Window& w, POINTL screen) {
    POINTL o = d.screenOrigin(w);
    return MPFROM2SHORT(static_cast<SHORT>(screen.x - o.x), static_cast<SHORT>(screen.y - o.y));
}

}  // namespace

Window* Desktop::mouseTarget() const {
    Window* under = windowAt(pointer);
    if (!capture) return under;
    Window* held = window(capture);
    // An open pull-down of the menu tree that holds the capture gets the
    // pointer over itself, so the action bar only sees what is over it.
    if (under && under != held && controls().inOpenMenuTree && controls().inOpenMenuTree(capture, under->hwnd))
        return under;
    return held;
}

void Desktop::setActive(Window* w) {
    HWND target = w ? w->hwnd : 0;
    if (target != active && controls().cancelMenuMode) controls().cancelMenuMode();
    if (target == active) {
        if (w) {
            restack(w, HWND_TOP);
            // Reactivating the active window raises it and repaints its whole rectangle every
            // time.
            expose(gfx::Region(deviceRect(*w)));
        }
        return;
    }
    if (Window* old = window(active)) {
        // The focused descendant is kept so a later activation restores it.
        if (Window* f = window(focus); f && isAncestor(old, f)) old->focusSave = focus;
        active = 0;
        send(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old->hwnd));
    }
    active = 0;
    // Looked up again: the old window's WM_ACTIVATE may have destroyed the target.
    w = window(target);
    if (!w) {
        setFocus(nullptr);
        return;
    }
    active = target;
    restack(w, HWND_TOP);
    expose(gfx::Region(deviceRect(*w)));
    send(w, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(target));
    // A window that did not take the focus itself gets it.
    w = window(target);
    Window* f = window(focus);
    if (w && active == target && !(f && isAncestor(w, f))) {
        Window* saved = window(w->focusSave);
        setFocus(saved && isAncestor(w, saved) ? saved : w);
    }
}

void Desktop::setFocus(Window* w) {
    HWND target = w ? w->hwnd : 0;
    if (target == focus) return;
    if (w) {
        Window* top = topLevelOf(w);
        // setActive may already move the focus, possibly onto the target.
        if (top && top->hwnd != active) {
            setActive(top);
            if (focus == target) return;
            w = window(target);
            if (!w) return;
        }
    }
    HWND old = focus;
    // Set before the messages, so the losing window's WM_SETFOCUS already sees the new focus.
    focus = target;
    if (Window* o = window(old)) send(o, WM_SETFOCUS, MPFROMHWND(target), MPFROMSHORT(FALSE));
    if (Window* n = window(target); n && focus == target)
        send(n, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
}

void Desktop::activateSuccessor(HWND ownerHint) {
    if (active) return;
    auto usable = [&](Window* w) {
        return w && isShowing(w) && w->enabled() && isOfClass(w, WC_FRAME) && !(w->style & WS_MINIMIZED);
    };
    Window* o = window(ownerHint);
    Window* cand = o ? topLevelOf(o) : nullptr;
    if (!usable(cand)) {
        cand = nullptr;
        // From the back of root's children, the topmost first.
        for (auto it = root_->children.rbegin(); it != root_->children.rend(); ++it)
            if (usable(*it) && ((*it)->style & FS_BORDER) == 0) {
                cand = *it;
                break;
            }
    }
    if (cand) setActive(cand);
}

void Desktop::windowGone(Window* w) {
    // Capture, keyboard grab and focus are cleared when they lie on w or any of its descendants.
    if (Window* f = window(focus); f && isAncestor(w, f)) focus = 0;
    if (Window* c = window(capture); c && isAncestor(w, c)) capture = 0;
    if (Window* g = window(keyboardGrab); g && isAncestor(w, g)) keyboardGrab = 0;
    if (active == w->hwnd) active = 0;
    if (taskWindow == w->hwnd) taskWindow = 0;
    if (button2DownWindow == w->hwnd) button2DownWindow = 0;
    frameAccels.erase(w->hwnd);
    // Every timer of w is dropped with the erase-remove idiom.
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.hwnd == w->hwnd; }),
                 timers.end());
}

void Desktop::handleInput(const InputEvent& ev) {
    switch (ev.type) {
        case InputEvent::Type::MouseMove: {
            pointer = fromDevice({ev.x, ev.y});
            Window* target = mouseTarget();
            // The root never gets mouse moves, and disabled windows get them only while something
            // holds the capture.
            if (!target || target == root_.get() || (!capture && !enabledChain(target))) return;
            post(target->hwnd, WM_MOUSEMOVE, pointIn(*this, *target, pointer),
                 MPFROM2SHORT(0, ev.modifiers));
            return;
        }
        case InputEvent::Type::ButtonDown: {
            pointer = fromDevice({ev.x, ev.y});
            Window* target = mouseTarget();
            if (!target || target == root_.get()) return;
            // A click on a disabled window only sounds the warning alarm.
            if (!capture && !enabledChain(target)) {
                backend_->alarm(WA_WARNING);
                return;
            }
            HWND hwnd = target->hwnd;
            // An event without a timestamp takes the current time.
            uint64_t t = ev.timeMs ? ev.timeMs : now();
            // Same window and button, at most 500 ms apart, at most 4 units off on each axis:
            // downs at t=1000 (10,10) and t=1300 (12,13) pair up.
            bool dbl = lastButtonWindow == hwnd && lastButton == ev.button &&
                       t - lastButtonTime <= kDoubleClickMs &&
                       std::abs(pointer.x - lastButtonPos.x) <= kDoubleClickSlop &&
                       std::abs(pointer.y - lastButtonPos.y) <= kDoubleClickSlop;
            // After a double click the window is forgotten, so a third click starts over as a
            // single one.
            lastButtonWindow = dbl ? 0 : hwnd;
            lastButton = ev.button;
            lastButtonTime = t;
            lastButtonPos = pointer;
            if (!capture) {
                Window* top = topLevelOf(target);
                // A click activates its top-level window unless the capture is held or that window
                // is a menu.
                if (top && top->hwnd != active && !isOfClass(top, WC_MENU)) setActive(top);
            }
            if (ev.button == 2) button2DownWindow = hwnd;
            // Activation sends messages that may destroy the clicked window.
            target = window(hwnd);
            if (!target) return;
            // Any button other than 1 or 2 is reported as button 3; the double-click message is
            // two above the down message.
            ULONG base = ev.button == 1 ? WM_BUTTON1DOWN : ev.button == 2 ? WM_BUTTON2DOWN : WM_BUTTON3DOWN;
            post(hwnd, dbl ? base + 2 : base, pointIn(*this, *target, pointer),
                 MPFROM2SHORT(0, ev.modifiers));
            return;
        }
        case InputEvent::Type::ButtonUp: {
            pointer = fromDevice({ev.x, ev.y});
            Window* target = mouseTarget();
            if (!target || target == root_.get() || (!capture && !enabledChain(target))) return;
            ULONG msg = ev.button == 1 ? WM_BUTTON1UP : ev.button == 2 ? WM_BUTTON2UP : WM_BUTTON3UP;
            post(target->hwnd, msg, pointIn(*this, *target, pointer), MPFROM2SHORT(0, ev.modifiers));
            // WM_CONTEXTMENU follows a button-2 up only when the down was on the same window.
            if (ev.button == 2 && button2DownWindow == target->hwnd)
                post(target->hwnd, WM_CONTEXTMENU, pointIn(*this, *target, pointer),
                     MPFROM2SHORT(FALSE, 0));
            if (ev.button == 2) button2DownWindow = 0;
            return;
        }
        case InputEvent::Type::Key: {
            // A keyboard grab takes keys before the focus window; with no focus they go to the
            // active window.
            Window* grab = window(keyboardGrab);
            Window* target = grab ? grab : window(focus);
            if (!target) target = window(active);
            if (!target) return;
            USHORT fs = ev.modifiers & (KC_SHIFT | KC_CTRL | KC_ALT);
            if (ev.vk) fs |= KC_VIRTUALKEY;
            if (ev.ch) fs |= KC_CHAR;
            if (ev.scancode) fs |= KC_SCANCODE;
            if (!ev.keyDown) fs |= KC_KEYUP;
            if (ev.repeat) fs |= KC_PREVDOWN;
            // The repeat count is always 1.
            MPARAM mp1 = MPFROMSH2CH(fs, 1, ev.scancode);
            MPARAM mp2 = MPFROM2SHORT(ev.ch, ev.vk);
            // Accelerators and the menu keys are looked at only on key down and without a grab.
            if (ev.keyDown && !grab) {
                // Accelerators of the frames around the focus, innermost first,
                // then the queue's table for the active frame.
                for (Window* w = target; w && w != root_.get(); w = w->parent) {
                    auto fa = frameAccels.find(w->hwnd);
                    if (fa == frameAccels.end()) continue;
                    const AccelTableData* t = accelTables().find(fa->second);
                    if (!t) continue;
                    if (auto cmd = translateChar(*t, mp1, mp2)) {
                        // A key that translates is consumed even when the frame is disabled and
                        // nothing is posted.
                        if (enabledChain(w)) post(w->hwnd, cmd->msg, cmd->mp1, cmd->mp2);
                        return;
                    }
                }
                if (const AccelTableData* t = accelTables().find(queueAccel); t && window(active))
                    if (auto cmd = translateChar(*t, mp1, mp2)) {
                        if (enabledChain(window(active))) post(active, cmd->msg, cmd->mp1, cmd->mp2);
                        return;
                    }
                // Shift+F10 and the menu key ask the focus window for its context menu.
                if ((ev.vk == VK_F10 && (fs & (KC_SHIFT | KC_CTRL | KC_ALT)) == KC_SHIFT) ||
                    (ev.vk == VK_MENU && !(fs & (KC_CTRL | KC_ALT)))) {
                    POINTL o = screenOrigin(*target);
                    POINTL p = pointer;
                    // With the pointer outside the target the menu opens at its centre: origin
                    // (100,100), size 200×100 gives (200,150), posted as (100,50).
                    if (p.x < o.x || p.y < o.y || p.x >= o.x + target->cx || p.y >= o.y + target->cy)
                        p = {o.x + target->cx / 2, o.y + target->cy / 2};
                    post(target->hwnd, WM_CONTEXTMENU, pointIn(*this, *target, p), MPFROM2SHORT(TRUE, 0));
                    return;
                }
            }
            post(target->hwnd, WM_CHAR, mp1, mp2);
            return;
        }
        case InputEvent::Type::CloseRequest:
            // The task window, if any, closes as if its Close were chosen; otherwise the queue is
            // told to quit.
            if (Window* t = window(taskWindow))
                post(t->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            else
                post(0, WM_QUIT, 0, 0);
            return;
        case InputEvent::Type::Resize: {
            // Growing from 600 to 700 gives dy=100: a window with y=400 and cy=150 has top 550,
            // moves to 650, so y becomes 500 and its distance from the top stays 50.
            const LONG dy = ev.height - height();
            framebuffer_.resize(ev.width, ev.height);
            root_->cx = ev.width;
            root_->cy = ev.height;
            // The host window grows and shrinks at its bottom edge: keep every
            // top-level window where it was from the top; one whose top edge
            // would leave the desktop moves up to the desktop's top.
            for (Window* c : std::vector<Window*>(root_->children)) {
                if (c->style & WS_MAXIMIZED) {
                    WinSetWindowPos(c->hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
                    continue;
                }
                LONG top = c->y + c->cy + dy;
                // A top edge above the new height, or at or below zero, goes to the desktop's top.
                if (top > ev.height || top <= 0) top = ev.height;
                c->y = top - c->cy;
            }
            expose(gfx::Region(gfx::Rect{0, 0, ev.width, ev.height}));
            return;
        }
        case InputEvent::Type::HostFocus:
            // Another program's window is active while the host has no focus.
            if (!ev.focused) {
                // Only a real active window is remembered, so a second loss of host focus keeps
                // the first one.
                if (active) activeBeforeHostLeft = active;
                setActive(nullptr);
            } else if (Window* w = window(activeBeforeHostLeft); w && isShowing(w) && w->enabled()) {
                activeBeforeHostLeft = 0;
                setActive(w);
            }
            return;
        case InputEvent::Type::Expose:
            // Nothing repaints: the whole screen only goes out again with the next present.
            presentDirty_.add(gfx::Rect{0, 0, width(), height()});
            return;
    }
}

}  // namespace pm
