// Position, size, z-order and visibility; window rectangles and mapping
// points between windows.
#include <algorithm>

#include "core/desktop.h"
#include "core/trace.h"

using namespace pm;

namespace {

// Where a window lies, in the terms of SWP: hwndInsertBehind names the
// sibling just above it (HWND_TOP for the topmost), as it would to put the
// window back there.
SWP positionOf(const Window& w) {
    SWP s{};
    s.x = w.x;
    s.y = w.y;
    s.cx = w.cx;
    s.cy = w.cy;
    s.hwnd = w.hwnd;
    s.hwndInsertBehind = HWND_TOP;
    if (w.parent) {
        const auto& sib = w.parent->children;
        auto it = std::find(sib.begin(), sib.end(), &w);
        if (it != sib.end() && it + 1 != sib.end()) s.hwndInsertBehind = (*(it + 1))->hwnd;
    }
    return s;
}

ULONG minMaxState(const Window& w) { return w.style & (WS_MINIMIZED | WS_MAXIMIZED); }

// What one WinSetWindowPos call asks for.
struct PosRequest {
    HWND hwnd;
    HWND insertBehind;
    LONG x, y, cx, cy;
    ULONG fl;
};

// The window as it was before the call.
struct Before {
    SWP pos;
    ULONG state;  // WS_MINIMIZED and WS_MAXIMIZED
};

// What the call changed.
struct Changes {
    SWP now;
    bool sized, moved, shown;
    bool any(ULONG fl) const { return sized || moved || shown || (fl & SWP_ZORDER); }
};

// The frame turns minimise, maximise and restore into a position and a size.
// False when the window is gone afterwards.
bool resolveMinMax(Desktop& d, Window*& w, PosRequest& r) {
    if (!(r.fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))) return true;
    SWP swp{};
    swp.fl = r.fl;
    swp.x = r.x;
    swp.y = r.y;
    swp.cx = r.cx;
    swp.cy = r.cy;
    swp.hwnd = r.hwnd;
    d.send(w, WM_MINMAXFRAME, MPFROMP(&swp), 0);
    if (!(w = d.window(r.hwnd))) return false;
    r.fl = swp.fl & ~(SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
    r.x = swp.x;
    r.y = swp.y;
    r.cx = swp.cx;
    r.cy = swp.cy;
    return true;
}

void moveAndSize(Window& w, const PosRequest& r) {
    if (r.fl & SWP_SIZE) {
        w.cx = std::max<LONG>(r.cx, 0);
        w.cy = std::max<LONG>(r.cy, 0);
    }
    if (r.fl & SWP_MOVE) {
        w.x = r.x;
        w.y = r.y;
    }
}

void changeZOrder(Desktop& d, Window& w, const PosRequest& r) {
    if (r.fl & SWP_ZORDER) d.restack(&w, r.insertBehind);
}

void showOrHide(Window& w, ULONG fl) {
    if (fl & SWP_SHOW) w.style |= WS_VISIBLE;
    if (fl & SWP_HIDE) w.style &= ~WS_VISIBLE;
}

Changes changesSince(const Window& w, const Before& before, bool wasVisible) {
    const SWP now = positionOf(w);
    return {now, now.cx != before.pos.cx || now.cy != before.pos.cy,
            now.x != before.pos.x || now.y != before.pos.y, w.visible() != wasVisible};
}

// Repaints what the window covered before and what it covers now.  A
// top-level window with a host window of its own repaints only what it has
// no pixels for: the others keep theirs, and a move carries its surface.
void redraw(Desktop& d, Window& w, gfx::Region area, const Changes& c, ULONG fl, const Before& before,
            const gfx::Rect& rectBefore, bool wasShowing) {
    if (!c.any(fl) || (fl & SWP_NOREDRAW)) return;
    if (d.hostWindows() && w.parent == &d.root())
        return d.topLevelChanged(w, rectBefore, wasShowing, c.sized || minMaxState(w) != before.state);
    if (d.isShowing(&w)) area.add(d.deviceRect(w));
    d.exposeWithin(d.topLevelOf(&w), area);
}

// SWP_MINIMIZE, SWP_MAXIMIZE or SWP_RESTORE with the matching AWP_ flag
// when the window's state changed.
struct StateChange {
    ULONG swp = 0;
    ULONG awp = 0;
};

StateChange stateChange(const Window& w, const Before& before) {
    const ULONG state = minMaxState(w);
    if (state == before.state) return {};
    if (state & WS_MINIMIZED) return {SWP_MINIMIZE, AWP_MINIMIZED};
    if (state & WS_MAXIMIZED) return {SWP_MAXIMIZE, AWP_MAXIMIZED};
    return {SWP_RESTORE, AWP_RESTORED};
}

ULONG changedFlags(const Window& w, const Before& before, const Changes& c) {
    return (c.sized ? SWP_SIZE : 0) | (c.moved ? SWP_MOVE : 0) |
           (c.now.hwndInsertBehind != before.pos.hwndInsertBehind ? SWP_ZORDER : 0) |
           (c.shown ? (w.visible() ? SWP_SHOW : SWP_HIDE) : 0);
}

// The window hears of the change first; WM_SIZE and WM_MOVE follow from
// WinDefWindowProc's handling of it.
void notifyPosChanged(Desktop& d, Window& w, const Before& before, const Changes& c, ULONG fl) {
    const StateChange state = stateChange(w, before);
    const ULONG changed = changedFlags(w, before, c) | state.swp;
    if (!changed) return;
    const ULONG passed = fl & (SWP_NOREDRAW | SWP_NOADJUST | SWP_ACTIVATE | SWP_DEACTIVATE);
    ULONG awp = state.awp;
    if (fl & SWP_ACTIVATE) awp |= AWP_ACTIVATE;
    if (fl & SWP_DEACTIVATE) awp |= AWP_DEACTIVATE;
    SWP swp[2] = {c.now, before.pos};
    swp[0].fl = swp[1].fl = changed | passed;
    d.send(&w, WM_WINDOWPOSCHANGED, MPFROMP(swp), MPFROMLONG(awp));
}

void notifyShown(Desktop& d, HWND hwnd, bool shown) {
    Window* w = d.window(hwnd);
    if (w && shown) d.send(w, WM_SHOW, MPFROMSHORT(w->visible() ? TRUE : FALSE), 0);
}

// SWP_ACTIVATE activates the window's top-level window; hiding the active
// window passes activation on.
void updateActivation(Desktop& d, HWND hwnd, ULONG fl) {
    Window* w = d.window(hwnd);
    if (!w) return;
    if (fl & SWP_ACTIVATE) {
        d.setActive(d.topLevelOf(w));
    } else if (!w->visible() && d.active() == hwnd) {
        HWND owner = w->owner;
        d.setActive(nullptr);
        d.activateSuccessor(owner);
    }
}

}  // namespace

extern "C" {

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
    return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    return d && w && d->isShowing(w);
}

BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    traceCall("WinQueryWindowPos", hwnd);
    Window* w = lookup(hwnd);
    if (!w || !pswp) return FALSE;
    *pswp = SWP{};
    pswp->x = w->x;
    pswp->y = w->y;
    pswp->cx = w->cx;
    pswp->cy = w->cy;
    pswp->hwnd = hwnd;
    pswp->fl = w->visible() ? SWP_SHOW : SWP_HIDE;
    if (w->style & WS_MINIMIZED) pswp->fl |= SWP_MINIMIZE;
    if (w->style & WS_MAXIMIZED) pswp->fl |= SWP_MAXIMIZE;
    return TRUE;
}

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                              ULONG fl) {
    traceCall("WinSetWindowPos", hwnd, hwndInsertBehind, x, y, cx, cy, fl);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w || w == &d->root()) return FALSE;
    PosRequest r{hwnd, hwndInsertBehind, x, y, cx, cy, fl};
    const Before before{positionOf(*w), minMaxState(*w)};
    if (!resolveMinMax(*d, w, r)) return FALSE;
    const bool wasVisible = w->visible();
    const bool wasShowing = d->isShowing(w);
    const gfx::Rect rectBefore = d->deviceRect(*w);
    gfx::Region area;
    if (wasShowing) area.add(rectBefore);
    moveAndSize(*w, r);
    changeZOrder(*d, *w, r);
    showOrHide(*w, r.fl);
    const Changes c = changesSince(*w, before, wasVisible);
    redraw(*d, *w, std::move(area), c, r.fl, before, rectBefore, wasShowing);
    notifyPosChanged(*d, *w, before, c, r.fl);
    notifyShown(*d, hwnd, c.shown);
    updateActivation(*d, hwnd, r.fl);
    return TRUE;
}

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    Window* w = lookup(hwnd);
    if (!w || !prclDest) return FALSE;
    *prclDest = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    traceCall("WinMapWindowPoints", hwndFrom, hwndTo, cwpt);
    Desktop* d = Desktop::current();
    Window* from = lookup(hwndFrom);
    Window* to = lookup(hwndTo);
    if (!d || !from || !to || !prgptl) return FALSE;
    POINTL a = d->screenOrigin(*from), b = d->screenOrigin(*to);
    for (LONG i = 0; i < cwpt; ++i) {
        prgptl[i].x += a.x - b.x;
        prgptl[i].y += a.y - b.y;
    }
    return TRUE;
}

BOOL APIENTRY WinQueryPointerPos(HWND, PPOINTL pptl) {
    traceCall("WinQueryPointerPos", 0);
    Desktop* d = Desktop::current();
    if (!d || !pptl) return FALSE;
    *pptl = d->input().pointer();
    return TRUE;
}

BOOL APIENTRY WinSetPointerPos(HWND, LONG x, LONG y) {
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    d->input().setPointer(POINTL{x, y});
    return TRUE;
}

}  // extern "C"
