// Sending, posting and dispatching, and the choice of the next message:
// posted messages, raw input turned into messages one event at a time,
// WM_PAINT for invalid windows, WM_TIMER, and the blocking wait for the
// backend when there is nothing to do.
#include <algorithm>
#include <limits>

#include "core/desktop.h"
#include "core/wait_sources.h"
#include "core/host_windows.h"
#include "core/paint.h"
#include "core/trace.h"
#include "gfx/font.h"

namespace pm {

uint64_t Desktop::now() { return backend_->nowMs(); }

MRESULT Desktop::send(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!w || !w->proc) return 0;
    traceMessage(TraceEntry::Kind::Sent, w->hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2));
    ++sendDepth_;
    MRESULT r = w->proc(w->hwnd, msg, mp1, mp2);
    --sendDepth_;
    return r;
}

MRESULT Desktop::dispatch(const QMSG& q) {
    Window* w = window(q.hwnd);
    if (!w || !q.hwnd) return 0;
    traceMessage(TraceEntry::Kind::Dispatched, q.hwnd, q.msg, LONGFROMMP(q.mp1), LONGFROMMP(q.mp2));
    ++sendDepth_;
    MRESULT r = w->proc ? w->proc(q.hwnd, q.msg, q.mp1, q.mp2) : 0;
    --sendDepth_;
    if (q.msg == WM_PAINT) {
        // A procedure that did not validate its window must not be asked again.
        if (Window* still = window(q.hwnd)) still->update.clear();
        endPaintCheck(q.hwnd);
    }
    return r;
}

void Desktop::post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = static_cast<ULONG>(now());
    q.ptl = input_.pointer();
    queue_.post(q);
    traceMessage(TraceEntry::Kind::Posted, hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2));
}


bool Desktop::fetchTimer(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove) {
    if (!inMessageRange(WM_TIMER, first, last)) return false;
    const uint64_t t = now();
    const Timer* due = queue_.dueTimer(filter, t, remove);
    if (!due) return false;
    out = QMSG{};
    out.hwnd = due->hwnd;
    out.msg = WM_TIMER;
    out.mp1 = MPFROMLONG(due->id);
    out.time = static_cast<ULONG>(t);
    out.ptl = input_.pointer();
    return true;
}

void Desktop::eraseClientBackground(Window& w) {
    // The frame asks its client whether to erase; TRUE means "you do it".
    if (!w.eraseOnPaint || w.id != FID_CLIENT || !w.parent || !isOfClass(w.parent, WC_FRAME)) return;
    w.eraseOnPaint = false;
    gfx::Region clip = visibleRegion(w);
    clip.intersect(w.update);
    if (clip.empty()) return;
    beginPaintCheck(w, clip);
    HPS hps = createPS(w, clip, false);
    gfx::Rect dr = deviceRect(w);
    RECTL r = fromLocal(clip.bounds().translated(-dr.x0, -dr.y0), w.cy);
    HWND hwnd = w.hwnd;
    if (send(&w, WM_ERASEBACKGROUND, MPFROMLONG(hps), MPFROMP(&r)) && window(hwnd)) {
        if (PresentationSpace* p = screen_.ps(hps)) {
            p->painter->fillRect(toLocal(r, w.cy), sysColor(SYSCLR_WINDOW));
            markPainted(hwnd, p->painter->clipRegion());
        }
    }
    screen_.destroyPS(hps);
}


bool Desktop::getMessage(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove, bool wait) {
    freeGraveyard();
    for (;;) {
        // 1. posted messages (WM_QUIT among them)
        if (auto q = queue_.posted(filter, first, last, remove)) {
            out = *q;
            return true;
        }
        // 2. input, one event at a time so that each is routed with the
        //    state that the previous one left behind
        if (input_.routeNext()) continue;
        if (auto ev = backend_->pollEvent()) {
            input_.queue(*ev);
            continue;
        }
        // 3. painting
        Window* w = inMessageRange(WM_PAINT, first, last) ? nextToPaint(filter) : nullptr;
        if (w) {
            // Host windows go up before they are painted, so that the window
            // manager's part of showing them runs while we paint.
            if (hostWindows_ && !hostWindowsSynced_) {
                syncHostWindows();
                hostWindowsSynced_ = true;
            }
            // Erasing belongs to taking the message; a peek only looks.
            if (remove) eraseClientBackground(*w);
            out = QMSG{};
            out.hwnd = w->hwnd;
            out.msg = WM_PAINT;
            out.time = static_cast<ULONG>(now());
            out.ptl = input_.pointer();
            return true;
        }
        // 4. timers
        if (fetchTimer(out, filter, first, last, remove)) return true;
        if (!wait) return false;
        // 5. nothing to do: show the result and block until input or the next timer
        if (hostWindows_) syncHostWindows();
        present();
        // Once the result is shown: the glyphs its paint rendered are kept
        // for the next start, which then needs no FreeType (cheap when none
        // are new; a program killed after its first paint still gains).
        gfx::FontCache::instance().saveGlyphs();
        hostWindowsSynced_ = false;
        if (auto ev = backend_->waitEvent(queue_.nextDeadline())) input_.queue(*ev);
        waitSources().dispatch();
    }
}

}  // namespace pm
