// Positions, visibility, activation, focus, capture, coordinates, system
// values and presentation parameters.
#include <algorithm>
#include <cstring>

#include "core/desktop.h"
#include "core/trace.h"
#include "gfx/font.h"

using namespace pm;

namespace {

// Where a window lies, in the terms of SWP: hwndInsertBehind names the
// sibling just above it (HWND_TOP for the topmost), as it would to put the
// window back there.
SWP positionOf(const Window& w) {
    // Fields not set here, fl among them, stay zero from the value-initialisation.
    SWP s{};
    s.x = w.x;
    s.y = w.y;
    s.cx = w.cx;
    s.cy = w.cy;
    s.hwnd = w.hwnd;
    // This stays HWND_TOP for a window with no parent, or for the last entry in its parent's list.
    s.hwndInsertBehind = HWND_TOP;
    if (w.parent) {
        const auto& sib = w.parent->children;
        auto it = std::find(sib.begin(), sib.end(), &w);
        // Children run from bottom to top (WinQueryWindow's QW_TOP reads the back), so the entry
        // after this window is the sibling just above it. With children A, B, C in that order, B
        // yields C and C yields HWND_TOP.
        if (it != sib.end() && it + 1 != sib.end()) s.hwndInsertBehind = (*(it + 1))->hwnd;
    }
    return s;
}

}  // namespace

extern "C" {

HWND APIENTRY WinQueryActiveWindow(HWND) {
    traceCall("WinQueryActiveWindow", 0);
    Desktop* d = Desktop::current();
    // With no desktop the result is 0, which callers cannot tell apart from having no active
    // window.
    return d ? d->active() : 0;
}

BOOL APIENTRY WinSetActiveWindow(HWND, HWND hwnd) {
    traceCall("WinSetActiveWindow", hwnd);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return FALSE;
    // Activation goes to the top-level window that holds the target, so naming a child activates
    // its top-level ancestor.
    d->setActive(d->topLevelOf(w));
    return TRUE;
}

HWND APIENTRY WinQueryFocus(HWND) {
    Desktop* d = Desktop::current();
    return d ? d->focus() : 0;
}

BOOL APIENTRY WinSetFocus(HWND, HWND hwndFocus) {
    traceCall("WinSetFocus", hwndFocus);
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    // A zero handle or HWND_DESKTOP clears the focus rather than failing, and no handle lookup is
    // done for it.
    if (!hwndFocus || hwndFocus == HWND_DESKTOP) {
        d->setFocus(nullptr);
        return TRUE;
    }
    Window* w = lookup(hwndFocus);
    if (!w) return FALSE;
    d->setFocus(w);
    return TRUE;
}

BOOL APIENTRY WinSetCapture(HWND, HWND hwnd) {
    traceCall("WinSetCapture", hwnd);
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    // Zero passes straight to setCapture to release the capture; any other handle must name a live
    // window.
    if (hwnd && !lookup(hwnd)) return FALSE;
    d->input().setCapture(hwnd);
    return TRUE;
}

HWND APIENTRY WinQueryCapture(HWND) {
    Desktop* d = Desktop::current();
    return d ? d->input().capture() : 0;
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
    traceCall("WinEnableWindow", hwnd, fEnable);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return FALSE;
    // The old state is read before the style bit changes, so that only a real change sends
    // WM_ENABLE and repaints.
    bool was = w->enabled();
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // The cast turns any nonzero BOOL into true, so passing 2 to an already enabled window counts
    // as no change.
    if (was != static_cast<bool>(fEnable)) {
        d->send(w, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), 0);
        // WM_ENABLE's handler may destroy the window, so it is looked up again before its whole
        // device rectangle is invalidated.
        if (Window* still = d->window(hwnd))
            d->invalidate(*still, gfx::Region(d->deviceRect(*still)), true);
    }
    return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
    Window* w = lookup(hwnd);
    return w && w->enabled();
}

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
    // The zero position and size are ignored because only SWP_SHOW or SWP_HIDE is set. Visibility
    // changes alone, with all of WinSetWindowPos's repainting and notifications.
    return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    // isShowing decides here, not the window's own WS_VISIBLE bit; WinQueryWindowPos reports that
    // bit itself.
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
    // Here fl describes state, not a request: SWP_SHOW or SWP_HIDE from WS_VISIBLE, plus
    // SWP_MINIMIZE or SWP_MAXIMIZE from the style.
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
    // The desktop root itself cannot be moved, sized or restacked.
    if (!d || !w || w == &d->root()) return FALSE;
    // The snapshot is taken before WM_MINMAXFRAME, so the later comparison also covers changes the
    // frame makes.
    const SWP old = positionOf(*w);
    const ULONG oldState = w->style & (WS_MINIMIZED | WS_MAXIMIZED);
    if (fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) {
        // The frame turns the state change into a position and a size.
        SWP swp{};
        swp.fl = fl;
        swp.x = x;
        swp.y = y;
        swp.cx = cx;
        swp.cy = cy;
        swp.hwnd = hwnd;
        // The frame may rewrite every field of swp, fl included. Afterwards the min/max/restore
        // bits are dropped and the rest goes on as an ordinary move and size.
        d->send(w, WM_MINMAXFRAME, MPFROMP(&swp), 0);
        // The frame's handler may destroy the window, and then the call fails.
        if (!(w = d->window(hwnd))) return FALSE;
        fl = swp.fl & ~(SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
        x = swp.x;
        y = swp.y;
        cx = swp.cx;
        cy = swp.cy;
    }
    // isShowing takes the ancestry into account, unlike visible(), so the repaint area starts from
    // where the window really appeared.
    const bool wasShowing = d->isShowing(w);
    const bool wasVisible = w->visible();
    gfx::Region area;
    if (wasShowing) area.add(d->deviceRect(*w));
    if (fl & SWP_SIZE) {
        // Negative sizes clamp to zero: a cx of -5 stores 0.
        w->cx = std::max<LONG>(cx, 0);
        w->cy = std::max<LONG>(cy, 0);
    }
    if (fl & SWP_MOVE) {
        w->x = x;
        w->y = y;
    }
    if (fl & SWP_ZORDER) d->restack(w, hwndInsertBehind);
    if (fl & SWP_SHOW) w->style |= WS_VISIBLE;
    if (fl & SWP_HIDE) w->style &= ~WS_VISIBLE;
    const SWP now = positionOf(*w);
    const bool sized = now.cx != old.cx || now.cy != old.cy;
    const bool moved = now.x != old.x || now.y != old.y;
    const bool shown = w->visible() != wasVisible;
    // area becomes the union of the old and new device rectangles. Moving a 100x50 window from x
    // 10 to x 30 covers x 10 to 130, so both the uncovered strip and the new place repaint. A pure
    // SWP_ZORDER request also adds the rectangle.
    if (d->isShowing(w) && (sized || moved || shown || (fl & SWP_ZORDER))) area.add(d->deviceRect(*w));
    // SWP_NOREDRAW suppresses only the expose; the notifications below still go out.
    if (!(fl & SWP_NOREDRAW) && (sized || moved || shown || (fl & SWP_ZORDER))) d->expose(area);
    const ULONG state = w->style & (WS_MINIMIZED | WS_MAXIMIZED);
    // SWP_ZORDER is reported only when the sibling above really changed, unlike the repaint test,
    // which takes the request as given.
    ULONG changed = (sized ? SWP_SIZE : 0) | (moved ? SWP_MOVE : 0) |
                    (now.hwndInsertBehind != old.hwndInsertBehind ? SWP_ZORDER : 0) |
                    (shown ? (w->visible() ? SWP_SHOW : SWP_HIDE) : 0);
    ULONG awp = 0;
    if (state != oldState) {
        // Minimised takes precedence over maximised, and a change that leaves neither bit set is
        // reported as a restore.
        changed |= (state & WS_MINIMIZED) ? SWP_MINIMIZE : (state & WS_MAXIMIZED) ? SWP_MAXIMIZE : SWP_RESTORE;
        awp = (state & WS_MINIMIZED) ? AWP_MINIMIZED : (state & WS_MAXIMIZED) ? AWP_MAXIMIZED : AWP_RESTORED;
    }
    if (changed) {
        // The window hears of the change first; WM_SIZE and WM_MOVE follow
        // from WinDefWindowProc's handling of it.
        const ULONG passed = fl & (SWP_NOREDRAW | SWP_NOADJUST | SWP_ACTIVATE | SWP_DEACTIVATE);
        if (fl & SWP_ACTIVATE) awp |= AWP_ACTIVATE;
        if (fl & SWP_DEACTIVATE) awp |= AWP_DEACTIVATE;
        // Receivers get the new position first and the old one second. Both carry the same fl: the
        // changes plus the caller's NOREDRAW, NOADJUST, ACTIVATE and DEACTIVATE bits.
        SWP swp[2] = {now, old};
        swp[0].fl = swp[1].fl = changed | passed;
        d->send(w, WM_WINDOWPOSCHANGED, MPFROMP(swp), MPFROMLONG(awp));
    }
    // The window is looked up again because WM_WINDOWPOSCHANGED may have destroyed it. WM_SHOW
    // goes out only when visibility changed.
    if ((w = d->window(hwnd)) && shown) d->send(w, WM_SHOW, MPFROMSHORT(w->visible() ? TRUE : FALSE), 0);
    w = d->window(hwnd);
    // A window gone by now still counts as success, since the change itself was made.
    if (!w) return TRUE;
    if (fl & SWP_ACTIVATE) {
        d->setActive(d->topLevelOf(w));
    } else if (!w->visible() && d->active() == hwnd) {
        HWND owner = w->owner;
        d->setActive(nullptr);
        d->activateSuccessor(owner);
    }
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
    // Example: with a source origin of (100,50) and a target origin of (20,10), the point (5,5)
    // becomes (85,45). A cwpt of zero or less leaves the array alone and still returns TRUE.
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
    // No clamping to the screen happens here.
    d->input().setPointer(POINTL{x, y});
    return TRUE;
}

LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue) {
    Desktop* d = Desktop::current();
    if (!d) return 0;
    const gfx::Font& sys = gfx::FontCache::instance().systemFont();
    // Unknown indices return 0, as does a missing desktop.
    switch (iSysValue) {
        case SV_CXSCREEN: return d->width();
        case SV_CYSCREEN: return d->height();
        case SV_CXSIZEBORDER:
        case SV_CYSIZEBORDER: return 4;
        case SV_CXDLGFRAME:
        case SV_CYDLGFRAME: return 3;
        case SV_CXBORDER:
        case SV_CYBORDER: return 1;
        // The title bar is the title font's height plus 6: a 14-pixel font gives 20.
        case SV_CYTITLEBAR: return gfx::FontCache::instance().titleFont().metrics().height + 6;
        case SV_CYMENU: return sys.metrics().height + 6;
        case SV_DBLCLKTIME: return 500;
        case SV_CXCHAR: return sys.metrics().avgCharWidth;
        case SV_CYCHAR: return sys.metrics().height;
        default: return 0;
    }
}

LONG APIENTRY WinQuerySysColor(HWND, LONG clr, LONG) {
    return static_cast<LONG>(sysColor(clr));
}

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    traceCall("WinSetPresParam", hwnd, id, cbParam);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    // A null pointer is accepted only with a zero count, which stores an empty value under id.
    if (!d || !w || (!pbParam && cbParam)) return FALSE;
    auto* bytes = static_cast<const unsigned char*>(pbParam);
    // This replaces any earlier value stored under the same id.
    w->presParams[id].assign(bytes, bytes + cbParam);
    d->send(w, WM_PRESPARAMCHANGED, MPFROMLONG(id), 0);
    // WM_PRESPARAMCHANGED's handler may destroy the window, so the whole rectangle is invalidated
    // only if the window still exists.
    if ((w = d->window(hwnd))) d->invalidate(*w, gfx::Region(d->deviceRect(*w)), true);
    return TRUE;
}

ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                                 PVOID pbBuf, ULONG fs) {
    Window* w = lookup(hwnd);
    if (!w || !pbBuf) return 0;
    // The walk goes from the window up through its parents, unless QPF_NOINHERIT stops it after
    // the window itself.
    for (Window* a = w; a; a = (fs & QPF_NOINHERIT) ? nullptr : a->parent) {
        // At each window id1 is tried before id2, so an id2 on the window wins over an id1 on its
        // parent. Zero ids are skipped.
        for (ULONG id : {id1, id2}) {
            if (!id) continue;
            auto it = a->presParams.find(id);
            if (it == a->presParams.end()) continue;
            // At most cbBuf bytes are copied and their count returned, so a found empty value
            // returns 0 just as a miss does.
            ULONG n = std::min<ULONG>(cbBuf, it->second.size());
            std::memcpy(pbBuf, it->second.data(), n);
            if (pulId) *pulId = id;
            return n;
        }
    }
    return 0;
}

}  // extern "C"
