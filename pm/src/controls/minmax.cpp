// The minimise and maximise (or restore) buttons at the right end of the
// title row.  A press that is released over the same button sends the system
// command to the frame.
#include "controls/control_data.h"
#include "controls/classes.h"
#include "controls/frame.h"
#include "core/desktop.h"
#include "core/paint.h"

namespace pm {

namespace {
// Per-window state, installed into the window's control slot by WM_CREATE. flCreate holds the
// frame creation flags that decide which buttons exist. pressed and inside track a press in
// progress, so paint can sink a button only while the pointer stays over it.
struct MinMaxData : ControlData {
    ULONG flCreate = 0;
    int pressed = -1;  // button index held down, -1 none
    // True while the captured pointer is over the pressed button; WM_MOUSEMOVE keeps it current
    // and WM_BUTTON1UP sends a command only when it is true.
    bool inside = false;
};

MinMaxData* data(HWND hwnd) {
    return controlData<MinMaxData>(hwnd);
}

// Buttons left to right: their system commands.
std::vector<USHORT> buttons(HWND hwnd) {
    std::vector<USHORT> b;
    MinMaxData* m = data(hwnd);
    // The parent frame's current WS_MINIMIZED or WS_MAXIMIZED style chooses between minimise or
    // restore and maximise or restore, so the list is rebuilt on every call rather than stored.
    Window* frame = Desktop::current()->window(WinQueryWindow(hwnd, QW_PARENT));
    // With no state or no parent the list is empty, so buttonAt returns -1 and paint draws
    // nothing.
    if (!m || !frame) return b;
    const bool minimized = frame->style & WS_MINIMIZED, maximized = frame->style & WS_MAXIMIZED;
    // Example: FCF_MINBUTTON | FCF_MAXBUTTON on a maximised frame gives {SC_MINIMIZE, SC_RESTORE}.
    if (m->flCreate & FCF_MINBUTTON) b.push_back(minimized ? SC_RESTORE : SC_MINIMIZE);
    if (m->flCreate & FCF_MAXBUTTON) b.push_back(maximized ? SC_RESTORE : SC_MAXIMIZE);
    return b;
}

// Each button is a square whose side is the window height, laid left to right from x = 0.
int buttonAt(HWND hwnd, SHORT x) {
    Window* w = Desktop::current()->window(hwnd);
    if (!w || w->cy <= 0 || x < 0) return -1;
    // Example: cy 20, x 45 gives i = 2, which with two buttons is past the end, so the result is
    // -1.
    int i = x / w->cy;
    return i < static_cast<int>(buttons(hwnd).size()) ? i : -1;
}

// Glyphs are placed from fixed pixel offsets around the centre of a square of side r.height(), so
// their size does not grow with the button.
void drawGlyph(gfx::Painter& p, gfx::Rect r, USHORT cmd, gfx::Color c) {
    const int s = r.height();
    const int cx = r.x0 + s / 2, cy = r.y0 + s / 2;
    if (cmd == SC_MINIMIZE) {
        p.fillRect({cx - 3, cy - 3, cx + 3, cy + 3}, c);
    } else if (cmd == SC_MAXIMIZE) {
        gfx::Rect box{r.x0 + 5, r.y0 + 5, r.x1 - 5, r.y1 - 5};
        p.drawRect(box, c);
        // A second line one pixel in from the y0 edge doubles that edge of the box.
        p.hline(box.x0, box.x1, box.y0 + 1, c);
    } else {  // restore: a small window in front of a larger one
        gfx::Rect back{cx - 3, r.y0 + 5, r.x1 - 5, cy + 3};
        gfx::Rect front{r.x0 + 5, cy - 2, cx + 3, r.y1 - 5};
        p.drawRect(back, c);
        // The front window is filled with the face colour before it is outlined, so it covers the
        // part of the back outline behind it; swapping these steps would show that line through
        // it.
        p.fillRect(front, sysColor(SYSCLR_BUTTONMIDDLE));
        p.drawRect(front, c);
    }
}

void paint(HWND hwnd) {
    PaintScope scope(hwnd);
    Window* w = Desktop::current()->window(hwnd);
    gfx::Painter* p = scope.painter();
    MinMaxData* m = data(hwnd);
    if (p && w && m) {
        auto bs = buttons(hwnd);
        const int s = static_cast<int>(w->cy);
        for (size_t i = 0; i < bs.size(); ++i) {
            // Button i spans x from i*s to (i+1)*s, the same division buttonAt uses, so
            // hit-testing and drawing match.
            gfx::Rect b{static_cast<int>(i) * s, 0, static_cast<int>(i + 1) * s, s};
            // A button is drawn sunken only while it is the pressed one and the pointer is still
            // over it; dragging off raises it again.
            bool down = m->pressed == static_cast<int>(i) && m->inside;
            p->fillRect(b, sysColor(SYSCLR_BUTTONMIDDLE));
            p->drawRect(b, sysColor(SYSCLR_WINDOWFRAME));
            gfx::Rect in = b.inflated(-1);
            p->bevel(in, sysColor(down ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT),
                     sysColor(down ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK), 2);
            // When the button is down, the glyph is shifted one pixel right and down.
            drawGlyph(*p, down ? b.translated(1, 1) : b, bs[i], sysColor(SYSCLR_WINDOWTEXT));
        }
    }
}
}  // namespace

std::vector<USHORT> minMaxButtons(HWND minmax) {
    const Window* w = Desktop::current() ? Desktop::current()->window(minmax) : nullptr;
    // Handles of any other class give an empty list, so callers may pass any window.
    return w && isOfClass(w, reinterpret_cast<PCSZ>(kMinMaxClass)) ? buttons(minmax) : std::vector<USHORT>{};
}

MRESULT EXPENTRY MinMaxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    switch (msg) {
        case WM_CREATE: {
            auto m = std::make_unique<MinMaxData>();
            // mp1 points to the creation-flag word; without it flCreate stays 0 and no buttons
            // exist.
            if (mp1) m->flCreate = *static_cast<const ULONG*>(PVOIDFROMMP(mp1));
            d->window(hwnd)->control = std::move(m);
            return 0;
        }
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            MinMaxData* m = data(hwnd);
            int i = buttonAt(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)));
            // A press outside every button (i == -1) changes nothing but is still reported as
            // handled.
            if (m && i >= 0) {
                m->pressed = i;
                m->inside = true;
                // Capture keeps moves and the release coming here after the pointer leaves the
                // control.
                WinSetCapture(HWND_DESKTOP, hwnd);
                WinInvalidateRect(hwnd, nullptr, FALSE);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_MOUSEMOVE: {
            MinMaxData* m = data(hwnd);
            if (m && m->pressed >= 0) {
                Window* w = d->window(hwnd);
                SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
                // The pointer counts as inside only within the height and over the same button
                // index; sliding onto the neighbouring button counts as outside.
                bool in = y >= 0 && y < w->cy && buttonAt(hwnd, x) == m->pressed;
                if (in != m->inside) {
                    m->inside = in;
                    WinInvalidateRect(hwnd, nullptr, FALSE);
                }
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1UP: {
            MinMaxData* m = data(hwnd);
            if (m && m->pressed >= 0) {
                auto bs = buttons(hwnd);
                int i = m->pressed;
                // The command fires only if the release is over the pressed button and that index
                // still exists in the list rebuilt at release time.
                bool fire = m->inside && i < static_cast<int>(bs.size());
                // The press state and capture are cleared before any post, so the press ends even
                // when no command is sent.
                m->pressed = -1;
                m->inside = false;
                WinSetCapture(HWND_DESKTOP, NULLHANDLE);
                WinInvalidateRect(hwnd, nullptr, FALSE);
                // The command is posted to the parent frame with the pushbutton source and the
                // pointer flag set.
                if (fire)
                    WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_SYSCOMMAND, MPFROMSHORT(bs[i]),
                               MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
            }
            return MRFROMSHORT(TRUE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
