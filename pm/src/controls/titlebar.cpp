// The title bar: the frame's text on the active or inactive title colour;
// dragging it moves the frame, a double click maximises or restores.
#include "controls/control_data.h"
#include "controls/classes.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "gfx/font.h"

namespace pm {

namespace {
// hilite selects the active or inactive title colours. It is set by TBM_SETHILITE and starts out
// false.
struct TitleBarData : ControlData {
    bool hilite = false;
};

TitleBarData* data(HWND hwnd) {
    return controlData<TitleBarData>(hwnd);
}

void paint(HWND hwnd) {
    PaintScope scope(hwnd);
    Window* w = Desktop::current()->window(hwnd);
    gfx::Painter* p = scope.painter();
    if (p && w) {
        // Without control data (WM_CREATE not yet handled), the bar paints as inactive.
        const bool on = data(hwnd) && data(hwnd)->hilite;
        gfx::Rect all{0, 0, static_cast<int>(w->cx), static_cast<int>(w->cy)};
        p->fillRect(all, sysColor(on ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
        p->bevel(all, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 1);
        const gfx::Font& font = gfx::FontCache::instance().titleFont();
        const auto& m = font.metrics();
        int tw = font.textWidth(w->text);
        // The title is centred but starts at least 4 px from the left edge. A title wider than the
        // bar starts at 4 px and is cut off on the right.
        int x = std::max(4, (all.width() - tw) / 2);
        int baseline = (all.height() - m.height) / 2 + m.ascent;
        // The clip is inset by 2 px so the text never overwrites the 1 px bevel.
        gfx::Painter clipped = p->clippedTo(all.inflated(-2));
        clipped.drawText(x, baseline, w->text, font, sysColor(on ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT));
    }
}
}  // namespace

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    switch (msg) {
        case WM_CREATE:
            d->window(hwnd)->control = std::make_unique<TitleBarData>();
            return 0;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case TBM_SETHILITE:
            // The message answers TRUE even when there is no control data and nothing changes.
            if (TitleBarData* t = data(hwnd)) {
                t->hilite = SHORT1FROMMP(mp1) != 0;
                WinInvalidateRect(hwnd, nullptr, FALSE);
            }
            return MRFROMSHORT(TRUE);
        case TBM_QUERYHILITE:
            return MRFROMSHORT(data(hwnd) && data(hwnd)->hilite);
        case WM_BUTTON1DOWN: {
            HWND frame = WinQueryWindow(hwnd, QW_PARENT);
            Window* f = d->window(frame);
            // A maximised frame is not moved. Otherwise the frame itself runs the move tracking,
            // through a sent message.
            if (f && !(f->style & WS_MAXIMIZED)) WinSendMsg(frame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0);
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1DBLCLK: {
            HWND frame = WinQueryWindow(hwnd, QW_PARENT);
            Window* f = d->window(frame);
            if (f) {
                // A frame that is maximised or minimised is restored; any other frame is
                // maximised.
                USHORT cmd = (f->style & (WS_MAXIMIZED | WS_MINIMIZED)) ? SC_RESTORE : SC_MAXIMIZE;
                // The command is posted, so the frame handles it from its queue after this click
                // message returns.
                WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
            }
            return MRFROMSHORT(TRUE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
