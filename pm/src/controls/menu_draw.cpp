// Layout and painting of menus.
#include <algorithm>
#include <cctype>

#include "controls/menu.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "core/presparams.h"
#include "gfx/font.h"
#include "res/mnemonic.h"

namespace pm {

namespace {
// Horizontal padding on each side of a bar item's text, and also the whole width of a separator on
// the bar.
constexpr int kBarPadX = 8;
// Width of a pull-down's frame on each edge. Items start this far in from the top and sides.
constexpr int kPullBorder = 2;
// Left column of a pull-down, holding the check mark. Text and bitmaps start after it.
constexpr int kCheckColumn = 14;
// Right column of a pull-down, holding the cascade arrow. Key names end where it begins.
constexpr int kArrowColumn = 14;
// Space between the widest label and the key-name column, added only when some item has a key
// name.
constexpr int kAccelGap = 24;
constexpr int kSeparatorHeight = 6;

// Text before the first tab, or the whole text when there is no tab, since `substr` with npos runs
// to the end.
std::string_view labelPart(const std::string& t) {
    auto tab = t.find('\t');
    return std::string_view(t).substr(0, tab);
}
// The key name after the tab; trailing blanks would only push it off the
// right edge of its column, so they are not drawn.
std::string_view accelPart(const std::string& t) {
    auto tab = t.find('\t');
    if (tab == std::string::npos) return {};
    std::string_view a = std::string_view(t).substr(tab + 1);
    while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
    return a;
}
// All menus measure and draw with the system font.
const gfx::Font& menuFont() { return gfx::FontCache::instance().systemFont(); }
}  // namespace

// A bitmap or separator item has no mnemonic unless it also has MIS_TEXT. Upper-casing makes
// comparison with a typed character case-insensitive.
char mnemonicOf(const MenuItemData& item) {
    if (!(item.style & MIS_TEXT) && item.style & (MIS_BITMAP | MIS_SEPARATOR)) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(res::mnemonicOf(labelPart(item.text)))));
}

// Flows items left to right and starts a new row when an item would pass `width` or carries a
// break style. Example: at width 100, items of widths 40, 40 and 30 go to x 0 and 40 in row 0, and
// the third starts row 1 because 80+30 > 100. Text items are stretched to their row's height.
// Bitmaps and the system glyph keep their own height.
void layoutActionBar(MenuData& m, int width) {
    const gfx::Font& font = menuFont();
    // Text rows get 6 pixels more than the font height.
    const int textH = font.metrics().height + 6;
    int x = 0, y = 0, rowH = 0;
    size_t rowStart = 0;
    auto finishRow = [&](size_t end) {
        for (size_t j = rowStart; j < end; ++j)
            if (!m.items[j].bitmap && !m.items[j].systemGlyph) m.items[j].rect.y1 = m.items[j].rect.y0 + rowH;
    };
    for (size_t i = 0; i < m.items.size(); ++i) {
        MenuItemData& it = m.items[i];
        int w, h;
        if (it.systemGlyph) {
            w = width;
            h = width;
        } else if (it.bitmap) {
            w = it.bitmap->width;
            h = it.bitmap->height;
        } else if (it.style & MIS_SEPARATOR) {
            w = kBarPadX;
            h = textH;
        } else {
            w = gfx::mnemonicTextWidth(labelPart(it.text), font) + 2 * kBarPadX;
            h = textH;
        }
        // A break on the first item is ignored, since it would only produce an empty row.
        const bool forcedBreak = i > 0 && (it.style & (MIS_BREAK | MIS_BREAKSEPARATOR));
        // `x > 0` keeps an item wider than the bar at the start of the current row instead of
        // leaving an empty row before it.
        if (forcedBreak || (x > 0 && x + w > width)) {
            finishRow(i);
            // MIS_BREAKSEPARATOR leaves 2 pixels between rows, where paintBar draws its two lines.
            y += rowH + ((it.style & MIS_BREAKSEPARATOR) ? 2 : 0);
            x = 0;
            rowH = 0;
            rowStart = i;
        }
        it.rect = {x, y, x + w, y + h};
        x += w;
        rowH = std::max(rowH, h);
    }
    finishRow(m.items.size());
    m.layoutWidth = width;
    // An empty bar has height 0.
    m.layoutHeight = m.items.empty() ? 0 : y + rowH;
}

// Width = 2 borders + check column + widest label + (gap + widest key name, if any) + arrow
// column. Example: labels up to 60 and key names up to 40 give 4+14+60+24+40+14 = 156. Rows stack
// from y 2: separators 6, bitmaps their height + 4, text rows the font height + 4. The returned
// rectangle is the window size the menu needs.
gfx::Rect layoutPulldown(MenuData& m) {
    const gfx::Font& font = menuFont();
    const int itemH = font.metrics().height + 4;
    int labelW = 0, accelW = 0;
    for (const auto& it : m.items) {
        // Separators add nothing to the width. Bitmap items count only their image width and have
        // no key name.
        if (it.style & MIS_SEPARATOR) continue;
        if (it.bitmap) {
            labelW = std::max(labelW, it.bitmap->width);
            continue;
        }
        labelW = std::max(labelW, gfx::mnemonicTextWidth(labelPart(it.text), font));
        accelW = std::max(accelW, font.textWidth(accelPart(it.text)));
    }
    const int width = 2 * kPullBorder + kCheckColumn + labelW + (accelW ? kAccelGap + accelW : 0) + kArrowColumn;
    int y = kPullBorder;
    for (auto& it : m.items) {
        int h = (it.style & MIS_SEPARATOR) ? kSeparatorHeight : it.bitmap ? it.bitmap->height + 4 : itemH;
        it.rect = {kPullBorder, y, width - kPullBorder, y + h};
        y += h;
    }
    m.layoutWidth = width;
    m.layoutHeight = y + kPullBorder;
    return {0, 0, width, m.layoutHeight};
}

namespace {

// The face is drawn with its bevel reversed while down. A horizontal bar is inset a quarter of the
// width on each side and is 4 pixels tall around the middle. Example: for a 20×20 glyph at the
// origin, the bar spans x 5..15 and y 8..12. The bar moves one pixel down-right when down, with
// its shadow one more pixel beyond it.
void drawSystemGlyph(gfx::Painter& p, const gfx::Rect& r, bool down) {
    p.fillRect(r, sysColor(SYSCLR_BUTTONMIDDLE));
    p.drawRect(r, sysColor(SYSCLR_WINDOWFRAME));
    gfx::Rect in = r.inflated(-1);
    p.bevel(in, sysColor(down ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT),
            sysColor(down ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK), 2);
    const int w = r.width(), h = r.height();
    gfx::Rect bar{r.x0 + w / 4, r.y0 + h / 2 - 2, r.x1 - w / 4, r.y0 + h / 2 + 2};
    if (down) bar = bar.translated(1, 1);
    p.fillRect(bar.translated(1, 1), sysColor(SYSCLR_BUTTONDARK));
    p.fillRect(bar, sysColor(SYSCLR_BUTTONLIGHT));
    p.drawRect(bar, sysColor(SYSCLR_WINDOWFRAME));
}

// A pressed bitmap is drawn one pixel down and right, with dark lines on its top and left edges.
// This is why menuInvalidateItem repaints one pixel beyond the item. A selected bitmap that is not
// pressed gets a dotted rectangle 3 pixels inside it. Separators on the bar draw nothing but their
// gap.
void paintBar(gfx::Painter& p, const Window& w, const MenuData& m) {
    const gfx::Font& font = menuFont();
    p.fillRect({0, 0, static_cast<int>(w.cx), static_cast<int>(w.cy)}, sysColor(SYSCLR_MENU));
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItemData& it = m.items[i];
        const bool sel = static_cast<int>(i) == m.selected;
        if (it.systemGlyph) {
            drawSystemGlyph(p, it.rect, sel);
            continue;
        }
        if (i > 0 && (it.style & MIS_BREAKSEPARATOR)) {
            p.hline(0, static_cast<int>(w.cx), it.rect.y0 - 2, sysColor(SYSCLR_BUTTONDARK));
            p.hline(0, static_cast<int>(w.cx), it.rect.y0 - 1, sysColor(SYSCLR_BUTTONLIGHT));
        }
        if (it.bitmap) {
            const bool down = static_cast<int>(i) == m.pressed;
            p.drawImage(*it.bitmap, it.rect.x0 + (down ? 1 : 0), it.rect.y0 + (down ? 1 : 0));
            if (down) {
                p.hline(it.rect.x0, it.rect.x1, it.rect.y0, sysColor(SYSCLR_BUTTONDARK));
                p.vline(it.rect.x0, it.rect.y0, it.rect.y1, sysColor(SYSCLR_BUTTONDARK));
            } else if (sel) {
                p.dottedRect(it.rect.inflated(-3), sysColor(SYSCLR_WINDOWFRAME));
            }
            continue;
        }
        if (it.style & MIS_SEPARATOR) continue;
        const bool disabled = it.attr & MIA_DISABLED;
        gfx::Color fg = sysColor(disabled ? SYSCLR_MENUDISABLEDTEXT : SYSCLR_MENUTEXT);
        if (sel) {
            p.fillRect(it.rect, sysColor(SYSCLR_MENUHILITEBGND));
            fg = sysColor(SYSCLR_MENUHILITE);
        }
        // Centres the font's height in the item and adds the ascent to reach the text baseline.
        const int baseline = it.rect.y0 + (it.rect.height() - font.metrics().height) / 2 + font.metrics().ascent;
        p.drawMnemonicText(it.rect.x0 + kBarPadX, baseline, labelPart(it.text), font, fg);
    }
}

// Draws the frame and bevel, then each row. A selected disabled item keeps the disabled text
// colour on the highlight. Key names are right-aligned against the arrow column. The cascade arrow
// is four vertical lines of lengths 7, 5, 3 and 1, forming a triangle that points right.
void paintPulldown(gfx::Painter& p, const Window& w, const MenuData& m) {
    const gfx::Font& font = menuFont();
    gfx::Rect all{0, 0, static_cast<int>(w.cx), static_cast<int>(w.cy)};
    p.fillRect(all, sysColor(SYSCLR_MENU));
    p.drawRect(all, sysColor(SYSCLR_WINDOWFRAME));
    p.bevel(all.inflated(-1), sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 1);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItemData& it = m.items[i];
        if (it.style & MIS_SEPARATOR) {
            int y = it.rect.y0 + it.rect.height() / 2 - 1;
            p.hline(it.rect.x0 + 2, it.rect.x1 - 2, y, sysColor(SYSCLR_BUTTONDARK));
            p.hline(it.rect.x0 + 2, it.rect.x1 - 2, y + 1, sysColor(SYSCLR_BUTTONLIGHT));
            continue;
        }
        const bool sel = static_cast<int>(i) == m.selected;
        const bool disabled = it.attr & MIA_DISABLED;
        gfx::Color fg = sysColor(disabled ? SYSCLR_MENUDISABLEDTEXT : SYSCLR_MENUTEXT);
        if (sel) {
            p.fillRect(it.rect, sysColor(SYSCLR_MENUHILITEBGND));
            if (!disabled) fg = sysColor(SYSCLR_MENUHILITE);
        }
        if (it.bitmap) {
            p.drawImage(*it.bitmap, it.rect.x0 + kCheckColumn, it.rect.y0 + 2);
            continue;
        }
        const int baseline = it.rect.y0 + (it.rect.height() - font.metrics().height) / 2 + font.metrics().ascent;
        // The check mark is two strokes forming a tick in the check column, placed relative to the
        // baseline.
        if (it.attr & MIA_CHECKED) {
            int cx = it.rect.x0 + 4, cy = baseline - 4;
            p.line({cx, cy}, {cx + 2, cy + 2}, fg);
            p.line({cx + 2, cy + 2}, {cx + 7, cy - 3}, fg);
        }
        p.drawMnemonicText(it.rect.x0 + kCheckColumn, baseline, labelPart(it.text), font, fg);
        std::string_view accel = accelPart(it.text);
        if (!accel.empty()) {
            int aw = font.textWidth(accel);
            p.drawText(it.rect.x1 - kArrowColumn - aw, baseline, accel, font, fg);
        }
        if (it.submenu) {
            int ax = it.rect.x1 - kArrowColumn + 4, ay = it.rect.y0 + it.rect.height() / 2;
            for (int k = 0; k < 4; ++k) p.vline(ax + k, ay - 3 + k, ay + 4 - k, fg);
        }
    }
}

}  // namespace

// Draws nothing when the paint scope provides no painter, or when the window or its menu data is
// missing.
void paintMenu(HWND hwnd) {
    PaintScope scope(hwnd);
    Window* w = Desktop::current()->window(hwnd);
    MenuData* m = menuData(hwnd);
    if (gfx::Painter* p = scope.painter(); p && w && m) {
        if (m->actionBar)
            paintBar(*p, *w, *m);
        else
            paintPulldown(*p, *w, *m);
    }
}

}  // namespace pm
