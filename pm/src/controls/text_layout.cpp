/*
 * Lays text out as lines for drawing. firstLine cuts at the first CR or LF, and lineWidth measures
 * a line, counting "~" as zero width only in mnemonic mode. wrapText removes every carriage return
 * and one final line feed, then passes each LF-separated paragraph to breakParagraph, which
 * appends its rows to the same output vector. Paragraph order is therefore kept, and a blank
 * paragraph still adds one row.
 */
#include "controls/text_layout.h"

#include "gfx/painter.h"

namespace pm {

std::string_view firstLine(std::string_view text) {
    const size_t end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

int lineWidth(std::string_view line, const gfx::Font& font, bool mnemonic) {
    return mnemonic ? gfx::mnemonicTextWidth(line, font) : font.textWidth(line);
}

namespace {

void breakParagraph(std::string_view para, const gfx::Font& font, int width, bool mnemonic,
                    std::vector<std::string>& out) {
    // In mnemonic mode a "~" adds no width, so the row can hold one more visible character.
    auto advance = [&](char ch) { return (mnemonic && ch == '~') ? 0 : font.charWidth(static_cast<uint8_t>(ch)); };
    size_t pos = 0;
    const size_t n = para.size();
    // An empty paragraph still yields one empty row, so "a\n\nb" gives three rows.
    if (n == 0) {
        out.emplace_back();
        return;
    }
    while (pos < n) {
        int used = 0;
        size_t i = pos;
        size_t lastBlank = std::string_view::npos;  // a blank that follows some text
        bool sawText = false;
        for (; i < n; ++i) {
            const int w = advance(para[i]);
            // The `i > pos` test makes every row take at least one character, so a glyph wider
            // than the whole width still gets its own row and the outer loop always advances.
            if (used + w > width && i > pos) break;
            used += w;
            if (para[i] == ' ') {
                if (sawText) lastBlank = i;
            } else {
                sawText = true;
            }
        }
        if (i == n) {
            out.emplace_back(para.substr(pos));
            return;
        }
        size_t cut = i;  // a word wider than the line is cut where it overflows
        // If the character that overflowed is itself a blank after some text, the word ended
        // exactly at the edge, so the row breaks there.
        if (para[i] == ' ' && sawText)
            cut = i;
        else if (lastBlank != std::string_view::npos)
            cut = lastBlank;
        // Trailing blanks are trimmed from the row, and leading blanks of the next row are
        // skipped. With 4 px glyphs and a width of 12, "aa bb" stops at index 3, cuts at the blank
        // at index 2, and yields "aa" and "bb".
        size_t end = cut;
        while (end > pos && para[end - 1] == ' ') --end;
        out.emplace_back(para.substr(pos, end - pos));
        pos = cut;
        while (pos < n && para[pos] == ' ') ++pos;
    }
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, const gfx::Font& font, int width, bool mnemonic) {
    std::string clean;
    clean.reserve(text.size());
    for (char ch : text)
        if (ch != '\r') clean += ch;
    std::string_view rest = clean;
    // Only one final LF is dropped, so "a\n" gives one row and "a\n\n" gives "a" and "".
    if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
    std::vector<std::string> lines;
    // A zero or negative width is clamped to 1, which means one character per row.
    if (width < 1) width = 1;
    for (;;) {
        const size_t nl = rest.find('\n');
        // When no LF is found, substr(0, npos) passes the whole remainder as the last paragraph.
        breakParagraph(rest.substr(0, nl), font, width, mnemonic, lines);
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return lines;
}

}  // namespace pm
