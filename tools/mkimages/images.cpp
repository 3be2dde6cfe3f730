#include "images.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>

#include "art.h"
#include "os2_writer.h"
#include "palette.h"

namespace telvane::mkimages {
namespace {

constexpr int kHeight = 32;
constexpr int kToolbarWidth = 31;
constexpr int kEmblemWidth = 32;
constexpr int kInset = 3;        // outline plus the two-pixel bevel
constexpr int kLetterTop = 12;   // the nine rows 12..20 hold the words
constexpr int kLetterHeight = 9;
constexpr int kMaxLetterGap = 2;

// Black outline; a two-pixel bevel, white along the top and left, grey
// along the bottom and right.  Where the bands meet at the top-right and
// bottom-left corners the grey band wins ties, which splits those corners
// along the diagonal.
Picture buttonFace(int w, int h) {
    Picture p(w, h, kLightGrey);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                p.set(x, y, kBlack);
                continue;
            }
            const int toLight = std::min(y - 1, x - 1);
            const int toShadow = std::min(h - 2 - y, w - 2 - x);
            if (std::min(toLight, toShadow) > 1) continue;
            p.set(x, y, toLight < toShadow ? kWhite : kGrey);
        }
    return p;
}

void fillRect(Picture& p, int x0, int y0, int x1, int y1, Argb c) {  // inclusive
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) p.set(x, y, c);
}

const Font& toolbarFont() {
    static const Font font = [] {
        Font f = parseFont(artSource("toolbar_font.txt"), "toolbar_font.txt");
        if (f.height != kLetterHeight) throw std::runtime_error("toolbar_font.txt: glyphs must be 9 rows high");
        return f;
    }();
    return font;
}

// Spreads the word across the face: equal gaps of at most three pixels,
// the rest split between the two sides.
Picture wordButton(std::string_view word) {
    Picture p = buttonFace(kToolbarWidth, kHeight);
    const Font& font = toolbarFont();
    std::vector<const Glyph*> glyphs;
    int inked = 0;
    for (char ch : word) {
        const auto it = font.glyphs.find(ch);
        if (it == font.glyphs.end())
            throw std::runtime_error(std::string("toolbar_font.txt has no glyph '") + ch + "'");
        glyphs.push_back(&it->second);
        inked += it->second.width;
    }
    const int face = kToolbarWidth - 2 * kInset;
    const int gaps = int(glyphs.size()) - 1;
    const int gap = gaps > 0 ? std::min(kMaxLetterGap, (face - inked) / gaps) : 0;
    const int used = inked + gap * gaps;
    if (gap < 1 || used > face) throw std::runtime_error("word does not fit the button: " + std::string(word));
    int x = kInset + (face - used) / 2;
    for (const Glyph* g : glyphs) {
        for (int row = 0; row < kLetterHeight; ++row)
            for (int col = 0; col < g->width; ++col)
                if (g->rows[size_t(row)][size_t(col)] == '#') p.set(x + col, kLetterTop + row, kBlack);
        x += g->width + gap;
    }
    return p;
}

// Previous episode: a triangle pointing left, then two bars, all 22 rows
// high (rows 5..26) and centred on the face (columns 5..25).
Picture previousEpisodeButton() {
    Picture p = buttonFace(kToolbarWidth, kHeight);
    constexpr int top = 5, bottom = 26;
    constexpr int apex = 5, triangleWidth = 11;
    for (int i = 0; i < triangleWidth; ++i)  // one more row above and below per column
        fillRect(p, apex + i, 15 - i, apex + i, 16 + i, kBlack);
    fillRect(p, 18, top, 20, bottom, kBlack);
    fillRect(p, 23, top, 25, bottom, kBlack);
    return p;
}

// Next season: two bars above an arrow pointing down, rows 5..26.
Picture nextSeasonButton() {
    Picture p = buttonFace(kToolbarWidth, kHeight);
    constexpr int centre = 15;
    fillRect(p, 7, 5, 23, 7, kBlack);
    fillRect(p, 7, 10, 23, 12, kBlack);
    fillRect(p, centre - 4, 15, centre + 4, 17, kBlack);  // the block
    for (int i = 0; i < 9; ++i)                            // tapering to the point at row 26
        fillRect(p, centre - 8 + i, 18 + i, centre + 8 - i, 18 + i, kBlack);
    return p;
}

// The face is symmetric, so flipping only the area inside the bevel flips
// the pictogram and leaves the light-from-top-left look alone.
Picture mirrored(const Picture& src) {
    Picture p = buttonFace(src.width, src.height);
    for (int y = kInset; y < src.height - kInset; ++y)
        for (int x = kInset; x < src.width - kInset; ++x) p.set(x, y, src.at(src.width - 1 - x, y));
    return p;
}

Picture upsideDown(const Picture& src) {
    Picture p = buttonFace(src.width, src.height);
    for (int y = kInset; y < src.height - kInset; ++y)
        for (int x = kInset; x < src.width - kInset; ++x) p.set(x, y, src.at(x, src.height - 1 - y));
    return p;
}

Picture picture(std::string_view file, int width, int height) {
    Picture p = parsePicture(artSource(file), file);
    if (p.width != width || p.height != height)
        throw std::runtime_error(std::string(file) + ": expected " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
    return p;
}

// The maker's emblem drawn over the face; transparent art pixels let the
// face show.
Picture emblemButton() {
    Picture p = buttonFace(kEmblemWidth, kHeight);
    const int inner = kEmblemWidth - 2 * kInset;
    const Picture art = picture("bmp107.txt", inner, kHeight - 2 * kInset);
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x)
            if (art.at(x, y) >> 24) p.set(kInset + x, kInset + y, art.at(x, y));
    return p;
}

}  // namespace

std::vector<Argb> toolbarColourTable() {
    std::vector<Argb> table(256, kBlack);
    for (size_t i = 0; i < kStandardColours.size(); ++i) table[i] = kStandardColours[i].argb;
    return table;
}

std::vector<Argb> emblemColourTable() {
    const Picture p = bitmapPicture(kEmblemBitmap);
    std::vector<Argb> table = {kBlack, kWhite, kGrey, kLightGrey};
    std::vector<Argb> rest;
    for (Argb c : p.argb)
        if (std::find(table.begin(), table.end(), c) == table.end() &&
            std::find(rest.begin(), rest.end(), c) == rest.end())
            rest.push_back(c);
    // The greens from dark to light.
    auto luma = [](Argb c) { return 299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF); };
    std::sort(rest.begin(), rest.end(), [&](Argb a, Argb b) { return luma(a) < luma(b); });
    table.insert(table.end(), rest.begin(), rest.end());
    return table;
}

Picture bitmapPicture(int id) {
    switch (id) {
    case 101: return wordButton("EXIT");
    case 102: return wordButton("HELP");
    case 103: return wordButton("DISC");
    case 104: return wordButton("INFO");
    case 105: return wordButton("ABOUT");
    case 106: return wordButton("SHARE");
    case 107: return emblemButton();
    case 108: return previousEpisodeButton();
    case 109: return mirrored(previousEpisodeButton());
    case 110: return nextSeasonButton();
    case 111: return upsideDown(nextSeasonButton());
    default: throw std::out_of_range("no bitmap " + std::to_string(id));
    }
}

Picture iconPicture(int id) {
    if (id < kFirstIcon || id > kLastIcon) throw std::out_of_range("no icon " + std::to_string(id));
    return picture("icon" + std::to_string(id) + ".txt", 32, 32);
}

std::vector<uint8_t> bitmapFile(int id) {
    const Picture p = bitmapPicture(id);
    if (id == kEmblemBitmap) return writeBitmap(p, 24, emblemColourTable());
    return writeBitmap(p, 8, toolbarColourTable());
}

std::vector<uint8_t> iconFile(int id) { return writeColorIcon(iconPicture(id)); }

std::vector<ImageFile> allImageFiles() {
    std::vector<ImageFile> files;
    for (int id = kFirstBitmap; id <= kLastBitmap; ++id)
        files.push_back({"bmp" + std::to_string(id) + ".bmp", bitmapFile(id)});
    for (int id = kFirstIcon; id <= kLastIcon; ++id)
        files.push_back({"icon" + std::to_string(id) + ".ico", iconFile(id)});
    return files;
}

}  // namespace telvane::mkimages
