// Message queue, message sending and posting, timers, hooks.
#include <algorithm>

#include "core/desktop.h"
#include "core/help_request.h"
#include "core/trace.h"

using namespace pm;

namespace {
// This is the only handle WinCreateMsgQueue hands out; each desktop has one queue.
constexpr HMQ kQueue = 1;
}  // namespace

extern "C" {

HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg) {
    traceCall("WinCreateMsgQueue", 0, hab, cmsg);
    // hab and cmsg play no part in the result.
    return Desktop::current() ? kQueue : 0;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
    traceCall("WinDestroyMsgQueue", 0, hmq);
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    // The desktop's single queue is cleared whatever handle is passed.
    d->queue().clear();
    return TRUE;
}

ULONG APIENTRY WinGetLastError(HAB) {
    Desktop* d = Desktop::current();
    // With no desktop, a recorded start-up error is reported as PMERR_NO_DISPLAY, and
    // WinQueryErrorText returns its text.
    if (!d) return Desktop::startError().empty() ? PMERR_OK : PMERR_NO_DISPLAY;
    return d->takeLastError();
}

PCSZ APIENTRY WinQueryErrorText(HAB) {
    Desktop* d = Desktop::current();
    if (!d) return Desktop::startError().c_str();
    return d->lastErrorText().c_str();
}

BOOL APIENTRY WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last) {
    Desktop* d = Desktop::current();
    if (!d || !pqmsg) return FALSE;
    // The read always removes the message.
    d->getMessage(*pqmsg, hwndFilter, first, last, true, true);
    // WM_QUIT yields FALSE, which ends the usual message loop; WinDefWindowProc posts it on
    // WM_CLOSE.
    return pqmsg->msg != WM_QUIT;
}

BOOL APIENTRY WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last, ULONG fl) {
    Desktop* d = Desktop::current();
    if (!d || !pqmsg) return FALSE;
    // The message is removed only when PM_REMOVE is set, and getMessage's own result is returned.
    return d->getMessage(*pqmsg, hwndFilter, first, last, (fl & PM_REMOVE) != 0, false);
}

MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG pqmsg) {
    Desktop* d = Desktop::current();
    if (!d || !pqmsg) return 0;
    return d->dispatch(*pqmsg);
}

BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    traceCall("WinPostMsg", hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2));
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    // A zero handle posts to the queue rather than a window; any other handle must exist.
    if (hwnd && !lookup(hwnd)) return FALSE;
    d->post(hwnd, msg, mp1, mp2);
    return TRUE;
}

BOOL APIENTRY WinPostQueueMsg(HMQ, ULONG msg, MPARAM mp1, MPARAM mp2) {
    traceCall("WinPostQueueMsg", 0, msg);
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    // The message is posted with a zero window handle, the same as WinPostMsg with hwnd 0.
    d->post(0, msg, mp1, mp2);
    return TRUE;
}

MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    traceCall("WinSendMsg", hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2));
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return 0;
    // Unknown windows yield 0, which cannot be told apart from a handler returning 0.
    return d->send(w, msg, mp1, mp2);
}

MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    // d->window is used rather than lookup, so a handle with no window gets 0.
    Window* w = d ? d->window(hwnd) : nullptr;
    if (!w) return 0;
    switch (msg) {
        case WM_CLOSE:
            // Closing any window that leaves WM_CLOSE to this procedure ends the application's
            // message loop.
            d->post(0, WM_QUIT, 0, 0);
            return 0;
        case WM_PAINT: {
            RECTL r;
            // An empty begin/end pair means windows that draw nothing still go through the paint
            // cycle.
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
            WinEndPaint(hps);
            return 0;
        }
        case WM_ERASEBACKGROUND:
            // FALSE tells the sender that this procedure erased nothing.
            return MRFROMSHORT(FALSE);
        case WM_HELP:
            raiseWindowHelpRequest();
            return 0;
        case WM_SETWINDOWPARAMS:
            // The whole window (null rectangle) is invalidated after its text or parameters
            // change; WinSetWindowText relies on this.
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        case WM_WINDOWPOSCHANGED: {
            // The size and move notifications come from here: a procedure
            // that keeps this message to itself gets neither.
            const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
            if (!swp) return 0;
            const SWP& now = swp[0];
            const SWP& old = swp[1];
            // WM_SIZE carries the old size in mp1 and the new one in mp2. It needs both the
            // SWP_SIZE flag and an actual difference, and WM_MOVE below likewise.
            if ((now.fl & SWP_SIZE) && (now.cx != old.cx || now.cy != old.cy))
                d->send(w, WM_SIZE, MPFROM2SHORT(old.cx, old.cy), MPFROM2SHORT(now.cx, now.cy));
            if ((now.fl & SWP_MOVE) && (now.x != old.x || now.y != old.y))
                if (Window* still = d->window(hwnd)) d->send(still, WM_MOVE, 0, 0);
            return 0;
        }
        case WM_CHAR: {
            // Keys nobody wanted travel up to the owner (a client's frame).
            Window* up = d->window(w->owner);
            // An owner that is missing or is the desktop falls back to the parent; at the root the
            // key is reported as unhandled.
            if (!up || up == &d->root()) up = w->parent;
            if (up && up != &d->root()) return d->send(up, msg, mp1, mp2);
            return MRFROMSHORT(FALSE);
        }
        default:
            return 0;
    }
}

ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    traceCall("WinStartTimer", hwnd, hab, idTimer, dtTimeout);
    Desktop* d = Desktop::current();
    if (!d || !lookup(hwnd)) return 0;
    // The timer is started against the desktop's current time; a second start with the same id is
    // left to the queue.
    d->queue().startTimer(hwnd, idTimer, dtTimeout, d->now());
    // The caller's id is returned, so an id of 0 cannot be told apart from failure.
    return idTimer;
}

BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
    traceCall("WinStopTimer", hwnd, hab, idTimer);
    Desktop* d = Desktop::current();
    return d && d->queue().stopTimer(hwnd, idTimer);
}

BOOL APIENTRY WinSetHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod) {
    traceCall("WinSetHook", 0, hab, hmq, iHook, reinterpret_cast<const void*>(pfnHook), hmod);
    Desktop* d = Desktop::current();
    if (!d || !pfnHook) return FALSE;
    // hab is not part of the hook record; release builds a Hook from the same hmq, iHook, pfnHook
    // and hmod.
    d->queue().setHook(Hook{hmq, iHook, pfnHook, hmod});
    return TRUE;
}

BOOL APIENTRY WinReleaseHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod) {
    traceCall("WinReleaseHook", 0, hab, hmq, iHook, reinterpret_cast<const void*>(pfnHook), hmod);
    Desktop* d = Desktop::current();
    return d && d->queue().releaseHook(Hook{hmq, iHook, pfnHook, hmod});
}

BOOL APIENTRY WinCallHelpHook(HAB hab, SHORT usMode, USHORT idTopic, USHORT idSubTopic,
                              PRECTL prcPosition) {
    traceCall("WinCallHelpHook", 0, usMode, idTopic, idSubTopic);
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    // A hook may release itself (or others) while it runs: walk a copy.
    std::vector<Hook> chain = d->queue().hooks();
    for (const Hook& h : chain) {
        if (h.type != HK_HELP) continue;
        // PFN is the generic procedure type; HK_HELP hooks are help hooks.
        auto proc = reinterpret_cast<PFNHELPHOOK>(h.proc);
        // The first hook returning TRUE ends the walk, and later hooks are not called.
        if (proc(hab, usMode, idTopic, idSubTopic, prcPosition)) return TRUE;
    }
    // The result is FALSE when no help hook is set or none claimed the request.
    return FALSE;
}

}  // extern "C"
