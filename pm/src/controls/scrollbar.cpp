// WC_SCROLLBAR: arrow buttons at both ends and a thumb on the track between
// them.  Clicks and keys become WM_VSCROLL (SBS_VERT) or WM_HSCROLL sent to
// the owner with mp1 the id and mp2 MPFROM2SHORT(position, SB_ command); the
// owner moves the bar with SBM_SETPOS.  Dragging the thumb reports
// SB_SLIDERTRACK while it moves and SB_SLIDERPOSITION where it is let go.
#include <algorithm>

#include "controls/classes.h"
#include "controls/control_data.h"
#include "core/desktop.h"
#include "core/paint.h"

namespace pm {

namespace {

// Per-window bar state. pos stays within first..last, because SBM_SETSCROLLBAR and SBM_SETPOS
// clamp it. visible and total set the thumb length. The drag fields hold a thumb drag from button
// down to button up, and paint uses dragPos instead of pos while it lasts.
struct ScrollData : ControlData {
    SHORT first = 0, last = 0, pos = 0;
    USHORT visible = 0, total = 0;
    bool dragging = false;
    int dragOffset = 0;  // pointer position on the thumb, along the bar
    // Position shown and reported during a drag; pos itself changes only when the owner sends
    // SBM_SETPOS.
    SHORT dragPos = 0;
};

ScrollData* data(HWND hwnd) { return controlData<ScrollData>(hwnd); }

bool vertical(const Window& w) { return (w.style & SBS_VERT) != 0; }

// Lengths along the bar and across it, in pixels.
int lengthOf(const Window& w) { return static_cast<int>(vertical(w) ? w.cy : w.cx); }
int breadthOf(const Window& w) { return static_cast<int>(vertical(w) ? w.cx : w.cy); }

// All offsets run along the bar, from its top or left edge.
struct Geometry {
    int arrow = 0;                 // each arrow button's length
    int trackStart = 0, trackEnd = 0;
    int thumbStart = 0, thumbEnd = 0;
};

Geometry geometry(const Window& w, const ScrollData& s, SHORT pos) {
    Geometry g;
    const int len = lengthOf(w);
    // The arrows are capped at half the length so they never overlap on a short bar. Example: a
    // vertical bar 16 wide and 100 tall has arrows of 16 and a track from 16 to 84, which is 68.
    g.arrow = std::min(breadthOf(w), len / 2);
    g.trackStart = g.arrow;
    g.trackEnd = len - g.arrow;
    const int track = std::max(0, g.trackEnd - g.trackStart);
    int thumb = track;
    // With a thumb size set, the thumb is proportional: 68 * 10 / 40 = 17. With no size set but a
    // non-empty range, it is a quarter of the track.
    if (s.total > 0 && s.visible < s.total) thumb = track * s.visible / s.total;
    else if (s.last > s.first) thumb = track / 4;
    // The thumb is at least 8 pixels, or the whole track if that is shorter, and never longer than
    // the track.
    thumb = std::clamp(thumb, std::min(track, 8), track);
    const int range = s.last - s.first;
    const int room = track - thumb;
    // pos is scaled across the free room and rounded down. Example: room 51, range 0..100, pos 50
    // gives 25.
    const int offset = range > 0 ? room * (pos - s.first) / range : 0;
    g.thumbStart = g.trackStart + offset;
    g.thumbEnd = g.thumbStart + thumb;
    return g;
}

// A local, top-down rectangle from a span along the bar.  For a vertical
// bar "along" runs from the top; for a horizontal one from the left.
gfx::Rect spanRect(const Window& w, int a0, int a1) {
    if (vertical(w)) return {0, a0, static_cast<int>(w.cx), a1};
    return {a0, 0, a1, static_cast<int>(w.cy)};
}

// Draws a triangle of n rows, one pixel wider on each side per row, pointing in the given
// direction.
void drawArrow(gfx::Painter& p, const gfx::Rect& r, int direction, gfx::Color c) {
    // direction: 0 up, 1 down, 2 left, 3 right
    const int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    // n is a quarter of the button's shorter side, but at least 2.
    const int n = std::max(2, std::min(r.width(), r.height()) / 4);
    for (int i = 0; i < n; ++i) {
        switch (direction) {
            case 0: p.hline(cx - i, cx + i + 1, cy - n / 2 + i, c); break;
            case 1: p.hline(cx - i, cx + i + 1, cy + n / 2 - i, c); break;
            case 2: p.vline(cx - n / 2 + i, cy - i, cy + i + 1, c); break;
            default: p.vline(cx + n / 2 - i, cy - i, cy + i + 1, c); break;
        }
    }
}

void button(gfx::Painter& p, const gfx::Rect& r) {
    p.fillRect(r, sysColor(SYSCLR_BUTTONMIDDLE));
    p.drawRect(r, sysColor(SYSCLR_WINDOWFRAME));
    p.bevel(r.inflated(-1), sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 1);
}

void paint(HWND hwnd) {
    PaintScope scope(hwnd);
    Window* w = Desktop::current()->window(hwnd);
    gfx::Painter* p = scope.painter();
    ScrollData* s = data(hwnd);
    if (p && w && s) {
        // During a drag the thumb follows dragPos, not the owner's pos.
        const Geometry g = geometry(*w, *s, s->dragging ? s->dragPos : s->pos);
        p->fillRect({0, 0, static_cast<int>(w->cx), static_cast<int>(w->cy)}, sysColor(SYSCLR_SCROLLBAR));
        const gfx::Rect a = spanRect(*w, 0, g.arrow), b = spanRect(*w, lengthOf(*w) - g.arrow, lengthOf(*w));
        button(*p, a);
        button(*p, b);
        // When disabled or with an empty range, the arrows are greyed and no thumb is drawn.
        const bool enabled = w->enabled() && s->last > s->first;
        const gfx::Color arrowColour = sysColor(enabled ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT);
        drawArrow(*p, a, vertical(*w) ? 0 : 2, arrowColour);
        drawArrow(*p, b, vertical(*w) ? 1 : 3, arrowColour);
        if (enabled) button(*p, spanRect(*w, g.thumbStart, g.thumbEnd));
        // Focus is shown as a dotted rectangle 3 pixels inside the thumb's span.
        if (Desktop::current()->focus() == hwnd)
            p->dottedRect(spanRect(*w, g.thumbStart, g.thumbEnd).inflated(-3), sysColor(SYSCLR_WINDOWTEXT));
    }
}

void notify(HWND hwnd, USHORT cmd, SHORT pos) {
    Window* w = Desktop::current()->window(hwnd);
    if (!w) return;
    // Notifications go to the owner, or to the parent when there is no owner; the desktop never
    // receives them.
    HWND owner = w->owner ? w->owner : (w->parent ? w->parent->hwnd : 0);
    if (!owner || owner == HWND_DESKTOP) return;
    WinSendMsg(owner, vertical(*w) ? WM_VSCROLL : WM_HSCROLL, MPFROMSHORT(w->id), MPFROM2SHORT(pos, cmd));
}

// Position along the bar (from its top or left) of a point in window coordinates.
int along(const Window& w, MPARAM mp1) {
    const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    // Window y counts upward, so a vertical bar flips it: y = cy - 1 maps to 0 at the top.
    return vertical(w) ? static_cast<int>(w.cy - 1 - y) : x;
}

// Inverse of geometry: turns a thumb start pixel into a position, rounded to the nearest one.
SHORT positionAt(const Window& w, const ScrollData& s, int thumbStart) {
    // Thumb length does not depend on pos, so the geometry at first gives the same thumb length
    // with its start at trackStart.
    const Geometry g = geometry(w, s, s.first);
    const int room = (g.trackEnd - g.trackStart) - (g.thumbEnd - g.thumbStart);
    if (room <= 0 || s.last <= s.first) return s.first;
    const int offset = std::clamp(thumbStart - g.trackStart, 0, room);
    // Example: range 0..100, room 51, offset 26 gives (2600 + 25) / 51 = 51.
    return static_cast<SHORT>(s.first + ((s.last - s.first) * offset + room / 2) / room);
}

MRESULT buttonDown(HWND hwnd, MPARAM mp1) {
    Window* w = Desktop::current()->window(hwnd);
    ScrollData* s = data(hwnd);
    // With an empty range, clicks do nothing but are still reported as handled.
    if (!w || !s || s->last <= s->first) return MRFROMSHORT(TRUE);
    const Geometry g = geometry(*w, *s, s->pos);
    const int a = along(*w, mp1);
    // Hit order: the arrows first, then the track before and after the thumb; anything left is on
    // the thumb and starts a drag.
    if (a < g.arrow)
        notify(hwnd, SB_LINEUP, s->pos);
    else if (a >= lengthOf(*w) - g.arrow)
        notify(hwnd, SB_LINEDOWN, s->pos);
    else if (a < g.thumbStart)
        notify(hwnd, SB_PAGEUP, s->pos);
    else if (a >= g.thumbEnd)
        notify(hwnd, SB_PAGEDOWN, s->pos);
    else {
        s->dragging = true;
        // Keeping the grab point stops the thumb from jumping so that its start sits under the
        // pointer.
        s->dragOffset = a - g.thumbStart;
        s->dragPos = s->pos;
        WinSetCapture(HWND_DESKTOP, hwnd);
        return MRFROMSHORT(TRUE);
    }
    // Every click other than a thumb grab is followed at once by SB_ENDSCROLL.
    notify(hwnd, SB_ENDSCROLL, s->pos);
    return MRFROMSHORT(TRUE);
}

}  // namespace

MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    switch (msg) {
        case WM_CREATE:
            w->control = std::make_unique<ScrollData>();
            return 0;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case SBM_SETSCROLLBAR: {
            ScrollData* s = data(hwnd);
            s->first = static_cast<SHORT>(SHORT1FROMMP(mp2));
            // last is raised to first when it is lower, so the range is never inverted.
            s->last = std::max(s->first, static_cast<SHORT>(SHORT2FROMMP(mp2)));
            s->pos = std::clamp(static_cast<SHORT>(SHORT1FROMMP(mp1)), s->first, s->last);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        }
        case SBM_SETPOS: {
            ScrollData* s = data(hwnd);
            s->pos = std::clamp(static_cast<SHORT>(SHORT1FROMMP(mp1)), s->first, s->last);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        }
        case SBM_QUERYPOS:
            return MRFROMSHORT(data(hwnd)->pos);
        case SBM_QUERYRANGE:
            return MRFROM2SHORT(data(hwnd)->first, data(hwnd)->last);
        case SBM_SETTHUMBSIZE: {
            ScrollData* s = data(hwnd);
            s->visible = SHORT1FROMMP(mp1);
            s->total = SHORT2FROMMP(mp1);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            return buttonDown(hwnd, mp1);
        case WM_MOUSEMOVE: {
            ScrollData* s = data(hwnd);
            // Moves without a drag return FALSE and are not consumed.
            if (!s->dragging) return MRFROMSHORT(FALSE);
            // Subtracting the grab offset turns the pointer position into the thumb's start.
            const SHORT pos = positionAt(*w, *s, along(*w, mp1) - s->dragOffset);
            // The owner hears SB_SLIDERTRACK only when the rounded position actually changes.
            if (pos != s->dragPos) {
                s->dragPos = pos;
                WinInvalidateRect(hwnd, nullptr, FALSE);
                notify(hwnd, SB_SLIDERTRACK, pos);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1UP: {
            ScrollData* s = data(hwnd);
            if (!s->dragging) return MRFROMSHORT(TRUE);
            s->dragging = false;
            // Capture is released only if this bar still holds it.
            if (d->input().capture() == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            // The final position is reported first, then SB_ENDSCROLL, both with dragPos.
            notify(hwnd, SB_SLIDERPOSITION, s->dragPos);
            notify(hwnd, SB_ENDSCROLL, s->dragPos);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        }
        case WM_CHAR: {
            const USHORT fs = SHORT1FROMMP(mp1);
            // Only virtual-key presses are handled; key releases and characters go to the default
            // procedure.
            if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) break;
            ScrollData* s = data(hwnd);
            const bool v = vertical(*w);
            switch (SHORT2FROMMP(mp2)) {
                // Arrow keys act only in the bar's own orientation; the others fall through to the
                // default procedure.
                case VK_UP: if (!v) break; notify(hwnd, SB_LINEUP, s->pos); return MRFROMSHORT(TRUE);
                case VK_DOWN: if (!v) break; notify(hwnd, SB_LINEDOWN, s->pos); return MRFROMSHORT(TRUE);
                case VK_LEFT: if (v) break; notify(hwnd, SB_LINELEFT, s->pos); return MRFROMSHORT(TRUE);
                case VK_RIGHT: if (v) break; notify(hwnd, SB_LINERIGHT, s->pos); return MRFROMSHORT(TRUE);
                case VK_PAGEUP: notify(hwnd, SB_PAGEUP, s->pos); return MRFROMSHORT(TRUE);
                case VK_PAGEDOWN: notify(hwnd, SB_PAGEDOWN, s->pos); return MRFROMSHORT(TRUE);
                // Home and End report the ends of the range as slider positions; the owner still
                // has to move the bar.
                case VK_HOME: notify(hwnd, SB_SLIDERPOSITION, s->first); return MRFROMSHORT(TRUE);
                case VK_END: notify(hwnd, SB_SLIDERPOSITION, s->last); return MRFROMSHORT(TRUE);
                default: break;
            }
            break;
        }
        case WM_SETFOCUS:
            // Repaint to show or remove the focus rectangle.
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_ERASEBACKGROUND:
            // The system does not erase the background, because paint fills the whole window
            // itself.
            return MRFROMSHORT(FALSE);
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
