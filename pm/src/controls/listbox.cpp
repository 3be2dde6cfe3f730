// WC_LISTBOX: a single-selection list of text items, each with a handle the
// program may attach, inside a one-pixel border with its own vertical scroll
// bar.  Selection by mouse and keys (arrows, PgUp/PgDn, Home/End, the first
// letter or digit of an item); Enter and a double-click report LN_ENTER.
// Tabs in an item's text align what follows at the next tab stop.
// Notifications go to the owner as WM_CONTROL, MPFROM2SHORT(id, LN_).
#include <algorithm>
#include <cctype>
#include <cstring>

#include "controls/classes.h"
#include "controls/control_data.h"
#include "controls/private_messages.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "core/presparams.h"

namespace pm {

namespace {

// Window id of the vertical scroll bar that layout creates as a child of the list and owned by it.
constexpr USHORT kScrollBarId = 0x7FF0;

// One entry: the text drawn for it and the ULONG a program sets with LM_SETITEMHANDLE, which is 0
// for a new item.
struct Item {
    std::string text;
    ULONG handle = 0;
};

// Per-window state made on WM_CREATE. selected is -1 for no selection, otherwise an index into
// items; top is the first visible row, which setTop keeps between 0 and count minus visible rows;
// scroll stays 0 until the first layout.
struct ListData : ControlData {
    std::vector<Item> items;
    int selected = -1;
    int top = 0;
    HWND scroll = 0;
};

ListData* data(HWND hwnd) { return controlData<ListData>(hwnd); }

// A row is the font height plus two pixels, one above and one below the text, so the baseline sits
// at row top + 1 + ascent.
int itemHeight(const Window& w) { return presFont(&w).metrics().height + 2; }

// Scroll bar width is four size-border widths plus four pixels; items are drawn only in the width
// to its left.
int scrollWidth() { return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER) * 4 + 4; }

// Rows that fit between the one-pixel top and bottom borders, at least 1 so paging still moves;
// e.g. cy 102 and row height 20 give 100 / 20 = 5.
int visibleRows(const Window& w) { return std::max(1, static_cast<int>(w.cy - 2) / itemHeight(w)); }

int count(const ListData& l) { return static_cast<int>(l.items.size()); }

// The owner gets the notification, or the parent when there is no owner; nothing is sent if
// neither exists or the target is the desktop.
void notify(HWND hwnd, USHORT code) {
    Window* w = Desktop::current()->window(hwnd);
    if (!w) return;
    HWND owner = w->owner ? w->owner : (w->parent ? w->parent->hwnd : 0);
    if (owner && owner != HWND_DESKTOP) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(hwnd));
}

// Scroll range is 0..count-rows and the thumb shows rows out of max(rows, count); e.g. 12 items in
// 5 rows give range 0..7 and thumb 5 of 12, while 3 items give range 0..0 and thumb 5 of 5.
void updateScrollBar(HWND hwnd) {
    Window* w = Desktop::current()->window(hwnd);
    ListData* l = data(hwnd);
    if (!w || !l || !l->scroll) return;
    const int rows = visibleRows(*w);
    const int last = std::max(0, count(*l) - rows);
    WinSendMsg(l->scroll, SBM_SETSCROLLBAR, MPFROMSHORT(l->top), MPFROM2SHORT(0, last));
    WinSendMsg(l->scroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(rows, std::max(rows, count(*l))), 0);
}

// Clamps the request so the last page is never partly empty: 12 items in 5 rows allow 0..7, so 10
// becomes 7. An unchanged top returns without repaint or LN_SCROLL.
void setTop(HWND hwnd, int top) {
    Window* w = Desktop::current()->window(hwnd);
    ListData* l = data(hwnd);
    if (!w || !l) return;
    top = std::clamp(top, 0, std::max(0, count(*l) - visibleRows(*w)));
    if (top == l->top) return;
    l->top = top;
    updateScrollBar(hwnd);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    notify(hwnd, LN_SCROLL);
}

// Clamps index to -1..count-1, where -1 clears, and scrolls it into view first. LN_SELECT goes out
// only when report is set and the selection really changed, though scrolling may still send
// LN_SCROLL.
void select(HWND hwnd, int index, bool report) {
    Window* w = Desktop::current()->window(hwnd);
    ListData* l = data(hwnd);
    if (!w || !l) return;
    index = count(*l) == 0 ? -1 : std::clamp(index, -1, count(*l) - 1);
    if (index >= 0) {
        // An item above the view becomes the top row; one below it becomes the bottom row, e.g.
        // index 9 with 5 visible rows sets top to 5.
        if (index < l->top) setTop(hwnd, index);
        else if (index >= l->top + visibleRows(*w)) setTop(hwnd, index - visibleRows(*w) + 1);
    }
    if (index == l->selected) return;
    l->selected = index;
    WinInvalidateRect(hwnd, nullptr, FALSE);
    if (report) notify(hwnd, LN_SELECT);
}

// Left margin of item text in pixels; tab stops and PLM_QUERYTABCOLUMN are measured from it.
constexpr int kTextLeft = 4;
// At least one pixel, so the stop divisions in drawItemText and PLM_QUERYTABCOLUMN never divide by
// zero.
int tabStop(const gfx::Font& font) { return std::max(1, 3 * font.metrics().avgCharWidth); }

// Tabs move on to the next stop, every three average character widths, so
// that indented items line up whatever the widths of their characters.
void drawItemText(gfx::Painter& p, const std::string& text, int baseline, const gfx::Font& font, gfx::Color c) {
    const int stop = tabStop(font);
    int x = kTextLeft;
    size_t from = 0;
    for (;;) {
        const size_t tab = text.find('\t', from);
        // With no tab left, tab is npos and substr takes the rest of the text.
        x += p.drawText(x, baseline, std::string_view(text).substr(from, tab - from), font, c);
        if (tab == std::string::npos) return;
        // Jumps to the first stop strictly after x: stop 18 and x = 4 + 20 give (20 / 18 + 1) * 18
        // = 36, so x becomes 40; text ending exactly on a stop still moves a whole stop.
        x = kTextLeft + ((x - kTextLeft) / stop + 1) * stop;
        from = tab + 1;
    }
}

// Fills the area left of the scroll bar, draws the one-pixel border, then lays rows downward from
// y 1 through a painter clipped inside the border so a partial last row cannot cover it. The
// selected row gets highlight colours, and a dotted frame only while the list holds the focus.
void paint(HWND hwnd) {
    PaintScope scope(hwnd);
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    gfx::Painter* p = scope.painter();
    ListData* l = data(hwnd);
    if (p && w && l) {
        const int width = static_cast<int>(w->cx) - (l->scroll ? scrollWidth() : 0);
        const gfx::Rect all{0, 0, width, static_cast<int>(w->cy)};
        p->fillRect(all, presColor(w, PP_BACKGROUNDCOLOR).value_or(sysColor(SYSCLR_WINDOW)));
        p->drawRect(all, sysColor(SYSCLR_BUTTONDARK));
        const gfx::Font& font = presFont(w);
        const int h = itemHeight(*w);
        const gfx::Rect inner = all.inflated(-1);
        gfx::Painter clipped = p->clippedTo(inner);
        const gfx::Color fg = presColor(w, PP_FOREGROUNDCOLOR).value_or(sysColor(SYSCLR_WINDOWTEXT));
        for (int i = l->top, y = 1; i < count(*l) && y < inner.y1; ++i, y += h) {
            const gfx::Rect row{1, y, width - 1, y + h};
            const bool sel = i == l->selected;
            if (sel) clipped.fillRect(row, sysColor(SYSCLR_HILITEBACKGROUND));
            drawItemText(clipped, l->items[i].text, y + 1 + font.metrics().ascent, font,
                         sel ? sysColor(SYSCLR_HILITEFOREGROUND) : fg);
            if (sel && d->focus() == hwnd) clipped.dottedRect(row, sysColor(SYSCLR_HILITEFOREGROUND));
        }
    }
}

// Runs on every WM_SIZE: makes the scroll bar once, pins it to the right edge at full height, then
// re-clamps top because a taller list shows more rows, and refreshes the scroll range.
void layout(HWND hwnd) {
    Window* w = Desktop::current()->window(hwnd);
    ListData* l = data(hwnd);
    if (!w || !l) return;
    if (!l->scroll)
        l->scroll = WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP,
                                    kScrollBarId, nullptr, nullptr);
    if (l->scroll) WinSetWindowPos(l->scroll, 0, w->cx - scrollWidth(), 0, scrollWidth(), w->cy, SWP_MOVE | SWP_SIZE);
    setTop(hwnd, l->top);
    updateScrollBar(hwnd);
}

// Only key-down is handled. Arrow and paging keys lean on select's clamping: VK_DOWN or
// VK_PAGEDOWN past the end stops at the last item, VK_DOWN with no selection picks item 0, and
// VK_END on an empty list clears.
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return MRFROMSHORT(FALSE);
    Window* w = Desktop::current()->window(hwnd);
    ListData* l = data(hwnd);
    const int page = visibleRows(*w);
    const int cur = l->selected;
    if (fs & KC_VIRTUALKEY) {
        switch (SHORT2FROMMP(mp2)) {
            case VK_UP: select(hwnd, cur < 0 ? 0 : cur - 1, true); return MRFROMSHORT(TRUE);
            case VK_DOWN: select(hwnd, cur + 1, true); return MRFROMSHORT(TRUE);
            case VK_PAGEUP: select(hwnd, std::max(0, cur - page), true); return MRFROMSHORT(TRUE);
            case VK_PAGEDOWN: select(hwnd, cur + page, true); return MRFROMSHORT(TRUE);
            case VK_HOME: select(hwnd, 0, true); return MRFROMSHORT(TRUE);
            case VK_END: select(hwnd, count(*l) - 1, true); return MRFROMSHORT(TRUE);
            // LN_ENTER goes out only with a selection; without one the key is reported
            // unprocessed.
            case VK_ENTER:
            case VK_NEWLINE:
                if (l->selected >= 0) notify(hwnd, LN_ENTER);
                return MRFROMSHORT(l->selected >= 0);
            default: break;
        }
    }
    // Ctrl and Alt combinations, and characters that match no item, fall through to
    // WinDefWindowProc.
    if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT))) {
        const auto want = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(SHORT1FROMMP(mp2))));
        // A letter or digit selects the next item whose first letter or digit it is.
        if (std::isalnum(want)) {
            // Search starts after the current item and wraps, so repeating a letter cycles through
            // its matches; leading non-alphanumerics in an item are skipped. E.g. 4 items with 2
            // selected try 3, 0, 1, 2; with none selected the search starts at 0.
            for (int k = 1; k <= count(*l); ++k) {
                const int i = (std::max(cur, -1) + k) % count(*l);
                const std::string& t = l->items[i].text;
                auto first = std::find_if(t.begin(), t.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
                if (first != t.end() && std::toupper(static_cast<unsigned char>(*first)) == want) {
                    select(hwnd, i, true);
                    return MRFROMSHORT(TRUE);
                }
            }
        }
    }
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// Turns the mouse y, counted up from the bottom, into a distance down from the top edge and then
// an index; the top border and space below the last item give -1. E.g. cy 102, row 20, mouse y 60:
// y = 41, row (41 - 1) / 20 = 2.
int rowAt(HWND hwnd, MPARAM mp1) {
    Window* w = Desktop::current()->window(hwnd);
    ListData* l = data(hwnd);
    const int y = static_cast<int>(w->cy - 1 - static_cast<SHORT>(SHORT2FROMMP(mp1)));
    const int i = l->top + (y - 1) / itemHeight(*w);
    return (y >= 1 && i < count(*l)) ? i : -1;
}

}  // namespace

// Every message after WM_CREATE relies on the ListData created there.
MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    switch (msg) {
        case WM_CREATE:
            // The list starts empty with nothing selected; the scroll bar appears at the first
            // WM_SIZE.
            w->control = std::make_unique<ListData>();
            return 0;
        case WM_SIZE:
            layout(hwnd);
            return 0;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        // WM_PAINT fills the whole background, so erasing is declined.
        case WM_ERASEBACKGROUND:
            return MRFROMSHORT(FALSE);
        // Repaints so the dotted focus frame appears or goes, then reports the focus change chosen
        // by mp2's flag.
        case WM_SETFOCUS:
            WinInvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            // A click takes the focus even below the last item, where nothing is selected; a
            // double-click on an item selects it and then reports LN_ENTER.
            WinSetFocus(HWND_DESKTOP, hwnd);
            const int i = rowAt(hwnd, mp1);
            if (i >= 0) select(hwnd, i, true);
            if (msg == WM_BUTTON1DBLCLK && i >= 0) notify(hwnd, LN_ENTER);
            return MRFROMSHORT(TRUE);
        }
        case WM_CHAR:
            return key(hwnd, mp1, mp2);
        case PLM_QUERYTABCOLUMN: {
            // Gives the tab column under x, counting from 0 at kTextLeft, or -1 in the margin;
            // e.g. x 40 with stop 18 gives (40 - 4) / 18 = 2.
            const int x = static_cast<SHORT>(SHORT1FROMMP(mp1));
            return MRFROMSHORT(x < kTextLeft ? -1 : (x - kTextLeft) / tabStop(presFont(w)));
        }
        case WM_VSCROLL: {
            ListData* l = data(hwnd);
            const int page = visibleRows(*w);
            // Each request only moves top, and setTop stops steps past either end; track and
            // position take the slider value from mp2.
            switch (SHORT2FROMMP(mp2)) {
                case SB_LINEUP: setTop(hwnd, l->top - 1); break;
                case SB_LINEDOWN: setTop(hwnd, l->top + 1); break;
                case SB_PAGEUP: setTop(hwnd, l->top - page); break;
                case SB_PAGEDOWN: setTop(hwnd, l->top + page); break;
                case SB_SLIDERTRACK:
                case SB_SLIDERPOSITION: setTop(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp2))); break;
                default: break;
            }
            return 0;
        }
        case LM_QUERYITEMCOUNT:
            return MRFROMSHORT(count(*data(hwnd)));
        case LM_INSERTITEM: {
            ListData* l = data(hwnd);
            // Indexes travel as SHORTs, so the list holds at most 0x7FFF items.
            if (count(*l) >= 0x7FFF) return MRFROMSHORT(LIT_ERROR);
            Item it;
            if (mp2) it.text = static_cast<const char*>(PVOIDFROMMP(mp2));
            const auto where = static_cast<SHORT>(SHORT1FROMMP(mp1));
            int at = count(*l);
            // Sorted insertion goes after items equal ignoring case, so equal texts keep their
            // arrival order; any other position outside 0..count-1 appends.
            if (where == LIT_SORTASCENDING) {
                at = static_cast<int>(std::upper_bound(l->items.begin(), l->items.end(), it.text,
                                                       [](const std::string& t, const Item& i) {
                                                           return strcasecmp(t.c_str(), i.text.c_str()) < 0;
                                                       }) - l->items.begin());
            } else if (where >= 0 && where < count(*l)) {
                at = where;
            }
            l->items.insert(l->items.begin() + at, std::move(it));
            // Shifts the selection so the same item stays selected, without LN_SELECT.
            if (l->selected >= at) ++l->selected;
            updateScrollBar(hwnd);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(at);
        }
        case LM_DELETEITEM: {
            ListData* l = data(hwnd);
            const auto i = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (i < 0 || i >= count(*l)) return MRFROMSHORT(LIT_ERROR);
            l->items.erase(l->items.begin() + i);
            // Deleting the selected item clears the selection with no LN_SELECT; later items'
            // indexes drop by one.
            if (l->selected == i) l->selected = -1;
            else if (l->selected > i) --l->selected;
            // Re-clamps top, since a shorter list may leave the last page partly empty; the result
            // is the remaining item count.
            setTop(hwnd, l->top);
            updateScrollBar(hwnd);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(count(*l));
        }
        case LM_DELETEALL: {
            ListData* l = data(hwnd);
            // Resets everything with no notifications, zeroing top directly.
            l->items.clear();
            l->selected = -1;
            l->top = 0;
            updateScrollBar(hwnd);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        }
        case LM_SELECTITEM: {
            ListData* l = data(hwnd);
            const auto i = static_cast<SHORT>(SHORT1FROMMP(mp1));
            // mp2 nonzero selects the item. Deselecting clears only when the item is the selected
            // one or LIT_NONE; another item still returns TRUE and leaves the selection as it is.
            if (i < LIT_NONE || i >= count(*l)) return MRFROMSHORT(FALSE);
            if (!SHORT1FROMMP(mp2)) {
                if (i == l->selected || i == LIT_NONE) select(hwnd, -1, true);
                return MRFROMSHORT(TRUE);
            }
            select(hwnd, i, true);
            return MRFROMSHORT(TRUE);
        }
        case LM_QUERYSELECTION:
            return MRFROMSHORT(data(hwnd)->selected);
        case LM_SETTOPINDEX:
            setTop(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)));
            return MRFROMSHORT(TRUE);
        case LM_QUERYTOPINDEX:
            // With no items, top is reported as LIT_NONE rather than 0.
            return MRFROMSHORT(count(*data(hwnd)) ? data(hwnd)->top : LIT_NONE);
        case LM_SETITEMTEXT:
        case LM_SETITEMHANDLE:
        case LM_QUERYITEMHANDLE:
        case LM_QUERYITEMTEXTLENGTH:
        case LM_QUERYITEMTEXT: {
            ListData* l = data(hwnd);
            const auto i = static_cast<SHORT>(SHORT1FROMMP(mp1));
            // For an out-of-range index the handle and text queries return 0, the others
            // LIT_ERROR.
            if (i < 0 || i >= count(*l)) return msg == LM_QUERYITEMHANDLE || msg == LM_QUERYITEMTEXT ? 0 : MRFROMSHORT(LIT_ERROR);
            Item& it = l->items[i];
            if (msg == LM_SETITEMTEXT) {
                // A null text pointer empties the item.
                it.text = mp2 ? static_cast<const char*>(PVOIDFROMMP(mp2)) : "";
                WinInvalidateRect(hwnd, nullptr, FALSE);
                return MRFROMSHORT(TRUE);
            }
            if (msg == LM_SETITEMHANDLE) {
                it.handle = LONGFROMMP(mp2);
                return MRFROMSHORT(TRUE);
            }
            if (msg == LM_QUERYITEMHANDLE) return MRFROMLONG(it.handle);
            if (msg == LM_QUERYITEMTEXTLENGTH) return MRFROMSHORT(it.text.size());
            // mp1's high word is the buffer size including the terminator; e.g. cch 5 copies at
            // most 4 characters plus 0 and returns the count copied.
            const int cch = SHORT2FROMMP(mp1);
            auto* buf = static_cast<char*>(PVOIDFROMMP(mp2));
            if (!buf || cch <= 0) return 0;
            const size_t n = std::min<size_t>(it.text.size(), static_cast<size_t>(cch - 1));
            std::memcpy(buf, it.text.data(), n);
            buf[n] = 0;
            return MRFROMSHORT(n);
        }
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
