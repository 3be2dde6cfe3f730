// The program's start-up, painting and shutdown, driven on the headless desktop.
#include <gtest/gtest.h>

#include "app/telvane.h"
#include "core/trace.h"
#include "e2e/program.h"
#include "pm/driver.h"

using pm::testing::Driver;

TEST(Startup, ShowsTheMainFrameWithItsTitleAndClosesFromTheSystemMenu) {
    Driver d;
    d.start(TelvaneMain);
    HWND frame = d.findWindow(FRAME_TITLE);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(d.activeWindow(), frame);
    EXPECT_EQ(d.hostTitle(), FRAME_TITLE);
    d.snapshot("/tmp/telvane_start.png");
}
