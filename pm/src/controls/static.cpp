// WC_STATIC: text, group boxes, icons, bitmaps, rectangles and frames.
//
// Texts are one line (the part before the first line end) unless the style
// has DT_WORDBREAK; they are clipped at the control's edges.  The background
// is PP_BACKGROUNDCOLOR or the dialog background, the text colour
// PP_FOREGROUNDCOLOR or SYSCLR_WINDOWSTATICTEXT.
#include <charconv>
#include <optional>

#include "controls/control_data.h"
#include "controls/classes.h"
#include "controls/text_layout.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "core/presparams.h"
#include "res/os2image.h"
#include "res/resources.h"

namespace pm {

namespace {

constexpr ULONG kKindMask = 0x3F;

struct StaticData : ControlData {
    // The picture of an SS_ICON or SS_BITMAP control and the text it was loaded for.
    std::string imageFor;
    bool imageLoaded = false;
    std::optional<gfx::Image> image;
};

StaticData* data(HWND hwnd) {
    return controlData<StaticData>(hwnd);
}

// The resource id an icon or bitmap control names: byte 0xFF and the id low
// byte first, or "#" and the id in decimal.  A C string stops at a zero byte,
// so "\xFF" + low byte alone means a high byte of zero.
std::optional<uint16_t> resourceIdOf(const std::string& t) {
    if (t.size() >= 2 && static_cast<uint8_t>(t[0]) == 0xFF) {
        const auto lo = static_cast<uint8_t>(t[1]);
        const auto hi = t.size() >= 3 ? static_cast<uint8_t>(t[2]) : uint8_t{0};
        return static_cast<uint16_t>(lo | (hi << 8));
    }
    if (t.size() >= 2 && t[0] == '#') {
        unsigned v = 0;
        auto [end, ec] = std::from_chars(t.data() + 1, t.data() + t.size(), v);
        if (ec == std::errc() && end == t.data() + t.size() && v <= 0xFFFF) return static_cast<uint16_t>(v);
    }
    return std::nullopt;
}

const gfx::Image* picture(Window& w, StaticData& s, ULONG kind) {
    if (!s.imageLoaded || s.imageFor != w.text) {
        s.imageLoaded = true;
        s.imageFor = w.text;
        s.image.reset();
        if (auto id = resourceIdOf(w.text)) {
            if (kind == SS_ICON) {
                if (auto bytes = res::findResource(res::RT_POINTER, *id)) s.image = res::decodeOs2Icon(*bytes);
            } else if (auto bytes = res::findResource(res::RT_BITMAP, *id)) {
                s.image = res::decodeOs2Bitmap(*bytes);
            }
        }
    }
    return s.image ? &*s.image : nullptr;
}

gfx::Color halftone(gfx::Color c, gfx::Color bg) { return gfx::blend(bg, c, 110); }

void drawText(gfx::Painter& p, const Window& w, const gfx::Rect& all, gfx::Color fg) {
    const gfx::Font& font = presFont(&w);
    const auto& m = font.metrics();
    const ULONG st = w.style;
    const bool mnemonic = (st & DT_MNEMONIC) != 0;
    std::vector<std::string> lines;
    if (st & DT_WORDBREAK)
        lines = wrapText(w.text, font, all.width(), mnemonic);
    else
        lines.emplace_back(firstLine(w.text));
    const int blockHeight = static_cast<int>(lines.size()) * m.height;
    int top = 0;
    if (st & DT_VCENTER)
        top = (all.height() - blockHeight) / 2;
    else if (st & DT_BOTTOM)
        top = all.height() - blockHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int tw = lineWidth(line, font, mnemonic);
        int x = 0;
        if (st & DT_CENTER)
            x = (all.width() - tw) / 2;
        else if (st & DT_RIGHT)
            x = all.width() - tw;
        const int baseline = top + static_cast<int>(i) * m.height + m.ascent;
        if (mnemonic)
            p.drawMnemonicText(x, baseline, line, font, fg);
        else
            p.drawText(x, baseline, line, font, fg);
    }
}

// Group boxes and frame rectangles draw lines only; what they enclose shows.
bool linesOnly(ULONG kind) {
    return kind == SS_GROUPBOX || kind == SS_FGNDFRAME || kind == SS_HALFTONEFRAME || kind == SS_BKGNDFRAME;
}

// The etched frame of a group box at half the caption's height, with the
// caption over the line near its left end.
void drawGroupBox(gfx::Painter& p, const Window& w, const gfx::Rect& all, gfx::Color fg, gfx::Color bg) {
    const gfx::Font& font = presFont(&w);
    const auto& m = font.metrics();
    const int lineY = m.height / 2;
    const gfx::Color dark = sysColor(SYSCLR_BUTTONDARK), light = sysColor(SYSCLR_BUTTONLIGHT);
    p.drawRect({all.x0 + 1, lineY + 1, all.x1, all.y1}, light);
    p.drawRect({all.x0, lineY, all.x1 - 1, all.y1 - 1}, dark);
    const std::string_view caption = firstLine(w.text);
    if (caption.empty()) return;
    const int indent = std::max(2, m.avgCharWidth);
    const int tw = lineWidth(caption, font, true);
    p.fillRect({indent, 0, indent + tw, m.height}, bg);
    p.drawMnemonicText(indent, m.ascent, caption, font, fg);
}

void paint(HWND hwnd) {
    PaintScope scope(hwnd);
    Window* w = Desktop::current()->window(hwnd);
    gfx::Painter* p = scope.painter();
    StaticData* s = data(hwnd);
    if (p && w && s) {
        const gfx::Rect all{0, 0, static_cast<int>(w->cx), static_cast<int>(w->cy)};
        const ULONG kind = w->style & kKindMask;
        const gfx::Color bg = presColor(w, PP_BACKGROUNDCOLOR).value_or(sysColor(SYSCLR_DIALOGBACKGROUND));
        const bool dim = !w->enabled() || (w->style & DT_HALFTONE);
        gfx::Color fg = presColor(w, PP_FOREGROUNDCOLOR).value_or(sysColor(SYSCLR_WINDOWSTATICTEXT));
        if (dim && (kind == SS_TEXT || kind == SS_GROUPBOX)) fg = halftone(fg, bg);
        const gfx::Color frameFg = presColor(w, PP_FOREGROUNDCOLOR).value_or(sysColor(SYSCLR_WINDOWFRAME));
        switch (kind) {
            case SS_FGNDRECT: p->fillRect(all, frameFg); break;
            case SS_HALFTONERECT: p->fillRect(all, sysColor(SYSCLR_SHADOW)); break;
            case SS_BKGNDRECT: p->fillRect(all, sysColor(SYSCLR_BACKGROUND)); break;
            default:
                if (!linesOnly(kind)) p->fillRect(all, bg);
                break;
        }
        switch (kind) {
            case SS_TEXT: drawText(*p, *w, all, fg); break;
            case SS_GROUPBOX: drawGroupBox(*p, *w, all, fg, bg); break;
            case SS_ICON:
            case SS_BITMAP:
                if (const gfx::Image* img = picture(*w, *s, kind)) p->drawImage(*img, 0, 0);
                break;
            case SS_FGNDFRAME: p->drawRect(all, frameFg); break;
            case SS_HALFTONEFRAME: p->drawRect(all, sysColor(SYSCLR_SHADOW)); break;
            case SS_BKGNDFRAME: p->drawRect(all, sysColor(SYSCLR_BACKGROUND)); break;
            default: break;
        }
    }
}

}  // namespace

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    switch (msg) {
        case WM_CREATE: {
            Window* w = d->window(hwnd);
            w->control = std::make_unique<StaticData>();
            w->seeThrough = linesOnly(w->style & kKindMask);
            return 0;
        }
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_SETWINDOWPARAMS:
            // The core has stored the new text already.
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        case WM_ERASEBACKGROUND:
            return MRFROMSHORT(FALSE);  // the control fills its whole area itself
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
