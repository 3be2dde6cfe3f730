// Lays a help panel out in lines of words for a given width, and paints it:
// the heading, paragraphs, bulleted lists, highlighted phrases, links (one
// of which may have the keyboard focus) and the hits of a search.
#pragma once

#include <string>
#include <vector>

#include "gfx/painter.h"
#include "help/library.h"

namespace pm::help {

struct Piece {
    int x = 0, top = 0, width = 0;  // panel coordinates, top-down
    std::string text;
    uint8_t highlight = 0;
    int link = -1;  // index into PanelLayout::links
    bool heading = false;
    bool bullet = false;
};

struct PanelLayout {
    std::vector<Piece> pieces;
    std::vector<uint16_t> links;  // target panel of each link, in reading order
    int height = 0;
    int lineHeight = 0;
};

PanelLayout layoutPanel(const Panel& panel, int width);

// Draws the part of the layout from `scrollTop` down; `searchWord` hits get
// a marker background.
void paintPanel(gfx::Painter& p, const PanelLayout& layout, int scrollTop, int width, int height, int focusLink,
                const std::string& searchWord);

// The link under a point of the panel (scrolled coordinates), -1 if none.
int linkAt(const PanelLayout& layout, int x, int y);

}  // namespace pm::help
