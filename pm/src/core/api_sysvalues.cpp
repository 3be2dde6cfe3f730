// System values, system colours and presentation parameters.
#include <algorithm>
#include <cstring>

#include "core/desktop.h"
#include "core/trace.h"
#include "gfx/font.h"

using namespace pm;

extern "C" {

LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue) {
    Desktop* d = Desktop::current();
    if (!d) return 0;
    // The system font is fetched up front, even for values that do not use it.
    const gfx::Font& sys = gfx::FontCache::instance().systemFont();
    switch (iSysValue) {
        case SV_CXSCREEN: return d->width();
        case SV_CYSCREEN: return d->height();
        case SV_CXSIZEBORDER:
        // Border sizes are fixed pixel counts, not settings.
        case SV_CYSIZEBORDER: return 4;
        case SV_CXDLGFRAME:
        case SV_CYDLGFRAME: return 3;
        case SV_CXBORDER:
        case SV_CYBORDER: return 1;
        // The title bar is the title font's height plus 6: a 14-pixel font gives 20. SV_CYMENU
        // does the same with the system font.
        case SV_CYTITLEBAR: return gfx::FontCache::instance().titleFont().metrics().height + 6;
        case SV_CYMENU: return sys.metrics().height + 6;
        // The double-click interval is fixed at 500 milliseconds.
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
    // A null pointer is accepted only with a zero count, which stores an empty value.
    if (!d || !w || (!pbParam && cbParam)) return FALSE;
    auto* bytes = static_cast<const unsigned char*>(pbParam);
    w->presParams[id].assign(bytes, bytes + cbParam);
    d->send(w, WM_PRESPARAMCHANGED, MPFROMLONG(id), 0);
    // WM_PRESPARAMCHANGED's handler may destroy the window, so it is looked up again before its
    // full rectangle is invalidated.
    if ((w = d->window(hwnd))) d->invalidate(*w, gfx::Region(d->deviceRect(*w)), true);
    return TRUE;
}

ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                                 PVOID pbBuf, ULONG fs) {
    Window* w = lookup(hwnd);
    if (!w || !pbBuf) return 0;
    // The search covers the window, then each parent, unless QPF_NOINHERIT limits it to the window
    // itself.
    for (Window* a = w; a; a = (fs & QPF_NOINHERIT) ? nullptr : a->parent) {
        for (ULONG id : {id1, id2}) {
            if (!id) continue;
            auto it = a->presParams.find(id);
            if (it == a->presParams.end()) continue;
            // The value is cut to cbBuf bytes; an empty stored value returns 0, like a miss.
            ULONG n = std::min<ULONG>(cbBuf, it->second.size());
            std::memcpy(pbBuf, it->second.data(), n);
            if (pulId) *pulId = id;
            return n;
        }
    }
    return 0;
}

}  // extern "C"
