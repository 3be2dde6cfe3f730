// Window tree, positions, coordinate mapping, activation and clipping.
#include <gtest/gtest.h>

#include "core_harness.h"

using core_test::App;
using core_test::seenOf;

TEST(Coordinates, MapWindowPointsBetweenNestedWindowsAndTheDesktop) {
    App app;
    HWND a = app.makeChild(10, 20, 200, 100, 1);
    HWND b = 0;
    app.driver.run([&] {
        // a lies at (10, 20) inside the client and b at (5, 7) inside a.
        b = WinCreateWindow(a, "Recording", "", WS_VISIBLE, 5, 7, 50, 40, a, HWND_TOP, 2, nullptr, nullptr);
    });
    RECTL client = app.driver.screenRect(app.client);
    app.driver.run([&] {
        POINTL p{0, 0};
        WinMapWindowPoints(b, HWND_DESKTOP, &p, 1);
        // b's origin on the desktop is the client's origin plus (10 + 5, 20 + 7) = (15, 27).
        EXPECT_EQ(p.x, client.xLeft + 15);
        EXPECT_EQ(p.y, client.yBottom + 27);
        POINTL pts[2] = {{1, 2}, {-3, -4}};
        WinMapWindowPoints(a, b, pts, 2);
        // Mapping from a to b subtracts b's offset (5, 7): (1, 2) becomes (-4, -5) and (-3, -4)
        // becomes (-8, -11).
        EXPECT_EQ(pts[0].x, -4);
        EXPECT_EQ(pts[0].y, -5);
        EXPECT_EQ(pts[1].x, -8);
        EXPECT_EQ(pts[1].y, -11);
        EXPECT_EQ(WinWindowFromID(app.client, 1), a);
        EXPECT_EQ(WinWindowFromID(a, 2), b);
        // WinWindowFromID looks only at direct children: b, with id 2, is a child of a, not of the
        // client, so the result is 0.
        EXPECT_EQ(WinWindowFromID(app.client, 2), 0u);
        EXPECT_EQ(WinQueryWindow(b, QW_PARENT), a);
    });
}

TEST(Positions, SetWindowPosChangesOnlyWhatItsFlagsNameAndReportsSizes) {
    App app;
    HWND w = app.makeChild(10, 20, 200, 100, 1);
    app.driver.run([&] {
        // Cleared first, so the WM_SIZE count below includes only these three calls.
        core_test::seen().clear();
        // SWP_SIZE alone: the position (99, 99) is ignored and only the size is taken.
        WinSetWindowPos(w, 0, 99, 99, 300, 150, SWP_SIZE);
        SWP s;
        WinQueryWindowPos(w, &s);
        EXPECT_EQ(s.x, 10);
        EXPECT_EQ(s.y, 20);
        EXPECT_EQ(s.cx, 300);
        EXPECT_EQ(s.cy, 150);
        // SWP_MOVE alone: the size 1 x 1 is ignored.
        WinSetWindowPos(w, 0, 30, 40, 1, 1, SWP_MOVE);
        WinQueryWindowPos(w, &s);
        EXPECT_EQ(s.x, 30);
        EXPECT_EQ(s.cx, 300);
        WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_HIDE);
        EXPECT_FALSE(WinIsWindowVisible(w));
        WinQueryWindowPos(w, &s);
        // A hidden window's queried SWP carries SWP_HIDE in its flags.
        EXPECT_TRUE(s.fl & SWP_HIDE);
    });
    auto sizes = seenOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // Only the first call changes the size, so there is a single WM_SIZE: mp1 holds the old size
    // 200 x 100 and mp2 the new one 300 x 150.
    EXPECT_EQ(sizes[0].mp1, MAKEULONG(200, 100));
    EXPECT_EQ(sizes[0].mp2, MAKEULONG(300, 150));
}

TEST(Painting, AWindowNeverPaintsOverASiblingAboveIt) {
    App app;
    HWND below = app.makeChild(0, 0, 100, 100, 1);
    // below covers (0..100, 0..100) and above (50..150, 50..150) inside the client, so they
    // overlap in (50..100, 50..100).
    HWND above = app.makeChild(50, 50, 100, 100, 2);
    RECTL c = app.driver.screenRect(app.client);
    // Paint the upper window black through a presentation space of its own,
    // then have the lower one repaint itself white.
    app.driver.run([&] {
        HPS hps = WinGetPS(above);
        RECTL all{0, 0, 100, 100};
        WinFillRect(hps, &all, CLR_BLACK);
        WinReleasePS(hps);
        WinInvalidateRect(below, nullptr, FALSE);
    });
    // Waits until below's repaint is done before reading pixels.
    app.driver.waitIdle();
    // (75, 75) lies in the overlap, so it must still show above's black after below repaints; (25,
    // 25) is below's alone and is expected white.
    EXPECT_EQ(app.driver.pixel(c.xLeft + 75, c.yBottom + 75), 0x000000u);  // overlap keeps the upper window
    EXPECT_EQ(app.driver.pixel(c.xLeft + 25, c.yBottom + 25), 0xFFFFFFu);
    (void)above;
}

TEST(Activation, FocusInAnotherFrameActivatesItAndDeactivatesTheFirst) {
    App app;
    HWND other = 0, otherClient = 0;
    app.driver.run([&] {
        ULONG fl = FCF_TITLEBAR | FCF_BORDER;
        // The second frame is created visible and placed away from the first; the test expects it
        // to become the active window.
        other = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "Recording", "Other", 0, 0, 2, &otherClient);
        WinSetWindowPos(other, 0, 600, 500, 200, 150, SWP_MOVE | SWP_SIZE);
    });
    EXPECT_EQ(app.driver.activeWindow(), other);
    // Focus in the first frame's client makes that frame active again.
    app.driver.run([&] { WinSetFocus(HWND_DESKTOP, app.client); });
    EXPECT_EQ(app.driver.activeWindow(), app.frame);
    EXPECT_EQ(app.driver.focusWindow(), app.client);
    auto focus = seenOf(WM_SETFOCUS);
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back().hwnd, app.client);
    // The last WM_SETFOCUS is the client gaining the focus, with TRUE in mp2.
    EXPECT_EQ(focus.back().mp2, static_cast<ULONG>(TRUE));
    // Clicking into the other frame's client activates it again.
    RECTL r = app.driver.screenRect(otherClient);
    // Clicking 5 pixels inside the other client's lower left corner makes that frame active again.
    app.driver.click(r.xLeft + 5, r.yBottom + 5);
    EXPECT_EQ(app.driver.activeWindow(), other);
}

TEST(Input, KeysGoToTheFocusAndMouseToTheWindowUnderThePointer) {
    App app;
    HWND child = app.makeChild(20, 20, 60, 60, 1);
    RECTL r = app.driver.screenRect(child);
    app.driver.click(r.xLeft + 10, r.yBottom + 12);
    auto downs = seenOf(WM_BUTTON1DOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, child);
    // mp1 holds the pointer in the child's own coordinates: the click was 10 and 12 pixels from
    // its lower left corner.
    EXPECT_EQ(downs[0].mp1, MAKEULONG(10, 12));
    app.driver.run([&] { WinSetFocus(HWND_DESKTOP, app.client); });
    app.driver.chr('q');
    auto chars = seenOf(WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);  // press and release
    EXPECT_EQ(chars[0].hwnd, app.client);
    // The low word of mp2 holds the character of the key press.
    EXPECT_EQ(chars[0].mp2 & 0xffff, static_cast<ULONG>('q'));
    // The second message, the release, carries KC_KEYUP in mp1's flags.
    EXPECT_TRUE(chars[1].mp1 & KC_KEYUP);
    // A second press close in time and place is a double click.
    app.driver.doubleClick(r.xLeft + 10, r.yBottom + 12);
    // The double click at the same spot yields exactly one WM_BUTTON1DBLCLK.
    EXPECT_EQ(seenOf(WM_BUTTON1DBLCLK).size(), 1u);
}

TEST(Desktop, ResizingTheHostKeepsWindowsWhereTheyWereFromTheTop) {
    App app;
    RECTL before = app.driver.screenRect(app.frame);  // 100,100 400x300 on a 768-high desktop
    app.driver.resizeDesktop(800, 500);
    RECTL after = app.driver.screenRect(app.frame);
    EXPECT_EQ(after.xLeft, before.xLeft);
    // The distance from the top stays the same: a frame whose top is at 400 on a desktop 768 high
    // is 368 from the top, so after resizing to 500 its top is at 500 - 368 = 132.
    EXPECT_EQ(768 - before.yTop, 500 - after.yTop) << before.yTop << " " << after.yTop;
    // Shrinking below a window's top edge pulls it down onto the desktop.
    app.driver.resizeDesktop(800, 300);
    after = app.driver.screenRect(app.frame);
    EXPECT_EQ(after.yTop, 300);
    // The corner at (799, 0) that the new size exposes must have been painted.
    EXPECT_EQ(app.driver.pixel(799, 0), 0x008080u);  // the new corner is painted
}
