// The frame window: border, layout of the frame controls (system menu, title
// bar, min/max buttons, menu, client), activation, the system commands, and
// moving and sizing with mouse or keyboard.
#include "controls/control_data.h"
#include "controls/frame.h"

#include <algorithm>

#include "controls/classes.h"
#include "controls/private_messages.h"
#include "core/accel.h"
#include "core/anchor_block.h"
#include "core/class_handle.h"
#include "core/desktop.h"
#include "core/host_windows.h"
#include "core/paint.h"
#include "core/trace.h"
#include "gfx/font.h"

namespace pm {

namespace {

// Per-frame state, owned by Window::control. A nonzero trackEdges means a move or size is in
// progress.
struct FrameData : ControlData {
    // The frame creation flags copied at WM_CREATE. Only the min and max button bits are read, to
    // size FID_MINMAX.
    ULONG flCreate = 0;
    // This RECTL holds x, y, cx and cy rather than edges: xRight is the width and yTop the height.
    RECTL restore{0, 0, 0, 0};  // x, y, cx, cy before minimise or maximise
    bool hasRestore = false;
    // tracking
    ULONG trackEdges = 0;
    bool trackKeyboard = false;
    // False for a keyboard track until the first mouse move, which then takes its own anchor and
    // start position.
    bool trackAnchored = false;
    POINTL trackAnchor{0, 0};
    // The position the track measures from. Mouse tracking adds the pointer offset to it; keyboard
    // tracking steps it directly.
    SWP trackStart{};
    // keyboard
    bool altAlone = false;
};

FrameData* data(HWND hwnd) {
    return controlData<FrameData>(hwnd);
}

// A sizing border wins over a dialog border, which wins over a plain one.
LONG borderWidth(const Window& w) {
    if (w.style & FS_SIZEBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    if (w.style & FS_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    if (w.style & FS_BORDER) return 1;
    return 0;
}

// Lays the frame out from the top edge down, inside the border: a title row of height th, then the
// menu, then the client down to the bottom border.
void formatFrame(HWND hwnd) {
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    if (!w) return;
    const LONG b = borderWidth(*w);
    const LONG th = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG cx = w->cx, cy = w->cy;
    const bool minimized = (w->style & WS_MINIMIZED) != 0;
    HWND sys = WinWindowFromID(hwnd, FID_SYSMENU);
    HWND title = WinWindowFromID(hwnd, FID_TITLEBAR);
    HWND minmax = WinWindowFromID(hwnd, FID_MINMAX);
    HWND menu = WinWindowFromID(hwnd, FID_MENU);
    HWND client = WinWindowFromID(hwnd, FID_CLIENT);
    LONG top = cy - b;
    LONG left = b, right = cx - b;
    // In the title row the system menu is a square at the left and FID_MINMAX is th per button at
    // the right; the title bar fills the gap. With cx 400, b 4, th 20 and a max button only, the
    // system menu sits at x 4, the min/max control at x 376 and the title at x 24, 352 wide.
    if (sys || title || minmax) {
        LONG rowY = top - th;
        if (sys) {
            WinSetWindowPos(sys, 0, left, rowY, th, th, SWP_MOVE | SWP_SIZE | SWP_SHOW);
            left += th;
        }
        if (minmax) {
            LONG mw = 0;
            // Without frame data, mw is 0 and the control gets no width.
            if (auto* f = data(hwnd)) mw = ((f->flCreate & FCF_MINBUTTON) ? th : 0) + ((f->flCreate & FCF_MAXBUTTON) ? th : 0);
            WinSetWindowPos(minmax, 0, right - mw, rowY, mw, th, SWP_MOVE | SWP_SIZE | SWP_SHOW);
            right -= mw;
        }
        // The title width is clamped at 0 for frames too narrow for the title row.
        if (title) WinSetWindowPos(title, 0, left, rowY, std::max<LONG>(right - left, 0), th, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        top = rowY;
    }
    const LONG innerW = std::max<LONG>(cx - 2 * b, 0);
    if (menu) {
        // A minimised frame shows only its title row.
        if (minimized) {
            WinShowWindow(menu, FALSE);
        } else {
            // The menu reports the height it needs for the inner width, and the client is placed
            // below it.
            LONG mh = LONGFROMMR(WinSendMsg(menu, PMM_QUERYMENUHEIGHT, MPFROMLONG(innerW), 0));
            WinSetWindowPos(menu, 0, b, top - mh, innerW, mh, SWP_MOVE | SWP_SIZE | SWP_SHOW);
            top -= mh;
        }
    }
    if (client) {
        if (minimized)
            WinShowWindow(client, FALSE);
        else
            WinSetWindowPos(client, 0, b, b, innerW, std::max<LONG>(top - b, 0), SWP_MOVE | SWP_SIZE | SWP_SHOW);
    }
}

void paintFrame(HWND hwnd) {
    PaintScope scope(hwnd);
    gfx::Painter* p = scope.painter();
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    if (p && w) {
        gfx::Rect all{0, 0, static_cast<int>(w->cx), static_cast<int>(w->cy)};
        p->fillRect(all, sysColor(SYSCLR_DIALOGBACKGROUND));
        const LONG b = borderWidth(*w);
        // A one-pixel border is a plain rectangle. Thicker borders get two opposite bevels, the
        // inner one inset b − 1. For example, with b = 4 the inner bevel lies 3 pixels in, on the
        // border's innermost pixel.
        if (b == 1) {
            p->drawRect(all, sysColor(SYSCLR_WINDOWFRAME));
        } else if (b > 1) {
            p->bevel(all, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 1);
            gfx::Rect inner = all.inflated(-(b - 1));
            p->bevel(inner, sysColor(SYSCLR_BUTTONDARK), sysColor(SYSCLR_BUTTONLIGHT), 1);
        }
    }
}

void startTrack(HWND hwnd, ULONG flags) {
    FrameData* f = data(hwnd);
    if (!f) return;
    // A pointer drag of a window of the host is the host window manager's.
    Desktop* d = Desktop::current();
    // A pointer track of a top-level frame is handed to the host window manager. When
    // beginMoveResize accepts it, no local tracking state is set.
    if (!(flags & TF_KEYBOARD) && d->hostWindows() && d->window(hwnd)->parent == &d->root() &&
        d->hostWindows()->beginMoveResize(hwnd, flags & TF_MOVE))
        return;
    // Only the TF_MOVE bits are kept. trackTo treats exactly TF_MOVE as a move and any other bits
    // as edges to size.
    f->trackEdges = flags & TF_MOVE;
    f->trackKeyboard = (flags & TF_KEYBOARD) != 0;
    f->trackAnchored = !f->trackKeyboard;
    // A keyboard track has these values replaced at the first mouse move.
    WinQueryPointerPos(HWND_DESKTOP, &f->trackAnchor);
    WinQueryWindowPos(hwnd, &f->trackStart);
    // The capture keeps mouse moves and the button release coming to the frame while the pointer
    // is outside it.
    WinSetCapture(HWND_DESKTOP, hwnd);
    // Keyboard tracking needs the focus on the frame so that arrow keys reach handleChar.
    if (f->trackKeyboard) WinSetFocus(HWND_DESKTOP, hwnd);
}

void trackTo(HWND hwnd, LONG dx, LONG dy) {
    FrameData* f = data(hwnd);
    if (!f || !f->trackEdges) return;
    // Offsets are applied to the start position, not the current one, so repeated mouse moves do
    // not add up.
    SWP s = f->trackStart;
    LONG x = s.x, y = s.y, cx = s.cx, cy = s.cy;
    // A frame is never sized below 120 pixels wide or the title bar height plus 16 high.
    const LONG minW = 120, minH = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + 16;
    if (f->trackEdges == TF_MOVE) {
        x += dx;
        y += dy;
    } else {
        if (f->trackEdges & TF_LEFT) {
            // The left edge moves but the width stays at least minW. For example, with x 100, cx
            // 300 and dx 250: nx = min(350, 280) = 280, so cx = 120.
            LONG nx = std::min(x + dx, x + cx - minW);
            cx += x - nx;
            x = nx;
        }
        if (f->trackEdges & TF_RIGHT) cx = std::max(cx + dx, minW);
        if (f->trackEdges & TF_BOTTOM) {
            // y grows upwards, so the bottom edge is y. It is clamped the same way as the left
            // edge.
            LONG ny = std::min(y + dy, y + cy - minH);
            cy += y - ny;
            y = ny;
        }
        if (f->trackEdges & TF_TOP) cy = std::max(cy + dy, minH);
    }
    WinSetWindowPos(hwnd, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

// Cancelling puts the frame back at trackStart. For keyboard tracks trackingKey has already moved
// that value along with each step.
void endTrack(HWND hwnd, bool cancel) {
    FrameData* f = data(hwnd);
    if (!f || !f->trackEdges) return;
    if (cancel) {
        SWP s = f->trackStart;
        WinSetWindowPos(hwnd, 0, s.x, s.y, s.cx, s.cy, SWP_MOVE | SWP_SIZE);
    }
    f->trackEdges = 0;
    // The capture is released only if this frame still holds it.
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (f->trackKeyboard) {
        f->trackKeyboard = false;
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        // After a keyboard track the focus goes back to the client, or to the frame if it has
        // none.
        WinSetFocus(HWND_DESKTOP, client ? client : hwnd);
    }
}

ULONG hitEdges(const Window& w, SHORT x, SHORT y) {
    // Only a sizing border of a frame that is neither minimised nor maximised can be dragged.
    if (!(w.style & FS_SIZEBORDER) || (w.style & (WS_MINIMIZED | WS_MAXIMIZED))) return 0;
    const LONG b = borderWidth(w), corner = 16;
    ULONG e = 0;
    if (x < b) e |= TF_LEFT;
    if (x >= w.cx - b) e |= TF_RIGHT;
    if (y < b) e |= TF_BOTTOM;
    if (y >= w.cy - b) e |= TF_TOP;
    if (!e) return 0;
    // Near a corner the border sizes both edges.
    if ((e & (TF_LEFT | TF_RIGHT)) && !(e & (TF_TOP | TF_BOTTOM))) {
        if (y < corner) e |= TF_BOTTOM;
        if (y >= w.cy - corner) e |= TF_TOP;
    } else if ((e & (TF_TOP | TF_BOTTOM)) && !(e & (TF_LEFT | TF_RIGHT))) {
        if (x < corner) e |= TF_LEFT;
        if (x >= w.cx - corner) e |= TF_RIGHT;
    }
    return e;
}

// Keyboard moving and sizing: arrows step, Enter keeps, Esc goes back.
void trackingKey(HWND hwnd, FrameData& f, USHORT fs, USHORT vk) {
    if (fs & KC_KEYUP) return;
    // Each arrow key moves or sizes by 8 pixels.
    const LONG step = 8;
    LONG dx = 0, dy = 0;
    switch (vk) {
        case VK_LEFT: dx = -step; break;
        case VK_RIGHT: dx = step; break;
        case VK_UP: dy = step; break;
        case VK_DOWN: dy = -step; break;
        case VK_ENTER:
        case VK_NEWLINE: endTrack(hwnd, false); return;
        case VK_ESC: endTrack(hwnd, true); return;
        default: return;
    }
    if (f.trackEdges == TF_MOVE) {
        f.trackStart.x += dx;
        f.trackStart.y += dy;
    } else {
        // Keyboard sizing moves the right and bottom edges.
        f.trackEdges = TF_RIGHT | TF_BOTTOM;
        f.trackStart.cx = std::max<LONG>(f.trackStart.cx + dx, 120);
        f.trackStart.cy = std::max<LONG>(f.trackStart.cy - dy, 40);
        f.trackStart.y += dy;
    }
    const SWP s = f.trackStart;
    // Keyboard steps set the position directly, without going through trackTo.
    WinSetWindowPos(hwnd, 0, s.x, s.y, s.cx, s.cy, SWP_MOVE | SWP_SIZE);
}

// Alt pressed and released alone enters the action bar.
void altKey(HWND hwnd, FrameData& f, USHORT fs) {
    if (!(fs & KC_KEYUP)) {
        // The first press sets the flag and autorepeats keep it. Any other key pressed meanwhile
        // clears it in handleChar.
        f.altAlone = !(fs & KC_PREVDOWN) || f.altAlone;
    } else if (f.altAlone) {
        f.altAlone = false;
        WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_APPMENU), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    }
}

// The system command of a frame key (Alt+F4, Alt+Space, F10 ...), or 0.
// Shift+Esc opens the system menu too, for where the window manager keeps
// Alt+Space for its own.
USHORT systemKeyCommand(USHORT fs, USHORT vk, UCHAR ch) {
    // Modifiers must match exactly, so for example Ctrl+Alt+F4 is no system key.
    const USHORT mods = fs & (KC_SHIFT | KC_CTRL | KC_ALT);
    if (mods == KC_SHIFT && (fs & KC_VIRTUALKEY) && vk == VK_ESC) return SC_SYSMENU;
    if (mods == KC_ALT && (fs & KC_VIRTUALKEY)) {
        switch (vk) {
            case VK_F4: return SC_CLOSE;
            case VK_F5: return SC_RESTORE;
            case VK_F7: return SC_MOVE;
            case VK_F8: return SC_SIZE;
            case VK_F9: return SC_MINIMIZE;
            case VK_F10: return SC_MAXIMIZE;
            case VK_SPACE: return SC_SYSMENU;
            default: break;
        }
    }
    // Alt+Space also counts when it arrives only as a character.
    if (mods == KC_ALT && ch == ' ') return SC_SYSMENU;
    if (mods == 0 && (fs & KC_VIRTUALKEY) && vk == VK_F10) return SC_APPMENU;
    return 0;
}

// Returns whether the frame consumed the key. While a keyboard track runs it takes every key. Alt
// is checked before key-ups are dropped so that its release can be seen.
bool handleChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    FrameData* f = data(hwnd);
    const USHORT fs = SHORT1FROMMP(mp1);
    const USHORT vk = SHORT2FROMMP(mp2);
    const UCHAR ch = static_cast<UCHAR>(SHORT1FROMMP(mp2));
    if (!f) return false;
    if (f->trackEdges && f->trackKeyboard) {
        trackingKey(hwnd, *f, fs, vk);
        return true;
    }
    if (vk == VK_ALT) {
        altKey(hwnd, *f, fs);
        return true;
    }
    if (fs & KC_KEYUP) return false;
    // Any other key pressed while Alt is held means Alt was not pressed alone.
    f->altAlone = false;
    if (USHORT cmd = systemKeyCommand(fs, vk, ch)) {
        // The command is posted, so it runs after this key message is finished.
        WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    }
    // Alt with a printable character other than space is handled only if the menu accepts it.
    if ((fs & (KC_SHIFT | KC_CTRL | KC_ALT)) == KC_ALT && (fs & KC_CHAR) && ch > ' ') {
        // Alt+mnemonic opens the matching pull-down of the action bar.
        if (HWND menu = WinWindowFromID(hwnd, FID_MENU))
            return WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, ch), MPFROMSHORT(1)) != 0;
    }
    return false;
}

void doSysCommand(HWND hwnd, USHORT cmd) {
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    if (!w) return;
    switch (cmd) {
        case SC_CLOSE: {
            HWND client = WinWindowFromID(hwnd, FID_CLIENT);
            // WM_CLOSE goes to the client, or to the frame if it has none.
            WinPostMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
            break;
        }
        case SC_MINIMIZE:
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE);
            break;
        case SC_MAXIMIZE:
        case SC_RESTORE: {
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, (cmd == SC_MAXIMIZE ? SWP_MAXIMIZE : SWP_RESTORE) | SWP_ACTIVATE);
            // Minimising parked the focus on the frame; the client takes it back.
            HWND client = WinWindowFromID(hwnd, FID_CLIENT);
            if (client && WinQueryFocus(HWND_DESKTOP) == hwnd) WinSetFocus(HWND_DESKTOP, client);
            break;
        }
        case SC_MOVE:
            // A maximised frame cannot be moved.
            if (!(w->style & WS_MAXIMIZED)) startTrack(hwnd, TF_MOVE | TF_KEYBOARD);
            break;
        case SC_SIZE:
            // Only a normal frame with a sizing border can be sized from the keyboard.
            if ((w->style & FS_SIZEBORDER) && !(w->style & (WS_MAXIMIZED | WS_MINIMIZED)))
                startTrack(hwnd, TF_RIGHT | TF_BOTTOM | TF_KEYBOARD);
            break;
        case SC_SYSMENU:
            if (HWND sys = WinWindowFromID(hwnd, FID_SYSMENU))
                WinSendMsg(sys, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, 0), 0);
            break;
        case SC_APPMENU:
            if (HWND menu = WinWindowFromID(hwnd, FID_MENU))
                WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, 0), 0);
            break;
        default:
            break;
    }
}

// Turns a minimise, maximise or restore request into a concrete position and updates the min/max
// style bits. Returns the flags with those requests replaced by SWP_MOVE | SWP_SIZE. Without frame
// data the requests are just dropped.
ULONG applyMinMax(Window& frame, ULONG fl, LONG& x, LONG& y, LONG& cx, LONG& cy) {
    Desktop* d = Desktop::current();
    auto* f = controlData<FrameData>(&frame);
    if (!f) return fl & ~(SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE);
    const bool wasNormal = !(frame.style & (WS_MINIMIZED | WS_MAXIMIZED));
    // The normal position is saved only when leaving the normal state, so a minimise after a
    // maximise keeps the position from before both.
    if (wasNormal && (fl & (SWP_MINIMIZE | SWP_MAXIMIZE))) {
        f->restore = RECTL{frame.x, frame.y, frame.cx, frame.cy};
        f->hasRestore = true;
    }
    const LONG th = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    if (fl & SWP_MAXIMIZE) {
        // The work area of the frame's monitor, border and all: a border
        // beyond it would lie on the next monitor or under a panel.
        // A minimised frame goes back to the monitor it was on.
        const RECTL& r = f->restore;  // x, y, cx, cy
        // The saved x, y, cx, cy are turned into edges. For example, {50, 60, 400, 300} becomes
        // {50, 60, 450, 360}.
        const RECTL from = (frame.style & WS_MINIMIZED) && f->hasRestore
                               ? RECTL{r.xLeft, r.yBottom, r.xLeft + r.xRight, r.yBottom + r.yTop}
                               : RECTL{frame.x, frame.y, frame.x + frame.cx, frame.y + frame.cy};
        const RECTL area = d->workAreas().around(from);
        frame.style = (frame.style & ~WS_MINIMIZED) | WS_MAXIMIZED;
        x = area.xLeft;
        y = area.yBottom;
        cx = area.xRight - area.xLeft;
        cy = area.yTop - area.yBottom;
    } else if (fl & SWP_MINIMIZE) {
        frame.style = (frame.style & ~WS_MAXIMIZED) | WS_MINIMIZED;
        // A minimised frame is a 240-pixel-wide title row plus borders, placed at 0, 0.
        cx = 240;
        cy = th + 2 * borderWidth(frame);
        x = 0;
        y = 0;
        // If the focus is inside the frame it moves to the frame itself. A later restore hands it
        // back to the client.
        if (d->focus() && d->isAncestor(&frame, d->window(d->focus()))) d->setFocus(&frame);
    } else {  // restore
        frame.style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
        // A restore with nothing saved keeps the current position and size.
        if (f->hasRestore) {
            x = f->restore.xLeft;
            y = f->restore.yBottom;
            cx = f->restore.xRight;
            cy = f->restore.yTop;
        } else {
            x = frame.x;
            y = frame.y;
            cx = frame.cx;
            cy = frame.cy;
        }
    }
    ULONG out = (fl & ~(SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) | SWP_MOVE | SWP_SIZE;
    // Layout changes even when the size stays (the menu and client come back).
    d->post(frame.hwnd, PMM_FORMATFRAME, 0, 0);
    if (HWND mm = WinWindowFromID(frame.hwnd, FID_MINMAX)) WinInvalidateRect(mm, nullptr, FALSE);
    return out;
}

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    switch (msg) {
        case WM_CREATE: {
            Window* w = d->window(hwnd);
            auto f = std::make_unique<FrameData>();
            // mp1 points at the creation flags, as WinCreateStdWindow passes them.
            if (mp1) f->flCreate = *static_cast<const ULONG*>(PVOIDFROMMP(mp1));
            w->control = std::move(f);
            return 0;
        }
        case WM_SIZE:
        case PMM_FORMATFRAME:
            formatFrame(hwnd);
            return 0;
        case WM_PAINT:
            paintFrame(hwnd);
            return 0;
        case WM_ACTIVATE: {
            if (HWND t = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSendMsg(t, TBM_SETHILITE, mp1, 0);
            return 0;
        }
        case WM_SETFOCUS:
            // A frame hands the focus on to its client.
            if (SHORT1FROMMP(mp2)) {
                FrameData* f = data(hwnd);
                HWND client = WinWindowFromID(hwnd, FID_CLIENT);
                // The client is not given the focus during keyboard tracking, which needs it on
                // the frame, or while the frame is minimised.
                if (client && !(f && f->trackKeyboard) && !(d->window(hwnd)->style & WS_MINIMIZED))
                    WinSetFocus(HWND_DESKTOP, client);
            }
            return 0;
        case WM_SETWINDOWPARAMS: {
            Window* w = d->window(hwnd);
            if (HWND t = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSetWindowText(t, w->text.c_str());
            // Only the task window's title is passed to the backend.
            if (d->taskWindow() == hwnd) d->backend().setTitle(w->text);
            return MRFROMSHORT(TRUE);
        }
        case WM_COMMAND:
            // Commands of the action bar and the accelerators go to the client.
            if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return WinSendMsg(client, msg, mp1, mp2);
            return 0;
        case WM_HELP:
            // The client may answer help itself; a frame without one asks the help manager.
            if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return WinSendMsg(client, msg, mp1, mp2);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_SYSCOMMAND:
            doSysCommand(hwnd, SHORT1FROMMP(mp1));
            return 0;
        case WM_TRACKFRAME:
            startTrack(hwnd, LONGFROMMP(mp1));
            return MRFROMSHORT(TRUE);
        case WM_CHAR:
            return MRFROMSHORT(handleChar(hwnd, mp1, mp2) ? TRUE : FALSE);
        case WM_BUTTON1DOWN: {
            Window* w = d->window(hwnd);
            FrameData* f = data(hwnd);
            // A click during keyboard tracking ends it and keeps the current position.
            if (f && f->trackEdges && f->trackKeyboard) {
                endTrack(hwnd, false);
                return MRFROMSHORT(TRUE);
            }
            if (ULONG e = hitEdges(*w, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)))) {
                startTrack(hwnd, e);
                return MRFROMSHORT(TRUE);
            }
            return MRFROMSHORT(FALSE);
        }
        case WM_MOUSEMOVE: {
            FrameData* f = data(hwnd);
            if (f && f->trackEdges) {
                POINTL p;
                WinQueryPointerPos(HWND_DESKTOP, &p);
                // A keyboard-started track measures from the pointer's first position and the
                // frame's position at that moment.
                if (!f->trackAnchored) {
                    f->trackAnchored = true;
                    f->trackAnchor = p;
                    WinQueryWindowPos(hwnd, &f->trackStart);
                }
                trackTo(hwnd, p.x - f->trackAnchor.x, p.y - f->trackAnchor.y);
                return MRFROMSHORT(TRUE);
            }
            return MRFROMSHORT(FALSE);
        }
        case WM_BUTTON1UP: {
            FrameData* f = data(hwnd);
            // The button release ends only mouse tracks. Keyboard tracks need Enter, Esc or a
            // click.
            if (f && f->trackEdges && !f->trackKeyboard) endTrack(hwnd, false);
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1DBLCLK:
            if (d->window(hwnd)->style & WS_MINIMIZED) doSysCommand(hwnd, SC_RESTORE);
            return MRFROMSHORT(TRUE);
        case WM_MINMAXFRAME:
            if (auto* swp = static_cast<PSWP>(PVOIDFROMMP(mp1)))
                swp->fl = applyMinMax(*d->window(hwnd), swp->fl, swp->x, swp->y, swp->cx, swp->cy);
            return MRFROMSHORT(FALSE);
        case WM_DESTROY:
            // The table loaded for this frame goes with it.
            if (HACCEL a = WinQueryAccelTable(kAnchorBlock, hwnd)) {
                WinSetAccelTable(kAnchorBlock, NULLHANDLE, hwnd);
                d->accelerators().remove(a);
            }
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

bool isFrameWindow(const Window* w) { return isOfClass(w, WC_FRAME); }


PFNWP frameWindowProc() { return FrameWndProc; }

// WS_VISIBLE is stripped, so the frame starts hidden until WinCreateStdWindow has built it. Border
// flags follow the same precedence as borderWidth.
ULONG frameStyleFromFlags(ULONG flStyle, ULONG fl) {
    ULONG style = flStyle & ~WS_VISIBLE;
    if (fl & FCF_SIZEBORDER) style |= FS_SIZEBORDER;
    else if (fl & FCF_DLGBORDER) style |= FS_DLGBORDER;
    else if (fl & FCF_BORDER) style |= FS_BORDER;
    if (fl & FCF_TASKLIST) style |= FS_TASKLIST;
    if (fl & FCF_SHELLPOSITION) style |= FS_SHELLPOSITION;
    if (fl & FCF_ACCELTABLE) style |= FS_ACCELTABLE;
    return style;
}

// The min/max control receives the creation flags, so it knows which buttons to show. The menu and
// accelerator table load from hmod under the frame's id.
void createFrameControls(HWND frame, ULONG fl, PCSZ title, HMODULE hmod, ULONG id) {
    if (fl & FCF_SYSMENU)
        WinCreateWindow(frame, WC_MENU, nullptr, 0, 0, 0, 0, 0, frame, HWND_TOP, FID_SYSMENU, nullptr, nullptr);
    if (fl & FCF_TITLEBAR)
        WinCreateWindow(frame, WC_TITLEBAR, title, 0, 0, 0, 0, 0, frame, HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
    if (fl & (FCF_MINBUTTON | FCF_MAXBUTTON))
        WinCreateWindow(frame, reinterpret_cast<PCSZ>(kMinMaxClass), nullptr, 0, 0, 0, 0, 0, frame, HWND_TOP,
                        FID_MINMAX, &fl, nullptr);
    if (fl & FCF_MENU) WinLoadMenu(frame, hmod, id);
    if (fl & FCF_ACCELTABLE) {
        if (HACCEL a = WinLoadAccelTable(kAnchorBlock, hmod, id)) WinSetAccelTable(kAnchorBlock, a, frame);
    }
}

}  // namespace pm

using namespace pm;

namespace {
// Each shell-positioned frame of a run starts a step below and right of the
// last, the first a margin in from the top left corner; after
// kShellCascadeSteps frames the cascade starts over.
constexpr LONG kShellMargin = 16;
// For example, the counter values 0 to 4 give offsets 0, 24, 48, 72 and 96; the sixth frame starts
// again at 0.
constexpr LONG kShellCascadeStep = 24;
constexpr int kShellCascadeSteps = 5;

// A shell-positioned frame takes three quarters of the work area each way.
constexpr LONG shellExtent(int screen) { return screen * 3 / 4; }

// The cascade counter is kept in the desktop's run states.
struct ShellCascade : RunState {
    int next = 0;
};
}  // namespace

extern "C" HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                           PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle,
                                           HMODULE hmod, ULONG idResources, PHWND phwndClient) {
    traceCall("WinCreateStdWindow", hwndParent, flStyle, pflCreateFlags ? *pflCreateFlags : 0UL,
              pszClientClass, pszTitle, flClientStyle, hmod, idResources);
    Desktop* d = Desktop::current();
    // The client handle is cleared first, so every failure leaves 0 in it.
    if (phwndClient) *phwndClient = 0;
    if (!d) return 0;
    ULONG fl = pflCreateFlags ? *pflCreateFlags : 0;
    // The frame is created with zero size and receives &fl as its creation data, read at
    // WM_CREATE.
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, frameStyleFromFlags(flStyle, fl), 0, 0, 0, 0,
                                 NULLHANDLE, HWND_TOP, idResources, &fl, nullptr);
    if (!frame) return 0;
    createFrameControls(frame, fl, pszTitle, hmod, idResources);
    // A client class name that is empty and not predefined gives a frame without a client.
    if (pszClientClass && (isPredefinedClass(pszClientClass) || *pszClientClass)) {
        HWND client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle, 0, 0, 0, 0, frame,
                                      HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        // A client that cannot be created takes the frame down with it.
        if (!client) {
            WinDestroyWindow(frame);
            return 0;
        }
        if (phwndClient) *phwndClient = client;
    }
    if (fl & FCF_SHELLPOSITION) {
        // On the monitor new windows go on, inside its work area.
        const RECTL area = d->workAreas().first();
        // For example, a 1600 by 1200 work area gives a 1200 by 900 frame. The first one sits 16
        // pixels in from the top left corner.
        const LONG cx = shellExtent(area.xRight - area.xLeft), cy = shellExtent(area.yTop - area.yBottom);
        const LONG off = kShellCascadeStep * (d->runStates().get<ShellCascade>().next++ % kShellCascadeSteps);
        WinSetWindowPos(frame, 0, area.xLeft + kShellMargin + off, area.yTop - kShellMargin - off - cy, cx, cy,
                        SWP_MOVE | SWP_SIZE);
    }
    if (fl & FCF_TASKLIST) {
        // The task window's title goes to the backend and is kept in step on WM_SETWINDOWPARAMS.
        d->setTaskWindow(frame);
        d->backend().setTitle(pszTitle ? pszTitle : "");
    }
    // A visible frame is shown on top, and activated only when it has a title bar.
    if (flStyle & WS_VISIBLE)
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | ((fl & FCF_TITLEBAR) ? SWP_ACTIVATE : 0));
    return frame;
}
