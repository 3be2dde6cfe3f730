// WC_ENTRYFIELD: one line of editable text in a sunken field.  Typing
// replaces the selection; Backspace, Delete, the arrows (with Shift to
// select), Home and End edit and move; Ctrl+V and Shift+Insert (EM_PASTE)
// paste the clipboard's first line; the text never grows past its limit
// (32 characters until EM_SETTEXTLIMIT), and a key that would pass it beeps
// and reports EN_OVERFLOW.  Every change reports EN_CHANGE to the owner as
// WM_CONTROL, MPFROM2SHORT(id, EN_).
#include <algorithm>

#include "controls/classes.h"
#include "controls/control_data.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "core/presparams.h"

namespace pm {

namespace {

constexpr int kMargin = 3;

// Per-field state, owned by Window::control. anchor and cursor are byte offsets into w.text, and
// the selection runs from the smaller one to the larger one. When they are equal nothing is
// selected.
struct EntryData : ControlData {
    // The most bytes the text may hold. It is enforced on WM_CREATE, WM_SETWINDOWPARAMS,
    // EM_SETTEXTLIMIT, typing and pasting.
    size_t limit = 32;
    size_t anchor = 0, cursor = 0;
    int scroll = 0;  // pixels of text hidden at the left
    // Set by every edit and by WM_SETWINDOWPARAMS; cleared only when EM_QUERYCHANGED reads it.
    bool changed = false;
};

EntryData* data(HWND hwnd) { return controlData<EntryData>(hwnd); }

// The owner is the window's owner, or its parent when it has none. Nothing is sent when neither
// exists or when the owner is the desktop. mp2 carries this field's handle.
void notify(HWND hwnd, USHORT code) {
    Window* w = Desktop::current()->window(hwnd);
    if (!w) return;
    HWND owner = w->owner ? w->owner : (w->parent ? w->parent->hwnd : 0);
    if (owner && owner != HWND_DESKTOP) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(hwnd));
}

// upTo is clamped to the text length, so callers may pass any offset. For example, upTo 0 measures
// the empty prefix.
int textX(const Window& w, size_t upTo) {
    return presFont(&w).textWidth(std::string_view(w.text).substr(0, std::min(upTo, w.text.size())));
}

// Keeps the cursor inside the visible part of the field.
void scrollToCursor(Window& w, EntryData& e) {
    // The usable text width. It is at least 1, so a field narrower than both margins still gets a
    // positive room.
    const int room = std::max(1, static_cast<int>(w.cx) - 2 * kMargin);
    const int x = textX(w, e.cursor);
    // The cursor lies past the right edge, so the text scrolls until the cursor sits at that edge.
    // For example, with room 100, cursor x 130 and scroll 0, scroll becomes 30.
    if (x - e.scroll > room) e.scroll = x - room;
    // The cursor lies left of the visible part, so the view scrolls back until the cursor is at
    // the left edge.
    if (x < e.scroll) e.scroll = x;
    e.scroll = std::max(0, e.scroll);
}

void paint(HWND hwnd) {
    PaintScope scope(hwnd);
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    gfx::Painter* p = scope.painter();
    EntryData* e = data(hwnd);
    if (p && w && e) {
        const gfx::Rect all{0, 0, static_cast<int>(w->cx), static_cast<int>(w->cy)};
        p->fillRect(all, presColor(w, PP_BACKGROUNDCOLOR).value_or(sysColor(SYSCLR_WINDOW)));
        p->bevel(all, sysColor(SYSCLR_BUTTONDARK), sysColor(SYSCLR_BUTTONLIGHT), 1);
        // Text and highlight are clipped two pixels inside the edge, so scrolled text never paints
        // over the bevel.
        const gfx::Rect inner = all.inflated(-2);
        gfx::Painter clipped = p->clippedTo(inner);
        const gfx::Font& font = presFont(w);
        // The font's line is centred vertically in the field.
        const int top = (static_cast<int>(w->cy) - font.metrics().height) / 2;
        // The pixel x of the text's first character after scrolling. It can be negative.
        const int x0 = kMargin - e->scroll;
        const size_t s0 = std::min(e->anchor, e->cursor), s1 = std::max(e->anchor, e->cursor);
        // The selection highlight and the cursor are drawn only while this field has the focus.
        const bool focused = d->focus() == hwnd;
        if (focused && s1 > s0)
            clipped.fillRect({x0 + textX(*w, s0), top, x0 + textX(*w, s1), top + font.metrics().height},
                             sysColor(SYSCLR_HILITEBACKGROUND));
        gfx::Color fg = presColor(w, PP_FOREGROUNDCOLOR).value_or(sysColor(SYSCLR_WINDOWTEXT));
        if (!w->enabled()) fg = sysColor(SYSCLR_MENUDISABLEDTEXT);
        int x = x0;
        // Characters are drawn one at a time so that those inside the selection take the highlight
        // colour. x advances by what drawText returns.
        for (size_t i = 0; i < w->text.size(); ++i) {
            const bool sel = focused && i >= s0 && i < s1;
            const std::string_view ch(&w->text[i], 1);
            x += clipped.drawText(x, top + font.metrics().ascent, ch, font, sel ? sysColor(SYSCLR_HILITEFOREGROUND) : fg);
        }
        // The cursor is a vertical line at the left edge of the character after it.
        if (focused) clipped.vline(x0 + textX(*w, e->cursor), top, top + font.metrics().height, fg);
    }
}

// The common tail of every text edit. It must run after text, anchor and cursor are final, because
// scrollToCursor measures up to the cursor.
void changed(HWND hwnd, Window& w, EntryData& e) {
    e.changed = true;
    scrollToCursor(w, e);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    notify(hwnd, EN_CHANGE);
}

// The target is clamped to the text length, so Right at the end stays put. With extend the anchor
// stays and the selection grows. No EN_CHANGE is sent, since the text is unchanged.
void moveCursor(HWND hwnd, Window& w, EntryData& e, size_t to, bool extend) {
    e.cursor = std::min(to, w.text.size());
    if (!extend) e.anchor = e.cursor;
    scrollToCursor(w, e);
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Returns false when nothing is selected, so Backspace and Delete fall back to removing a single
// character.
bool eraseSelection(Window& w, EntryData& e) {
    const size_t s0 = std::min(e.anchor, e.cursor), s1 = std::max(e.anchor, e.cursor);
    if (s1 == s0) return false;
    w.text.erase(s0, s1 - s0);
    e.anchor = e.cursor = s0;
    return true;
}

// The clipboard's text up to its first line break, without control
// characters, in place of the selection; what passes the limit beeps.
void paste(HWND hwnd, Window& w, EntryData& e) {
    // A read-only field ignores pastes. So does a clipboard that cannot be opened.
    if ((w.style & ES_READONLY) || !WinOpenClipbrd(1)) return;
    const auto* data = reinterpret_cast<const char*>(WinQueryClipbrdData(1, CF_TEXT));
    std::string text;
    // The loop copes with a null data pointer. It stops at the first CR or LF and skips bytes
    // below the space character.
    for (const char* p = data; p && *p && *p != '\r' && *p != '\n'; ++p)
        if (static_cast<unsigned char>(*p) >= ' ') text += *p;
    // The clipboard is closed before any editing.
    WinCloseClipbrd(1);
    // An empty clipboard line leaves the selection in place.
    if (text.empty()) return;
    eraseSelection(w, e);
    // The room is measured after the selection is gone. For example, with limit 32, 30 bytes left
    // and 5 pasted, room is 2. Two bytes are inserted, with a beep and EN_OVERFLOW.
    const size_t room = e.limit > w.text.size() ? e.limit - w.text.size() : 0;
    if (text.size() > room) {
        text.resize(room);
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        notify(hwnd, EN_OVERFLOW);
    }
    w.text.insert(e.cursor, text);
    // The cursor lands after the inserted text, with nothing selected.
    e.anchor = e.cursor += text.size();
    changed(hwnd, w, e);
}

MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    Window* w = Desktop::current()->window(hwnd);
    EntryData* e = data(hwnd);
    // Key releases are left unhandled.
    if (fs & KC_KEYUP) return MRFROMSHORT(FALSE);
    const bool readOnly = (w->style & ES_READONLY) != 0;
    const bool shift = (fs & KC_SHIFT) != 0;
    if (fs & KC_VIRTUALKEY) {
        switch (SHORT2FROMMP(mp2)) {
            // Left at offset 0 stays at 0. Shift moves only the cursor and keeps the anchor.
            case VK_LEFT: moveCursor(hwnd, *w, *e, e->cursor ? e->cursor - 1 : 0, shift); return MRFROMSHORT(TRUE);
            case VK_RIGHT: moveCursor(hwnd, *w, *e, e->cursor + 1, shift); return MRFROMSHORT(TRUE);
            case VK_HOME: moveCursor(hwnd, *w, *e, 0, shift); return MRFROMSHORT(TRUE);
            case VK_END: moveCursor(hwnd, *w, *e, w->text.size(), shift); return MRFROMSHORT(TRUE);
            // Backspace removes the selection if there is one, otherwise the byte before the
            // cursor. At offset 0 it does nothing but still counts as handled.
            case VK_BACKSPACE:
                if (readOnly) return MRFROMSHORT(TRUE);
                if (!eraseSelection(*w, *e)) {
                    if (e->cursor == 0) return MRFROMSHORT(TRUE);
                    w->text.erase(--e->cursor, 1);
                    e->anchor = e->cursor;
                }
                changed(hwnd, *w, *e);
                return MRFROMSHORT(TRUE);
            case VK_INSERT:
                // Only Shift+Insert with no Ctrl or Alt pastes. Other Insert combinations fall
                // through to the character handling below.
                if ((fs & (KC_SHIFT | KC_CTRL | KC_ALT)) != KC_SHIFT) break;
                paste(hwnd, *w, *e);
                return MRFROMSHORT(TRUE);
            case VK_DELETE:
                if (readOnly) return MRFROMSHORT(TRUE);
                if (!eraseSelection(*w, *e)) {
                    // Delete at the end of the text does nothing but is still handled.
                    if (e->cursor >= w->text.size()) return MRFROMSHORT(TRUE);
                    w->text.erase(e->cursor, 1);
                }
                changed(hwnd, *w, *e);
                return MRFROMSHORT(TRUE);
            default:
                break;
        }
    }
    // The character code's low byte. It is tested only when KC_CHAR is set.
    const auto ch = static_cast<unsigned char>(SHORT1FROMMP(mp2));
    // Ctrl without Alt plus V in either case pastes. Shift is allowed.
    if ((fs & KC_CHAR) && (fs & (KC_CTRL | KC_ALT)) == KC_CTRL && (ch == 'v' || ch == 'V' || ch == 0x16)) {
        paste(hwnd, *w, *e);
        return MRFROMSHORT(TRUE);
    }
    // Only plain printable characters are typed, never with Ctrl or Alt.
    if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) && ch >= ' ' && !readOnly) {
        const size_t selected = std::max(e->anchor, e->cursor) - std::min(e->anchor, e->cursor);
        // The limit counts the text left after the typed character replaces the selection. With
        // limit 32, 32 bytes and 3 selected, 29 < 32, so the key types. With nothing selected, it
        // beeps and reports EN_OVERFLOW.
        if (w->text.size() - selected >= e->limit) {
            WinAlarm(HWND_DESKTOP, WA_WARNING);
            notify(hwnd, EN_OVERFLOW);
            return MRFROMSHORT(TRUE);
        }
        eraseSelection(*w, *e);
        w->text.insert(e->cursor, 1, static_cast<char>(ch));
        e->anchor = ++e->cursor;
        changed(hwnd, *w, *e);
        return MRFROMSHORT(TRUE);
    }
    // Keys the field does not use go to the default procedure.
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

}  // namespace

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    switch (msg) {
        case WM_CREATE: {
            auto e = std::make_unique<EntryData>();
            // The initial text is cut to the default limit of 32, and the cursor starts at its
            // end.
            if (w->text.size() > e->limit) w->text.resize(e->limit);
            e->anchor = e->cursor = w->text.size();
            w->control = std::move(e);
            return 0;
        }
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_ERASEBACKGROUND:
            // paint fills the whole field itself.
            return MRFROMSHORT(FALSE);
        case WM_SETWINDOWPARAMS: {
            // The core has stored the new text already.
            EntryData* e = data(hwnd);
            // The new text is cut to the limit, the selection is dropped with the cursor at the
            // end, and the change is reported like an edit.
            if (w->text.size() > e->limit) w->text.resize(e->limit);
            e->anchor = e->cursor = w->text.size();
            changed(hwnd, *w, *e);
            return MRFROMSHORT(TRUE);
        }
        case WM_SETFOCUS:
            // Repainting is needed because the selection and cursor are drawn only while focused.
            WinInvalidateRect(hwnd, nullptr, FALSE);
            // The low short of mp2 is nonzero when the field gains the focus.
            notify(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        case WM_BUTTON1DOWN: {
            WinSetFocus(HWND_DESKTOP, hwnd);
            EntryData* e = data(hwnd);
            // Converts the click from window pixels to a pixel position in the text by removing
            // the margin and adding the scroll.
            const int x = static_cast<SHORT>(SHORT1FROMMP(mp1)) - kMargin + e->scroll;
            size_t at = 0;
            while (at < w->text.size() && textX(*w, at + 1) - presFont(w).charWidth(static_cast<uint8_t>(w->text[at])) / 2 <= x) ++at;
            moveCursor(hwnd, *w, *e, at, false);
            return MRFROMSHORT(TRUE);
        }
        case WM_CHAR:
            return key(hwnd, mp1, mp2);
        case EM_SETTEXTLIMIT: {
            EntryData* e = data(hwnd);
            // The limit comes from mp1's low short. If the text is too long it is cut, and the
            // cursor is pulled in with its selection dropped. A text that fits is left alone.
            e->limit = SHORT1FROMMP(mp1);
            if (w->text.size() > e->limit) {
                w->text.resize(e->limit);
                moveCursor(hwnd, *w, *e, std::min(e->cursor, e->limit), false);
            }
            return MRFROMSHORT(TRUE);
        }
        case EM_PASTE:
            paste(hwnd, *w, *data(hwnd));
            return MRFROMSHORT(TRUE);
        case EM_QUERYCHANGED: {
            EntryData* e = data(hwnd);
            // Reading the flag also resets it, so each change is reported once.
            const bool was = e->changed;
            e->changed = false;
            return MRFROMSHORT(was);
        }
        case EM_QUERYSEL: {
            EntryData* e = data(hwnd);
            // The anchor goes in the low short and the cursor in the high short.
            return MRFROM2SHORT(e->anchor, e->cursor);
        }
        case EM_SETSEL: {
            EntryData* e = data(hwnd);
            // The anchor comes from mp1's low short and the cursor from its high short, both
            // clamped to the text. For example, (2, 5) selects bytes 2 to 4.
            e->anchor = std::min<size_t>(SHORT1FROMMP(mp1), w->text.size());
            moveCursor(hwnd, *w, *e, SHORT2FROMMP(mp1), true);
            return MRFROMSHORT(TRUE);
        }
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
