/*
 * Parses the picture and font text formats described in art.h into Picture and Font values, and
 * finds the art texts built into the generator. Both parsers first pass the text through
 * meaningfulLines, which keeps each line's number in the whole file, so every error thrown by fail
 * names the right source line. parsePicture gathers legend entries and rows first and maps rows to
 * colours afterwards. parseFont checks each glyph when the next one starts and once more at the
 * end.
 */
#include "art.h"

#include <stdexcept>

#include "art_sources.h"
#include "palette.h"

namespace telvane::mkimages {
namespace {

// Number counts every line from 1, skipped ones included. Text views the caller's buffer, so it is
// valid only while that text lives.
struct Line {
    int number;
    std::string_view text;
};

// Non-empty, non-comment lines with trailing blanks and CRs removed.
std::vector<Line> meaningfulLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still handled, and a text ending in '\n' yields no
        // extra empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.remove_suffix(1);
        // Only a leading ';' makes a comment. Leading blanks are kept, so an indented ';' line
        // stays as text.
        if (line.empty() || line.front() == ';') continue;
        lines.push_back({number, line});
    }
    return lines;
}

[[noreturn]] void fail(std::string_view source, int line, const std::string& what) {
    throw std::runtime_error(std::string(source) + ":" + std::to_string(line) + ": " + what);
}

std::optional<Argb> parseColour(std::string_view s) {
    if (s == "transparent") return kTransparent;
    if (auto c = standardColourByName(s)) return c;
    // Takes six hex digits of either case and forces alpha opaque, so "#FF8000" gives 0xFFFF8000.
    // Other forms, such as "#rgb", fall through to nullopt.
    if (s.size() == 7 && s[0] == '#') {
        Argb v = 0;
        for (char ch : s.substr(1)) {
            int d;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            else return std::nullopt;
            v = v << 4 | Argb(d);
        }
        return 0xFF000000u | v;
    }
    return std::nullopt;
}

// "keyword rest" -> rest, if the line starts with the keyword and a blank.
std::optional<std::string_view> directive(std::string_view line, std::string_view keyword) {
    // The blank is required, so "legendX" is not a directive, while "legend " yields an empty rest
    // that the caller rejects.
    if (line.size() > keyword.size() && line.substr(0, keyword.size()) == keyword &&
        line[keyword.size()] == ' ')
        return line.substr(keyword.size() + 1);
    return std::nullopt;
}

}  // namespace

std::optional<Argb> standardColourByName(std::string_view name) {
    for (const auto& c : kStandardColours)
        if (c.name == name) return c.argb;
    return std::nullopt;
}

Picture parsePicture(std::string_view text, std::string_view source) {
    std::map<char, Argb> legend;
    std::vector<Line> rows;
    for (const Line& l : meaningfulLines(text)) {
        // Legend lines may sit anywhere, even between rows, because rows are decoded only after
        // the whole text is read.
        if (auto rest = directive(l.text, "legend")) {
            // "<char> <colour>"
            if (rest->size() < 3 || (*rest)[1] != ' ') fail(source, l.number, "bad legend line");
            const auto colour = parseColour(rest->substr(2));
            if (!colour) fail(source, l.number, "unknown colour '" + std::string(rest->substr(2)) + "'");
            if (!legend.emplace((*rest)[0], *colour).second)
                fail(source, l.number, "character defined twice");
        } else {
            rows.push_back(l);
        }
    }
    if (rows.empty()) fail(source, 0, "no pixel rows");
    // The first row fixes the width. Every pixel is set below, so the transparent fill is only a
    // starting value.
    Picture pic(int(rows.front().text.size()), int(rows.size()), kTransparent);
    for (int y = 0; y < pic.height; ++y) {
        const Line& row = rows[size_t(y)];
        if (int(row.text.size()) != pic.width)
            fail(source, row.number, "row is " + std::to_string(row.text.size()) + " wide, expected " +
                                         std::to_string(pic.width));
        for (int x = 0; x < pic.width; ++x) {
            const auto it = legend.find(row.text[size_t(x)]);
            if (it == legend.end())
                fail(source, row.number, std::string("character '") + row.text[size_t(x)] + "' not in legend");
            pic.set(x, y, it->second);
        }
    }
    return pic;
}

Font parseFont(std::string_view text, std::string_view source) {
    Font font;
    Glyph* current = nullptr;
    int currentLine = 0;
    // Checks the glyph that just ended and reports at its "glyph" line. The glyph needs rows, and
    // the first glyph checked fixes the font height that every later glyph must match.
    auto finish = [&] {
        if (!current) return;
        if (current->rows.empty()) fail(source, currentLine, "glyph without rows");
        if (font.height == 0) font.height = int(current->rows.size());
        if (int(current->rows.size()) != font.height)
            fail(source, currentLine, "glyph height differs from the font's");
    };
    for (const Line& l : meaningfulLines(text)) {
        if (auto rest = directive(l.text, "glyph")) {
            finish();
            if (rest->size() != 1) fail(source, l.number, "glyph name must be one character");
            // Current points into the map, and std::map nodes stay where they are when later
            // glyphs are inserted.
            auto [it, fresh] = font.glyphs.emplace((*rest)[0], Glyph{});
            if (!fresh) fail(source, l.number, "glyph defined twice");
            current = &it->second;
            currentLine = l.number;
            continue;
        }
        if (!current) fail(source, l.number, "row outside a glyph");
        if (l.text.find_first_not_of("#.") != std::string_view::npos)
            fail(source, l.number, "glyph rows hold only '#' and '.'");
        if (current->rows.empty()) current->width = int(l.text.size());
        if (int(l.text.size()) != current->width) fail(source, l.number, "ragged glyph row");
        current->rows.emplace_back(l.text);
    }
    // The last glyph has no following "glyph" line to trigger its check.
    finish();
    if (font.glyphs.empty()) fail(source, 0, "no glyphs");
    return font;
}

std::string_view artSource(std::string_view fileName) {
    // Linear search by exact file name.
    for (size_t i = 0; i < kArtSourceCount; ++i)
        if (fileName == kArtSources[i].fileName) return kArtSources[i].text;
    throw std::runtime_error("no image source named " + std::string(fileName));
}

}  // namespace telvane::mkimages
