// WC_BUTTON push buttons: grey face with a two-pixel bevel inside a black
// outline (a second outline for BS_DEFAULT), sunken while pressed, a dotted
// rectangle around the text while focused.  A click posts WM_COMMAND
// (WM_SYSCOMMAND for BS_SYSCOMMAND, WM_HELP for BS_HELP) to the owner.
#include "controls/control_data.h"
#include "controls/classes.h"
#include "controls/text_layout.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "core/presparams.h"

namespace pm {

namespace {

// The per-window state that makes a press, together with the window's style bits, which hold
// BS_DEFAULT and the command kind.
struct ButtonData : ControlData {
    bool tracking = false;  // button 1 went down on us; we hold the capture
    bool inside = false;    // ... and the pointer is over us
    // Space is held down without modifiers; the click fires on its release.
    bool spaceDown = false;
};

ButtonData* data(HWND hwnd) {
    return controlData<ButtonData>(hwnd);
}

// The button looks pressed while the pointer holds it down over it, or while Space is held; a drag
// that leaves the button shows it raised again.
bool pressedLook(const ButtonData& b) { return (b.tracking && b.inside) || b.spaceDown; }

// Paints inward from the edge: an optional default outline of 1 pixel, a black frame of 1 pixel,
// the face, then a bevel of 2 pixels, so each step shrinks the rectangle before the next.
void paint(HWND hwnd) {
    PaintScope scope(hwnd);
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    gfx::Painter* p = scope.painter();
    ButtonData* b = data(hwnd);
    if (p && w && b) {
        const bool down = pressedLook(*b);
        const gfx::Color face = presColor(w, PP_BACKGROUNDCOLOR).value_or(sysColor(SYSCLR_BUTTONMIDDLE));
        const gfx::Color light = sysColor(SYSCLR_BUTTONLIGHT), dark = sysColor(SYSCLR_BUTTONDARK);
        gfx::Rect r{0, 0, static_cast<int>(w->cx), static_cast<int>(w->cy)};
        if (w->style & BS_DEFAULT) {
            p->drawRect(r, sysColor(SYSCLR_BUTTONDEFAULT));
            r = r.inflated(-1);
        }
        p->drawRect(r, sysColor(SYSCLR_WINDOWFRAME));
        r = r.inflated(-1);
        p->fillRect(r, face);
        // Pressed, the light edge turns dark and the dark edge takes the face colour, so the
        // button looks pushed in.
        if (down)
            p->bevel(r, dark, face, 2);
        else
            p->bevel(r, light, dark, 2);

        const gfx::Font& font = presFont(w);
        const auto& m = font.metrics();
        const std::string_view text = firstLine(w->text);
        const int tw = lineWidth(text, font, true);
        // The text area lies inside the 2-pixel bevel.
        const gfx::Rect inner = r.inflated(-2);
        const int shift = down ? 1 : 0;
        // Centred, and shifted 1 pixel right and down when pressed; for example, an inner width of
        // 60 and text 30 wide put tx at inner.x0 + 15, or + 16 when down.
        const int tx = inner.x0 + (inner.width() - tw) / 2 + shift;
        const int ty = inner.y0 + (inner.height() - m.height) / 2 + shift;
        gfx::Color fg = presColor(w, PP_FOREGROUNDCOLOR).value_or(sysColor(SYSCLR_WINDOWTEXT));
        // A disabled button always uses the disabled text colour, even over a presentation
        // foreground.
        if (!w->enabled()) fg = sysColor(SYSCLR_MENUDISABLEDTEXT);
        // The text is clipped to the face so it never runs over the bevel.
        gfx::Painter face2 = p->clippedTo(inner);
        face2.drawMnemonicText(tx, ty + m.ascent, text, font, fg);
        if (d->focus() == hwnd) {
            // The focus rectangle surrounds the text by 2 pixels on each side and 1 above and
            // below, then is clipped to the face.
            gfx::Rect f{tx - 2, ty - 1, tx + tw + 2, ty + m.height + 1};
            face2.dottedRect(f.intersected(inner), sysColor(SYSCLR_WINDOWTEXT));
        }
    }
}

// A disabled button never fires, whatever called it; the message goes to the owner, else the
// parent, and to nobody when that is the desktop.
void click(HWND hwnd, bool byPointer) {
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    if (!w || !w->enabled()) return;
    HWND owner = w->owner ? w->owner : (w->parent ? w->parent->hwnd : 0);
    if (!owner || owner == HWND_DESKTOP) return;
    ULONG msg = WM_COMMAND;
    if (w->style & BS_SYSCOMMAND)
        msg = WM_SYSCOMMAND;
    else if (w->style & BS_HELP)
        msg = WM_HELP;
    // Posted, as PM does: the owner may destroy us while it handles the command.
    WinPostMsg(owner, msg, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, byPointer ? TRUE : FALSE));
}

// Invalidates the whole window and leaves painting to the next WM_PAINT.
void redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

}  // namespace

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    switch (msg) {
        case WM_CREATE:
            // The data must exist before any other message, since every handler reads it through
            // data().
            d->window(hwnd)->control = std::make_unique<ButtonData>();
            return 0;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            Window* w = d->window(hwnd);
            ButtonData* b = data(hwnd);
            if (!w || !b || !w->enabled()) return MRFROMSHORT(TRUE);
            // BS_NOPOINTERFOCUS lets a click work without taking the focus from another control.
            if (!(w->style & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
            b->tracking = b->inside = true;
            // The capture keeps WM_MOUSEMOVE and WM_BUTTON1UP coming here after the pointer
            // leaves, so the button can spring back and later fire or not.
            WinSetCapture(HWND_DESKTOP, hwnd);
            redraw(hwnd);
            return MRFROMSHORT(TRUE);
        }
        case WM_MOUSEMOVE: {
            Window* w = d->window(hwnd);
            ButtonData* b = data(hwnd);
            if (w && b && b->tracking) {
                // Cast to SHORT so a pointer left of or below the button gives negative
                // coordinates, which then count as outside.
                const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
                const bool in = x >= 0 && y >= 0 && x < w->cx && y < w->cy;
                if (in != b->inside) {
                    b->inside = in;
                    redraw(hwnd);
                }
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1UP: {
            ButtonData* b = data(hwnd);
            if (b && b->tracking) {
                // Whether to fire is taken before the state is cleared; a release outside the
                // button cancels the click.
                const bool fire = b->inside;
                b->tracking = b->inside = false;
                // The capture is released only if it is still ours.
                if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
                redraw(hwnd);
                // The click comes after the redraw request, so the raised look is queued before
                // the owner handles the command.
                if (fire) click(hwnd, true);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_CHAR: {
            ButtonData* b = data(hwnd);
            const USHORT fs = SHORT1FROMMP(mp1);
            const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
            const UCHAR ch = (fs & KC_CHAR) ? CHAR1FROMMP(mp2) : 0;
            const bool plain = !(fs & (KC_SHIFT | KC_CTRL | KC_ALT));
            // Space counts whether it arrives as a virtual key or as a plain character, but only
            // without Shift, Ctrl or Alt.
            if (b && plain && (vk == VK_SPACE || (!vk && ch == ' '))) {
                if (!(fs & KC_KEYUP)) {
                    // Repeated key-downs from auto-repeat change nothing once spaceDown is set.
                    if (!b->spaceDown) {
                        b->spaceDown = true;
                        redraw(hwnd);
                    }
                } else if (b->spaceDown) {
                    b->spaceDown = false;
                    redraw(hwnd);
                    click(hwnd, false);
                }
                return MRFROMSHORT(TRUE);
            }
            if (plain && (vk == VK_ENTER || vk == VK_NEWLINE)) {
                // Enter clicks at once on key-down, unlike Space, which waits for the release.
                if (!(fs & KC_KEYUP)) click(hwnd, false);
                return MRFROMSHORT(TRUE);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
        case WM_SETFOCUS:
            // When the focus leaves, a held Space is dropped, so its later key-up elsewhere cannot
            // click this button.
            if (!SHORT1FROMMP(mp2)) {
                if (ButtonData* b = data(hwnd)) b->spaceDown = false;
            }
            // The focus rectangle appears or disappears, so both gaining and losing the focus
            // repaint.
            redraw(hwnd);
            return 0;
        case BM_CLICK:
            click(hwnd, false);
            return 0;
        case BM_SETDEFAULT: {
            Window* w = d->window(hwnd);
            if (!w) return MRFROMSHORT(FALSE);
            const ULONG was = w->style;
            // mp1 nonzero sets the default style and zero clears it; the repaint happens only if
            // the bit really changed.
            if (SHORT1FROMMP(mp1))
                w->style |= BS_DEFAULT;
            else
                w->style &= ~BS_DEFAULT;
            if (w->style != was) redraw(hwnd);
            return MRFROMSHORT(TRUE);
        }
        // New text or parameters change the face, so it is repainted.
        case WM_SETWINDOWPARAMS:
            redraw(hwnd);
            return MRFROMSHORT(TRUE);
        case WM_ENABLE:
            return 0;  // the core repaints a window whose state changed
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
