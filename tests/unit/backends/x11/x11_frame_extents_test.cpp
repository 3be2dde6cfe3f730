// A dialog with the window manager's frame around it, and how far it moves
// to lie inside a work area.
#include <gtest/gtest.h>

#include "backends/x11/x11_frame_extents.h"

namespace {

using pm::gfx::Point;
using pm::gfx::Rect;
using pm::x11::FrameExtents;

TEST(X11FrameExtents, FrameWidensEachSideToWholePmPixels) {
    const Rect pm{10, 20, 110, 220};
    EXPECT_EQ(pm::x11::decorated(pm, FrameExtents{5, 5, 20, 5}, 1), (Rect{5, 0, 115, 225}));
    // At scale 2 an odd side takes the whole PM pixel it reaches into.
    EXPECT_EQ(pm::x11::decorated(pm, FrameExtents{1, 2, 3, 0}, 2), (Rect{9, 18, 111, 220}));
    EXPECT_EQ(pm::x11::decorated(pm, FrameExtents{}, 2), pm);
}

TEST(X11FrameExtents, MovedIntoTheAreaKeepingTheTopLeftForOneTooLarge) {
    const Rect area{0, 30, 1024, 768};
    struct Case {
        const char* name;
        Rect shown;
        Point want;
    } cases[] = {
        {"inside", {10, 40, 100, 100}, {0, 0}},
        {"frame below the bottom edge", {26, 354, 648, 773}, {0, -5}},
        {"title bar over a top panel", {26, 10, 648, 300}, {0, 20}},
        {"past the right edge", {1000, 100, 1100, 200}, {-76, 0}},
        {"past the left edge", {-8, 100, 92, 200}, {8, 0}},
        {"taller than the area", {0, 100, 100, 900}, {0, -70}},
        {"wider than the area", {-20, 100, 1100, 200}, {20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pm::x11::intoArea(c.shown, area), c.want);
    }
}

}  // namespace
