// Invalidation and painting.
#include "core/anchor_block.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "core/trace.h"

using namespace pm;

namespace pm {

// Returns null when there is no desktop or the handle names no presentation space.
gfx::Painter* painterOf(HPS hps) {
    Desktop* d = Desktop::current();
    PresentationSpace* ps = d ? d->screen().ps(hps) : nullptr;
    return ps ? ps->painter.get() : nullptr;
}

// Flips PM's bottom-up y into device top-down y using the window height. With h=100,
// RECTL{10,20,50,60} becomes {10,40,50,80}; fromLocal reverses this.
gfx::Rect toLocal(const RECTL& r, LONG h) {
    return {static_cast<int>(r.xLeft), static_cast<int>(h - r.yTop), static_cast<int>(r.xRight),
            static_cast<int>(h - r.yBottom)};
}

RECTL fromLocal(const gfx::Rect& r, LONG h) { return RECTL{r.x0, h - r.y1, r.x1, h - r.y0}; }

}  // namespace pm

extern "C" {

HPS APIENTRY WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
    traceCall("WinBeginPaint", hwnd);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return 0;
    // The clip is the visible part of the update region. Clearing the update region makes each
    // dirty area paint only once.
    gfx::Region clip = d->visibleRegion(*w);
    clip.intersect(w->update);
    w->update.clear();
    w->eraseOnPaint = false;
    if (prclPaint) {
        gfx::Rect dr = d->deviceRect(*w);
        // The bounds are moved from device to window coordinates before the y flip. An empty clip
        // reports an all-zero rectangle.
        gfx::Rect b = clip.bounds().translated(-dr.x0, -dr.y0);
        *prclPaint = clip.empty() ? RECTL{0, 0, 0, 0} : fromLocal(b, w->cy);
    }
    d->beginPaintCheck(*w, clip);
    // The space is marked as coming from WinBeginPaint, which WinEndPaint checks.
    return d->createPS(*w, clip, true);
}

BOOL APIENTRY WinEndPaint(HPS hps) {
    traceCall("WinEndPaint", 0, hps);
    Desktop* d = Desktop::current();
    PresentationSpace* ps = d ? d->screen().ps(hps) : nullptr;
    if (!ps) return FALSE;
    // What the space could draw on, not its bounding box: an L-shaped
    // update goes out as such.
    if (d->window(ps->hwnd)) d->markPainted(ps->hwnd, ps->painter->clipRegion());
    // The handle and flag are copied first because destroyPS invalidates ps.
    const HWND hwnd = ps->hwnd;
    const bool fromBeginPaint = ps->fromBeginPaint;
    d->screen().destroyPS(hps);
    if (fromBeginPaint) d->endPaintCheck(hwnd);
    return TRUE;
}

BOOL APIENTRY WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
    if (prcl)
        traceCall("WinFillRect", 0, hps, prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop, lColor);
    Desktop* d = Desktop::current();
    PresentationSpace* ps = d ? d->screen().ps(hps) : nullptr;
    if (!ps || !prcl) return FALSE;
    // lColor is used as a system colour index.
    ps->painter->fillRect(toLocal(*prcl, ps->height), sysColor(lColor));
    return TRUE;
}

HPS APIENTRY WinGetPS(HWND hwnd) {
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return 0;
    // Unlike WinBeginPaint, the clip is the whole visible region, and the update region is left
    // untouched.
    return d->createPS(*w, d->visibleRegion(*w), false);
}

// Releasing shares WinEndPaint's path, so whatever the space could draw on is also marked painted.
BOOL APIENTRY WinReleasePS(HPS hps) { return WinEndPaint(hps); }

BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
    traceCall("WinInvalidateRect", hwnd, fIncludeChildren);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return FALSE;
    gfx::Rect dr = d->deviceRect(*w);
    // A null rectangle invalidates the whole window.
    gfx::Rect area = prcl ? toLocal(*prcl, w->cy).translated(dr.x0, dr.y0) : dr;
    d->invalidate(*w, gfx::Region(area), fIncludeChildren);
    return TRUE;
}

LONG APIENTRY WinScrollWindow(HWND hwnd, LONG dx, LONG dy, PRECTL prclScroll, PRECTL prclClip, HRGN,
                              PRECTL prclUpdate, ULONG rgfsw) {
    traceCall("WinScrollWindow", hwnd, dx, dy);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return RGN_ERROR;
    const gfx::Rect dr = d->deviceRect(*w);
    gfx::Rect area = prclScroll ? toLocal(*prclScroll, w->cy).translated(dr.x0, dr.y0) : dr;
    if (prclClip) area = area.intersected(toLocal(*prclClip, w->cy).translated(dr.x0, dr.y0));
    // PM's y goes up, the device's down.
    const gfx::Region rest = d->scroll(*w, area.intersected(dr), static_cast<int>(dx), -static_cast<int>(dy));
    // The area left uncovered by the scroll is invalidated only when SW_INVALIDATERGN is given.
    if (rgfsw & SW_INVALIDATERGN) d->invalidate(*w, rest, false);
    if (prclUpdate)
        *prclUpdate = rest.empty() ? RECTL{0, 0, 0, 0} : fromLocal(rest.bounds().translated(-dr.x0, -dr.y0), w->cy);
    // The return value describes that uncovered area: none, one rectangle, or several.
    return rest.empty() ? RGN_NULL : rest.rects().size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

BOOL APIENTRY WinUpdateWindow(HWND hwnd) {
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return FALSE;
    // Paint the window and its children now, parents first.
    for (int guard = 0; guard < 1000; ++guard) {
        Window* dirty = nullptr;
        std::vector<Window*> stack{w};
        while (!stack.empty() && !dirty) {
            Window* x = stack.back();
            stack.pop_back();
            if (!x->visible()) continue;
            if (!x->update.empty()) dirty = x;
            // Children are pushed in reverse so the first child is popped first, which gives a
            // pre-order walk with parents before children. An invisible window's subtree is
            // skipped entirely.
            for (auto it = x->children.rbegin(); it != x->children.rend(); ++it) stack.push_back(*it);
        }
        if (!dirty) break;
        HWND h = dirty->hwnd;
        // The background is erased, then WM_PAINT is dispatched at once rather than queued.
        d->eraseClientBackground(*dirty);
        QMSG q{};
        q.hwnd = h;
        q.msg = WM_PAINT;
        WinDispatchMsg(kAnchorBlock, &q);
        // The window may have been destroyed during painting; the loop stops then.
        if (!(w = d->window(hwnd))) break;
    }
    return TRUE;
}

}  // extern "C"
