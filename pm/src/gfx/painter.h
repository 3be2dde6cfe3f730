// Drawing into the framebuffer in one window's local coordinates (origin at
// the window's top-left, y down), clipped to a region.
#pragma once

#include <string_view>

#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/framebuffer.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/region.h"

namespace pm::gfx {

class DrawLog;

class Painter {
public:
    // `origin` is the device position of local (0,0); `clip` is in device
    // coordinates and is further limited to the framebuffer.  What it draws
    // is also written down in `log`, when there is one.
    Painter(Framebuffer& fb, Point origin, Region clip, DrawLog* log = nullptr);

    Point origin() const { return origin_; }
    const Framebuffer& framebuffer() const { return fb_; }
    Rect clipBounds() const;  // local coordinates
    // The same surface and origin, drawing only inside `local` as well.
    Painter clippedTo(const Rect& local) const;
    const Region& clipRegion() const { return clip_; }  // device coordinates

    void setPixel(Point p, Color c);
    void fillRect(const Rect& r, Color c);
    void drawRect(const Rect& r, Color c);        // 1-pixel outline inside r
    void hline(int x0, int x1, int y, Color c);   // [x0,x1)
    void vline(int x, int y0, int y1, Color c);   // [y0,y1)
    void line(Point a, Point b, Color c);         // both ends included
    // Classic 3D edge: top and left in `topLeft`, bottom and right in
    // `bottomRight`; at the top-right and bottom-left corners the diagonal
    // pixel belongs to `bottomRight`.
    void bevel(const Rect& r, Color topLeft, Color bottomRight, int thickness = 1);
    void dottedRect(const Rect& r, Color c);      // every other pixel, starting at the top-left

    // Anti-aliased text blended over what is there.  Returns the advance.
    int drawText(int x, int baseline, std::string_view cp437, const Font& font, Color c);
    // "~" is never drawn; the character after the first "~" is underlined.
    // Tabs get no special treatment.  Returns the advance.
    int drawMnemonicText(int x, int baseline, std::string_view cp437, const Font& font, Color c);

    // Skips alpha-0 pixels, blends partial alpha.
    void drawImage(const Image& image, int x, int y);

private:
    void fillDevice(const Rect& deviceRect, Color c);
    void drawGlyph(const Glyph& g, int penX, int baseline, Color c);

    Framebuffer& fb_;
    Point origin_;
    Region clip_;
    DrawLog* log_;
};

// Width of a text with "~" mnemonic markers, as drawMnemonicText draws it.
int mnemonicTextWidth(std::string_view cp437WithTildes, const Font& font);

}  // namespace pm::gfx
