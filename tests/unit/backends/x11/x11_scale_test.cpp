// The X11 screen's whole-number scale: from Xft.dpi in the root window's
// resources, else from the screen's size in pixels and millimetres.
#include <gtest/gtest.h>

#include <string>

#include "backends/x11/x11_scale.h"

namespace {

using pm::x11::screenScale;

struct Screen {
    int widthPx, heightPx, widthMm, heightMm;
};
constexpr Screen kXvfb{1024, 768, 260, 195};        // 100 dpi
constexpr Screen kLaptop4k{3840, 2160, 344, 194};   // 15.6 inches, 283 dpi
constexpr Screen kMonitor4k{3840, 2160, 597, 336};  // 27 inches, 163 dpi
constexpr Screen kLaptop14{2560, 1600, 302, 189};   // 14 inches, 215 dpi

int scaleOn(const Screen& s, const std::string& resources) {
    return screenScale(resources, s.widthPx, s.heightPx, s.widthMm, s.heightMm);
}

TEST(X11Scale, XftDpiDecidesWhenItIsANumber) {
    struct Case {
        std::string resources;
        int onXvfb, on4k;  // whatever the screen's own size says
    };
    const Case cases[] = {
        {"Xft.dpi:\t96\n", 1, 1},
        {"Xft.dpi:\t120\n", 1, 1},   // a larger font setting at scale 1
        {"Xft.dpi:\t144\n", 1, 1},   // one and a half: the smaller whole scale
        {"Xft.dpi:\t167\n", 1, 1},
        {"Xft.dpi:\t168\n", 2, 2},
        {"Xft.dpi:\t192\n", 2, 2},
        {"Xft.dpi:\t263.9\n", 2, 2},
        {"Xft.dpi:\t288\n", 3, 3},
        {"Xft.dpi: 192.0", 2, 2},    // spaces, a fraction, no last newline
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2, 2},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2, 2},  // the last one wins
        {"Xft.dpi:\t960\n", 3, 9},   // never a desktop below 320 x 240
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(scaleOn(kXvfb, c.resources), c.onXvfb);
        EXPECT_EQ(scaleOn(kLaptop4k, c.resources), c.on4k);
    }
}

TEST(X11Scale, WithoutAUsableXftDpiThePhysicalSizeDecides) {
    struct Case {
        const char* what;
        Screen screen;
        int scale;
    };
    const Case cases[] = {
        {"Xvfb's 100 dpi", kXvfb, 1},
        {"27 inch 4K", kMonitor4k, 1},
        {"14 inch 2560 x 1600", kLaptop14, 2},
        {"15.6 inch 4K", kLaptop4k, 3},
        {"no size known", {3840, 2160, 0, 0}, 1},
        {"a made-up size of 1 mm", {3840, 2160, 1, 1}, 1},
    };
    const std::string noDpi[] = {
        "",
        "Xft.antialias:\t1\n",
        "Xft.dpi:\n",
        "Xft.dpi:\tlarge\n",
        "Xft.dpi:\t192x\n",
        "Xft.dpi:\t-192\n",
        "Xft.dpi:\t0\n",
        "Xft.dpi:\tnan\n",
        "Xft.dpix:\t192\n",
        "Xft.dpi 192\n",
    };
    for (const Case& c : cases)
        for (const std::string& resources : noDpi) {
            SCOPED_TRACE(std::string(c.what) + " with resources '" + resources + "'");
            EXPECT_EQ(scaleOn(c.screen, resources), c.scale);
        }
}

// A window's place on the screen back in PM pixels, and an exposed part of
// it as every PM pixel it touches, at scale 2.
TEST(X11Scale, ScreenRectanglesBackToPmPixels) {
    using pm::gfx::Rect;
    EXPECT_EQ(pm::x11::toScreen(Rect{16, 16, 400, 304}, 2), (Rect{32, 32, 800, 608}));
    EXPECT_EQ(pm::x11::windowToPm(Rect{113, 113, 881, 689}, 2), (Rect{56, 56, 440, 344}));
    EXPECT_EQ(pm::x11::windowToPm(Rect{-3, -5, 10, 12}, 2), (Rect{-2, -3, 4, 5}));
    EXPECT_EQ(pm::x11::coveringPm(Rect{3, 5, 7, 9}, 2), (Rect{1, 2, 4, 5}));
    EXPECT_EQ(pm::x11::coveringPm(Rect{-3, 0, 4, 2}, 2), (Rect{-2, 0, 2, 1}));
}

}  // namespace
