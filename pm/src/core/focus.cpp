// Activation and focus: which frame is active, which window has the keyboard.
#include "core/desktop.h"

namespace pm {

// Only a change of active window ends menu mode, and that includes deactivating to none; when the
// window is already active it is just raised (and, on one framebuffer, exposed) with no
// WM_ACTIVATE sent.
void Desktop::setActive(Window* w) {
    HWND target = w ? w->hwnd : 0;
    if (target != active_ && controls_.cancelMenuMode) controls_.cancelMenuMode();
    if (target == active_) {
        if (w) {
            restack(w, HWND_TOP);
            // With host windows the host stacks them and each keeps its pixels.
            if (!hostWindows_) expose(gfx::Region(deviceRect(*w)));
        }
        return;
    }
    if (Window* old = window(active_)) {
        // The frame losing activation keeps its focused descendant in focusSave, so a later
        // activation can give the focus back to it.
        if (Window* f = window(focus_); f && isAncestor(old, f)) old->focusSave = focus_;
        // active_ is cleared before the deactivation message, so the old frame's procedure sees no
        // active window.
        active_ = 0;
        send(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old->hwnd));
    }
    active_ = 0;
    // Looked up again because the old frame's WM_ACTIVATE may have destroyed the target;
    // activating none, or a vanished window, drops the focus too.
    w = window(target);
    if (!w) {
        setFocus(nullptr);
        return;
    }
    active_ = target;
    restack(w, HWND_TOP);
    // What activation itself changes (the title bar) the frame repaints.
    if (!hostWindows_) expose(gfx::Region(deviceRect(*w)));
    send(w, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(target));
    // A window that did not take the focus itself gets it.
    w = window(target);
    Window* f = window(focus_);
    if (w && active_ == target && !(f && isAncestor(w, f))) {
        Window* saved = window(w->focusSave);
        setFocus(saved && isAncestor(w, saved) ? saved : w);
    }
}

void Desktop::setFocus(Window* w) {
    HWND target = w ? w->hwnd : 0;
    if (target == focus_) return;
    if (w) {
        Window* top = topLevelOf(w);
        // Focusing inside an inactive top-level window activates it first, and that activation may
        // already have moved the focus onto the target.
        if (top && top->hwnd != active_) {
            setActive(top);
            if (focus_ == target) return;
            w = window(target);
            if (!w) return;
        }
    }
    HWND old = focus_;
    // focus_ changes before either WM_SETFOCUS, and the gaining window is told only if the losing
    // window's procedure left the focus on it.
    focus_ = target;
    if (Window* o = window(old)) send(o, WM_SETFOCUS, MPFROMHWND(target), MPFROMSHORT(FALSE));
    if (Window* n = window(target); n && focus_ == target)
        send(n, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
}

void Desktop::activateSuccessor(HWND ownerHint) {
    if (active_) return;
    auto usable = [&](Window* w) {
        return w && isShowing(w) && w->enabled() && isOfClass(w, WC_FRAME) && !(w->style & WS_MINIMIZED);
    };
    Window* o = window(ownerHint);
    Window* cand = o ? topLevelOf(o) : nullptr;
    if (!usable(cand)) {
        cand = nullptr;
        // root's children are walked from the back, topmost first.
        for (auto it = root().children.rbegin(); it != root().children.rend(); ++it)
            if (usable(*it) && ((*it)->style & FS_BORDER) == 0) {
                cand = *it;
                break;
            }
    }
    if (cand) setActive(cand);
}

void Desktop::windowGone(Window* w) {
    // The focus is cleared silently, without WM_SETFOCUS, when it lies on w or any descendant of
    // it.
    if (Window* f = window(focus_); f && isAncestor(w, f)) focus_ = 0;
    if (active_ == w->hwnd) active_ = 0;
    if (taskWindow_ == w->hwnd) taskWindow_ = 0;
    input_.windowGone(w);
    accelerators_.setForFrame(w->hwnd, 0);
    queue_.stopTimersOf(w->hwnd);
}

}  // namespace pm
