// Window classes, creation and destruction, the tree, window words and texts.
#include <algorithm>
#include <cstring>

#include "core/class_handle.h"
#include "core/desktop.h"
#include "core/trace.h"

using namespace pm;

namespace {

// Each window gets WM_DESTROY before its children are torn down; its own teardown happens last.
void destroyTree(Desktop& d, HWND hwnd) {
    Window* w = d.window(hwnd);
    // The destroying flag stops a second teardown if destruction is re-entered, for example from
    // inside WM_DESTROY.
    if (!w || w->destroying) return;
    w->destroying = true;
    d.send(w, WM_DESTROY, 0, 0);
    // Each send may destroy windows, so the handle is looked up again after it.
    w = d.window(hwnd);
    if (!w) return;
    // The loop runs over a copy because each child's unlink removes it from this list.
    for (Window* c : std::vector<Window*>(w->children)) destroyTree(d, c->hwnd);
    w = d.window(hwnd);
    if (!w) return;
    d.windowGone(w);
    // windowGone runs before unlink, while the window is still in the tree.
    d.unlink(w);
}

}  // namespace

extern "C" {

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData) {
    traceCall("WinRegisterClass", 0, hab, pszClassName, flStyle, cbWindowData);
    Desktop* d = Desktop::current();
    if (!d || !pszClassName || !pfnWndProc) return FALSE;
    WindowClass c;
    // Predefined class names are stored by their code (the pointer's value), not as text.
    if (isPredefinedClass(pszClassName))
        c.code = reinterpret_cast<uintptr_t>(pszClassName);
    else
        c.name = pszClassName;
    c.proc = pfnWndProc;
    c.style = flStyle;
    c.cbWindowData = cbWindowData;
    return d->registerClass(std::move(c));
}

HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                              LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                              ULONG id, PVOID pCtlData, PVOID pPresParams) {
    traceCall("WinCreateWindow", hwndParent, pszClass, pszName, flStyle, x, y, cx, cy, hwndOwner, id);
    Desktop* d = Desktop::current();
    if (!d) return 0;
    // Windows created with HWND_OBJECT as parent are placed under the desktop.
    Window* parent = lookup(hwndParent == HWND_OBJECT ? HWND_DESKTOP : hwndParent);
    if (!parent) return 0;
    if (d->creationFails()) {
        d->setError(PMERR_INVALID_PARAMETER, "window creation failed");
        return 0;
    }
    const WindowClass* cls = d->findClass(pszClass);
    if (!cls) {
        d->setError(PMERR_INVALID_CLASS, "window class is not registered");
        return 0;
    }
    auto w = std::make_unique<Window>();
    w->hwnd = Desktop::newHandle();
    w->cls = cls;
    w->proc = cls->proc;
    // Only CS_CLIPCHILDREN, CS_CLIPSIBLINGS and CS_SAVEBITS carry over from the class style.
    w->style = flStyle | (cls->style & (CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_SAVEBITS));
    w->id = static_cast<USHORT>(id);
    w->x = x;
    w->y = y;
    w->cx = std::max<LONG>(cx, 0);
    w->cy = std::max<LONG>(cy, 0);
    w->owner = hwndOwner;
    if (pszName) w->text = pszName;
    // The window words start as cbWindowData zero bytes.
    w->data.assign(cls->cbWindowData, 0);
    HWND hwnd = w->hwnd;
    // A zero hwndInsertBehind places the window at the top of its siblings.
    Window* raw = d->adopt(std::move(w), parent, hwndInsertBehind ? hwndInsertBehind : HWND_TOP);
    // A nonzero WM_CREATE result cancels creation: the new window and anything it created are
    // destroyed, and 0 is returned.
    if (d->send(raw, WM_CREATE, MPFROMP(pCtlData), MPFROMP(pPresParams))) {
        destroyTree(*d, hwnd);
        return 0;
    }
    raw = d->window(hwnd);
    if (!raw) return 0;
    // An initial WM_SIZE, with zero as the old size, goes out only when the width or height is
    // nonzero.
    if (raw->cx || raw->cy) d->send(raw, WM_SIZE, 0, MPFROM2SHORT(raw->cx, raw->cy));
    raw = d->window(hwnd);
    // The expose is limited to the new window's top-level window, and happens only when the window
    // is showing.
    if (raw && d->isShowing(raw)) d->exposeWithin(d->topLevelOf(raw), gfx::Region(d->deviceRect(*raw)));
    return hwnd;
}

BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
    traceCall("WinDestroyWindow", hwnd);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w || w == &d->root()) return FALSE;
    // Destroying a window that is already being torn down reports success and does nothing more.
    if (w->destroying) return TRUE;
    gfx::Region area;
    if (d->isShowing(w)) area = gfx::Region(d->deviceRect(*w));
    bool wasActive = d->active() == hwnd;
    HWND owner = w->owner;
    // A top-level window leaves no painting behind in the others' surfaces.
    Window* top = d->topLevelOf(w);
    // The repaint is limited to the containing top-level window; when the window is itself
    // top-level, within is 0.
    const HWND within = top && top != w ? top->hwnd : 0;
    destroyTree(*d, hwnd);
    d->exposeWithin(d->window(within), area);
    // Activation passes on through the owner, which was read before teardown.
    if (wasActive) d->activateSuccessor(owner);
    return TRUE;
}

BOOL APIENTRY WinIsWindow(HAB, HWND hwnd) {
    Desktop* d = Desktop::current();
    // A zero handle is never a window.
    return d && hwnd && d->window(hwnd) != nullptr;
}

HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id) {
    traceCall("WinWindowFromID", hwndParent, id);
    Window* p = lookup(hwndParent);
    if (!p) return 0;
    // Only direct children are searched, and the first match in bottom-to-top order wins.
    for (Window* c : p->children)
        if (c->id == id) return c->hwnd;
    return 0;
}

HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return 0;
    auto sibling = [&](int delta) -> HWND {
        if (!w->parent) return 0;
        auto& s = w->parent->children;
        auto it = std::find(s.begin(), s.end(), w);
        // Children run from bottom to top, so -1 is the sibling below and +1 the one above; an
        // index out of range gives 0.
        long i = (it - s.begin()) + delta;
        return (i >= 0 && i < static_cast<long>(s.size())) ? s[i]->hwnd : 0;
    };
    switch (cmd) {
        case QW_PARENT: return w->parent ? w->parent->hwnd : 0;
        case QW_OWNER: return w->owner;
        case QW_NEXT: return sibling(-1);  // next lower in z-order
        case QW_PREV: return sibling(+1);
        // The last child is the topmost.
        case QW_TOP: return w->children.empty() ? 0 : w->children.back()->hwnd;
        case QW_BOTTOM: return w->children.empty() ? 0 : w->children.front()->hwnd;
        case QW_FRAMEOWNER: return w->owner;
        default: return 0;
    }
}

HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w || !pptl) return 0;
    POINTL o = d->screenOrigin(*w);
    // pptl is relative to hwnd; adding hwnd's origin turns it into a screen point.
    POINTL s{pptl->x + o.x, pptl->y + o.y};
    Window* hit = d->windowAt(s);
    // A hit outside hwnd's part of the tree gives 0.
    if (!d->isAncestor(w, hit)) return 0;
    if (!fChildren)
        while (hit && hit->parent != w && hit != w) hit = hit->parent;
    return hit ? hit->hwnd : 0;
}

BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    Window* p = lookup(hwndNewParent == HWND_OBJECT ? HWND_DESKTOP : hwndNewParent);
    // The call refuses to move a window under itself or under one of its descendants.
    if (!d || !w || !p || d->isAncestor(w, p)) return FALSE;
    gfx::Region area;
    if (d->isShowing(w)) area = gfx::Region(d->deviceRect(*w));
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    w->parent = p;
    // The window is appended at the back, so it becomes the topmost child of its new parent.
    p->children.push_back(w);
    // The area covers both the old and the new rectangles, so both places repaint.
    if (d->isShowing(w)) area.add(d->deviceRect(*w));
    d->expose(area);
    return TRUE;
}

BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    Window* w = lookup(hwnd);
    if (!w) return FALSE;
    // The new owner is not checked against existing windows.
    w->owner = hwndNewOwner;
    return TRUE;
}

LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
    Window* w = lookup(hwnd);
    if (!w || !pch || cchMax <= 0) return 0;
    std::string name = w->cls->name;
    // Predefined classes report "#" and the low 16 bits of their code in decimal: a code whose low
    // bits are 3 gives "#3".
    if (w->cls->code) name = "#" + std::to_string(w->cls->code & 0xffff);
    // The name is cut to cchMax-1 characters, plus a terminator.
    LONG n = std::min<LONG>(static_cast<LONG>(name.size()), cchMax - 1);
    std::memcpy(pch, name.data(), n);
    pch[n] = 0;
    return n;
}

PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    traceCall("WinSubclassWindow", hwnd, reinterpret_cast<const void*>(pfnwp));
    Window* w = lookup(hwnd);
    if (!w || !pfnwp) return nullptr;
    PFNWP old = w->proc;
    // The previous procedure is returned so the new one can chain to it.
    w->proc = pfnwp;
    return old;
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
    traceCall("WinQueryWindowULong", hwnd, index);
    Window* w = lookup(hwnd);
    if (!w) return 0;
    // QWL_STYLE and QWP_PFNWP are matched before negative indices are rejected.
    if (index == QWL_STYLE) return w->style;
    if (index == QWP_PFNWP) return reinterpret_cast<ULONG>(w->proc);
    if (index < 0) return 0;
    // Window words are read at a byte offset. With 8 bytes of data, index 4 reads the last ULONG,
    // while index 5 does not fit.
    if (static_cast<size_t>(index) + sizeof(ULONG) <= w->data.size()) {
        ULONG v;
        std::memcpy(&v, w->data.data() + index, sizeof v);
        return v;
    }
    // An index past the window words falls back to the separate user word, for QWL_USER only.
    return index == QWL_USER ? w->userWord : 0;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    traceCall("WinSetWindowULong", hwnd, index, ul);
    Window* w = lookup(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        w->style = ul;
        return TRUE;
    }
    if (index < 0) return FALSE;
    // When QWL_USER fits inside the window words, the write goes there rather than to the user
    // word.
    if (static_cast<size_t>(index) + sizeof(ULONG) <= w->data.size()) {
        std::memcpy(w->data.data() + index, &ul, sizeof ul);
        return TRUE;
    }
    if (index == QWL_USER) {
        w->userWord = ul;
        return TRUE;
    }
    return FALSE;
}

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index) {
    Window* w = lookup(hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return w->id;
    // The same bounds rule applies to two-byte values: index plus 2 must not pass the data's size.
    if (index >= 0 && static_cast<size_t>(index) + sizeof(USHORT) <= w->data.size()) {
        USHORT v;
        std::memcpy(&v, w->data.data() + index, sizeof v);
        return v;
    }
    return 0;
}

BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
    Window* w = lookup(hwnd);
    if (!w) return FALSE;
    if (index == QWS_ID) {
        w->id = us;
        return TRUE;
    }
    if (index >= 0 && static_cast<size_t>(index) + sizeof(USHORT) <= w->data.size()) {
        std::memcpy(w->data.data() + index, &us, sizeof us);
        return TRUE;
    }
    return FALSE;
}

PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
    // Pointers go through the ULONG path, so the same index rules apply.
    return reinterpret_cast<PVOID>(WinQueryWindowULong(hwnd, index));
}

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    return WinSetWindowULong(hwnd, index, reinterpret_cast<ULONG>(p));
}

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
    traceCall("WinSetWindowText", hwnd, pszText);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwnd);
    if (!d || !w) return FALSE;
    // A null text clears the window's text to empty.
    w->text = pszText ? pszText : "";
    // The message carries the stored copy; WinDefWindowProc answers it by invalidating the window.
    d->send(w, WM_SETWINDOWPARAMS, MPFROMP(w->text.c_str()), 0);
    return TRUE;
}

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    Window* w = lookup(hwnd);
    if (!w || !pchBuffer || cchBufferMax <= 0) return 0;
    // The text is cut to cchBufferMax-1 characters plus a terminator. The copied count is
    // returned; WinQueryWindowTextLength gives the full length.
    LONG n = std::min<LONG>(static_cast<LONG>(w->text.size()), cchBufferMax - 1);
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = 0;
    return n;
}

LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
    Window* w = lookup(hwnd);
    return w ? static_cast<LONG>(w->text.size()) : 0;
}

}  // extern "C"
