// The message queue of the PM thread: posted messages, raw input turned into
// messages one event at a time, WM_PAINT for invalid windows, WM_TIMER, and
// the blocking wait for the backend when there is nothing to do.
#include <algorithm>
#include <limits>

#include "core/desktop.h"
#include "core/paint.h"
#include "core/trace.h"

namespace pm {

uint64_t Desktop::now() { return backend_->nowMs(); }

MRESULT Desktop::send(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!w || !w->proc) return 0;
    traceMessage(TraceEntry::Kind::Sent, w->hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2));
    ++sendDepth;
    MRESULT r = w->proc(w->hwnd, msg, mp1, mp2);
    --sendDepth;
    return r;
}

void Desktop::post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = static_cast<ULONG>(now());
    q.ptl = pointer;
    posted.push_back(q);
    traceMessage(TraceEntry::Kind::Posted, hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2));
}

namespace {
bool inRange(ULONG msg, ULONG first, ULONG last) {
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

bool matches(const QMSG& q, HWND filter, ULONG first, ULONG last) {
    return (!filter || q.hwnd == filter) && inRange(q.msg, first, last);
}
}  // namespace

bool Desktop::fetchTimer(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove) {
    if (!inRange(WM_TIMER, first, last)) return false;
    uint64_t t = now();
    Timer* best = nullptr;
    for (auto& tm : timers) {
        if (filter && tm.hwnd != filter) continue;
        if (tm.due <= t && (!best || tm.due < best->due)) best = &tm;
    }
    if (!best) return false;
    out = QMSG{};
    out.hwnd = best->hwnd;
    out.msg = WM_TIMER;
    out.mp1 = MPFROMLONG(best->id);
    out.time = static_cast<ULONG>(t);
    out.ptl = pointer;
    if (remove) best->due = t + std::max<ULONG>(best->interval, 1);
    return true;
}

void Desktop::eraseClientBackground(Window& w) {
    // The frame asks its client whether to erase; TRUE means "you do it".
    if (!w.eraseOnPaint || w.id != FID_CLIENT || !w.parent || !isOfClass(w.parent, WC_FRAME)) return;
    w.eraseOnPaint = false;
    gfx::Region clip = visibleRegion(w);
    clip.intersect(w.update);
    if (clip.empty()) return;
    HPS hps = createPS(w, clip, false);
    gfx::Rect dr = deviceRect(w);
    RECTL r = fromLocal(clip.bounds().translated(-dr.x0, -dr.y0), w.cy);
    HWND hwnd = w.hwnd;
    if (send(&w, WM_ERASEBACKGROUND, MPFROMLONG(hps), MPFROMP(&r)) && window(hwnd)) {
        if (PresentationSpace* p = ps(hps)) p->painter->fillRect(toLocal(r, w.cy), sysColor(SYSCLR_WINDOW));
        markPresented(clip);
    }
    destroyPS(hps);
}


bool Desktop::getMessage(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove, bool wait) {
    freeGraveyard();
    for (;;) {
        // 1. posted messages (WM_QUIT among them)
        auto it = std::find_if(posted.begin(), posted.end(),
                               [&](const QMSG& q) { return matches(q, filter, first, last); });
        if (it != posted.end()) {
            out = *it;
            if (remove) posted.erase(it);
            return true;
        }
        // 2. input, one event at a time so that each is routed with the
        //    state that the previous one left behind
        if (!rawInput_.empty()) {
            InputEvent ev = rawInput_.front();
            rawInput_.pop_front();
            handleInput(ev);
            continue;
        }
        if (auto ev = backend_->pollEvent()) {
            rawInput_.push_back(*ev);
            continue;
        }
        // 3. painting
        Window* w = inRange(WM_PAINT, first, last) ? nextToPaint(filter) : nullptr;
        if (w) {
            // Erasing belongs to taking the message; a peek only looks.
            if (remove) eraseClientBackground(*w);
            out = QMSG{};
            out.hwnd = w->hwnd;
            out.msg = WM_PAINT;
            out.time = static_cast<ULONG>(now());
            out.ptl = pointer;
            return true;
        }
        // 4. timers
        if (fetchTimer(out, filter, first, last, remove)) return true;
        if (!wait) return false;
        // 5. nothing to do: show the result and block until input or the next timer
        presentNow();
        std::optional<uint64_t> deadline;
        for (const auto& tm : timers)
            if (!deadline || tm.due < *deadline) deadline = tm.due;
        backend_->idle();
        if (auto ev = backend_->waitEvent(deadline)) rawInput_.push_back(*ev);
    }
}

}  // namespace pm
