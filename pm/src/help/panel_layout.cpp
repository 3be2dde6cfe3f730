/*
 * Turns a panel into positioned pieces, each one word with its trailing blanks, and then draws or
 * hit-tests those pieces. layoutPanel breaks the heading and then each block's runs greedily at
 * the right margin, and gives every linked run its own index into PanelLayout::links. paintPanel
 * and linkAt read only that layout, so a change of width needs a new layoutPanel call. Font and
 * colour are derived again from each piece's heading, highlight and link fields.
 */
#include "help/panel_layout.h"

#include <algorithm>

#include "core/desktop.h"
#include "gfx/font.h"

namespace pm::help {

namespace {

constexpr int kMargin = 8;
constexpr int kIndent = 20;

const gfx::Font& bodyFont() { return gfx::FontCache::instance().get("System Proportional", 10); }
const gfx::Font& boldFont() { return gfx::FontCache::instance().get("System Proportional", 10, true); }
const gfx::Font& headingFont() { return gfx::FontCache::instance().get("System Proportional", 12, true); }

// Highlights 2, 3 and 7 are bold. Every other body piece, links included, uses the regular body
// font.
bool boldHighlight(uint8_t hl) { return hl == 2 || hl == 3 || hl == 7; }

const gfx::Font& fontOf(const Piece& p) {
    if (p.heading) return headingFont();
    return boldHighlight(p.highlight) ? boldFont() : bodyFont();
}

gfx::Color colourOf(const Piece& p) {
    if (p.heading) return sysColor(SYSCLR_HELPTEXT);
    // A link's colour overrides its highlight. The keyboard-focused link is recoloured later in
    // paintPanel.
    if (p.link >= 0) return sysColor(SYSCLR_HELPHILITE);
    switch (p.highlight) {
        case 1: case 3: return gfx::rgb(96, 0, 96);
        case 4: return gfx::rgb(0, 0, 192);  // not the links' teal
        case 8: return gfx::rgb(176, 0, 0);
        case 9: return gfx::rgb(128, 0, 128);
        default: return sysColor(SYSCLR_WINDOWTEXT);
    }
}

// Links and highlights 5 to 7 are underlined. Highlight 7 is also bold, so it is drawn both bold
// and underlined.
bool underlined(const Piece& p) { return p.link >= 0 || (p.highlight >= 5 && p.highlight <= 7); }

// Splits text into words, each keeping the blanks that follow it.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        // Example: "ab  cd" gives "ab  " and then "cd". Blanks at the very start of the text form
        // a word of their own, because find returns i itself.
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        while (end < text.size() && text[end] == ' ') ++end;
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// Width without trailing blanks. The break test uses it, so a word whose blanks alone would cross
// the margin still fits; non-joined underlines also stop here at the last letter.
int trimmedWidth(const gfx::Font& f, const std::string& w) {
    size_t n = w.size();
    while (n > 0 && w[n - 1] == ' ') --n;
    return f.textWidth(std::string_view(w).substr(0, n));
}

}  // namespace

// y grows downwards from kMargin. Heading lines step by the heading font's height, body lines by
// lineH, the body font's height. linkAt also uses lineH as every piece's height.
PanelLayout layoutPanel(const Panel& panel, int width) {
    PanelLayout out;
    const int lineH = bodyFont().metrics().height;
    out.lineHeight = lineH;
    int y = kMargin;
    // Keeps at least 40 pixels of line in a very narrow window. Example: width 30 gives right =
    // max(22, 48) = 48.
    const int right = std::max(width - kMargin, kMargin + 40);
    // The heading, broken like a paragraph.
    {
        int x = kMargin;
        const gfx::Font& f = headingFont();
        for (const std::string& w : words(panel.heading)) {
            const int ww = f.textWidth(w);
            // A break happens only when the line already holds a word. A word wider than the line
            // therefore sits alone on its line instead of leaving an empty line before it.
            if (x > kMargin && x + trimmedWidth(f, w) > right) {
                x = kMargin;
                y += f.metrics().height;
            }
            Piece p;
            p.x = x;
            p.top = y;
            p.width = ww;
            p.text = w;
            p.heading = true;
            out.pieces.push_back(std::move(p));
            x += ww;
        }
        // Half a body line separates the heading from the first block.
        y += f.metrics().height + lineH / 2;
    }
    for (const Block& b : panel.blocks) {
        // A list item at depth d starts its text at kMargin + 20*d, with the bullet in the 20
        // pixels before it. A paragraph at depth d starts at the same x, aligned with the items'
        // text. Example: an item at depth 2 gives indent 8+20+20 = 48 and a bullet at 34.
        const int indent = kMargin + kIndent * std::max(0, b.depth - (b.kind == Block::Kind::ListItem ? 1 : 0)) +
                           (b.kind == Block::Kind::ListItem ? kIndent : 0);
        // List items are spaced a quarter line apart, paragraphs half a line.
        y += b.kind == Block::Kind::ListItem ? lineH / 4 : lineH / 2;
        if (b.kind == Block::Kind::ListItem) {
            Piece bullet;
            bullet.x = indent - kIndent + 6;
            bullet.top = y;
            bullet.text = "\x07";
            bullet.bullet = true;
            out.pieces.push_back(std::move(bullet));
        }
        int x = indent;
        for (const TextRun& run : b.runs) {
            // Every run with a target gets a fresh link index, even when two runs point at the
            // same panel, so Tab visits them separately.
            int link = -1;
            if (run.link) {
                link = static_cast<int>(out.links.size());
                out.links.push_back(run.link);
            }
            // style carries only highlight and link. The font is picked once per run, and each
            // word piece is copied from style.
            Piece style;
            style.highlight = run.highlight;
            style.link = link;
            const gfx::Font& f = fontOf(style);
            for (const std::string& w : words(run.text)) {
                const int ww = f.textWidth(w);
                if (x > indent && x + trimmedWidth(f, w) > right) {
                    x = indent;
                    y += lineH;
                }
                Piece p = style;
                p.x = x;
                p.top = y;
                p.width = ww;
                p.text = w;
                out.pieces.push_back(std::move(p));
                x += ww;
            }
        }
        // Moves past the block's last line.
        y += lineH;
    }
    // The total height includes the bottom margin. The viewer derives its scroll range from this
    // value.
    out.height = y + kMargin;
    return out;
}

void paintPanel(gfx::Painter& p, const PanelLayout& layout, int scrollTop, int width, int height, int focusLink,
                const std::string& searchWord) {
    // The whole visible area is filled first, and the pieces are drawn over it.
    p.fillRect({0, 0, width, height}, sysColor(SYSCLR_HELPBACKGROUND));
    for (size_t i = 0; i < layout.pieces.size(); ++i) {
        const Piece& piece = layout.pieces[i];
        const gfx::Font& f = fontOf(piece);
        // A link's underline runs on under the blank to its next word on the same line.
        const bool joined = i + 1 < layout.pieces.size() && piece.link >= 0 &&
                            layout.pieces[i + 1].link == piece.link && layout.pieces[i + 1].top == piece.top;
        // A piece joined to the next word of the same link is underlined across its blanks. The
        // last piece of a link on a line is underlined only to its last letter.
        const int lineEnd = piece.x + (joined ? piece.width : trimmedWidth(f, piece.text));
        const int top = piece.top - scrollTop;
        // Pieces wholly above or below the visible band, after subtracting scrollTop, are skipped.
        if (top > height || top + f.metrics().height < 0) continue;
        const int base = top + f.metrics().ascent;
        if (piece.bullet) {
            // The bullet is a filled square of side 2r, with r at least 2 pixels, centred on the
            // line. The bullet's text is never drawn.
            const int r = std::max(2, f.metrics().height / 6);
            const int cy = top + f.metrics().height / 2;
            p.fillRect({piece.x, cy - r, piece.x + 2 * r, cy + r}, sysColor(SYSCLR_WINDOWTEXT));
            continue;
        }
        if (!searchWord.empty()) {
            // Each piece is searched on its own text, and hits are measured from the piece's x
            // using the piece's font.
            for (const WordHit& hit : findWord(piece.text, searchWord)) {
                const int x0 = piece.x + f.textWidth(std::string_view(piece.text).substr(0, hit.at));
                const int x1 = x0 + f.textWidth(std::string_view(piece.text).substr(hit.at, hit.length));
                p.fillRect({x0, top, x1, top + f.metrics().height}, gfx::rgb(255, 255, 0));
            }
        }
        const bool focused = piece.link >= 0 && piece.link == focusLink;
        const gfx::Color c = focused ? sysColor(SYSCLR_HILITEFOREGROUND) : colourOf(piece);
        // The focused link gets a filled background over its full width and is drawn in the
        // highlight foreground colour.
        if (focused) p.fillRect({piece.x, top, piece.x + piece.width, top + f.metrics().height}, sysColor(SYSCLR_HELPHILITE));
        p.drawText(piece.x, base, piece.text, f, c);
        // The underline lies two pixels below the baseline, in the same colour as the text.
        if (underlined(piece)) p.hline(piece.x, lineEnd, base + 2, c);
    }
}

// Returns the first link piece whose box holds the point. Boxes use the layout's body line height,
// and y must already include scrollTop.
int linkAt(const PanelLayout& layout, int x, int y) {
    for (const Piece& piece : layout.pieces) {
        if (piece.link < 0) continue;
        const int h = layout.lineHeight;
        if (x >= piece.x && x < piece.x + piece.width && y >= piece.top && y < piece.top + h) return piece.link;
    }
    return -1;
}

}  // namespace pm::help
