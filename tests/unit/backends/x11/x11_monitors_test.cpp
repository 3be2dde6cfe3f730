// A monitor's work area in PM pixels: the monitor less what lies outside the
// window manager's work area, shrunk to whole PM pixels at the scale.
#include <gtest/gtest.h>

#include "backends/x11/x11_monitors.h"

namespace {

using pm::gfx::Rect;
using pm::x11::monitorWorkArea;

TEST(X11Monitors, WorkAreaOfEachMonitorInWholePmPixels) {
    struct Case {
        const char* name;
        Rect monitor, work;
        int scale;
        Rect want;
    } cases[] = {
        {"no panels", {0, 0, 1024, 768}, {0, 0, 1024, 768}, 1, {0, 0, 1024, 768}},
        {"bottom panel", {0, 0, 1024, 768}, {0, 0, 1024, 728}, 1, {0, 0, 1024, 728}},
        {"top panel", {0, 0, 1024, 768}, {0, 30, 1024, 768}, 1, {0, 30, 1024, 768}},
        // One work area over both monitors: each keeps its own part.
        {"left monitor", {0, 0, 1024, 768}, {0, 0, 2048, 740}, 1, {0, 0, 1024, 740}},
        {"right monitor", {1024, 0, 2048, 768}, {0, 0, 2048, 740}, 1, {1024, 0, 2048, 740}},
        // At scale 2 an odd edge moves inwards, never out over the panel.
        {"odd panel, scale 2", {0, 0, 1600, 1200}, {0, 25, 1600, 1161}, 2, {0, 13, 800, 580}},
        {"odd monitor, scale 2", {1025, 0, 2049, 768}, {0, 0, 4096, 768}, 2, {513, 0, 1024, 384}},
        // A work area that misses the monitor (another layout): the monitor.
        {"work area elsewhere", {1024, 0, 2048, 768}, {0, 0, 1024, 768}, 1, {1024, 0, 2048, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect got = monitorWorkArea(c.monitor, c.work, c.scale);
        EXPECT_EQ(got.x0, c.want.x0);
        EXPECT_EQ(got.y0, c.want.y0);
        EXPECT_EQ(got.x1, c.want.x1);
        EXPECT_EQ(got.y1, c.want.y1);
    }
}

}  // namespace
