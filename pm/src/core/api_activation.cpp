// Activation, focus, capture and enabling.
#include "core/desktop.h"
#include "core/trace.h"

using namespace pm;

extern "C" {

HWND APIENTRY WinQueryActiveWindow(HWND) {
    traceCall("WinQueryActiveWindow", 0);
    Desktop* d = Desktop::current();
    return d ? d->active() : 0;
}

BOOL APIENTRY WinSetActiveWindow(HWND, HWND hwnd) {
    traceCall("WinSetActiveWindow", hwnd);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return FALSE;
    // Activating any window activates its top-level window.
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
    // A handle of 0 or HWND_DESKTOP clears the focus instead of failing.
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
    // A handle of 0 releases the capture; an unknown handle is refused.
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
    // The old state is read first so that WM_ENABLE is sent only when the state really changes.
    bool was = w->enabled();
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (was != static_cast<bool>(fEnable)) {
        // The window is looked up again afterwards because the WM_ENABLE handler may have
        // destroyed it.
        d->send(w, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), 0);
        // Only the window itself shows its state: its children keep their
        // pixels, and a frame (disabled under a modal dialog) looks the same.
        if (Window* still = d->window(hwnd); still && !isOfClass(still, WC_FRAME))
            d->invalidate(*still, gfx::Region(d->deviceRect(*still)), false);
    }
    return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
    Window* w = lookup(hwnd);
    // An unknown handle reports the window as disabled.
    return w && w->enabled();
}

}  // extern "C"
