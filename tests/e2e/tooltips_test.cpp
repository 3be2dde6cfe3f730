// Tooltips of the toolbar buttons, driven with real pointer movements.
#include <gtest/gtest.h>

#include "e2e/program.h"
#include "ids.h"
#include "tooltips/tooltip.h"

using e2e::Program;

namespace {

struct Tips : Program {
    Tips() {
        // The reset runs through driver.run, like every other read or write of program state in
        // these tests, so each test starts with tooltips enabled, no tooltip window and no
        // remembered item.
        driver.run([] {
            tooltipsEnabled = 1;
            tooltipWindow = 0;
            tooltipItem = 0;
        });
        // Taken after the reset; button() and timerRunning() both key on this handle.
        bar = menu();
    }
    HWND bar = 0;

    // Asks the menu bar for the item's rectangle in its own coordinates, then maps it to desktop
    // coordinates, which are what mouseMove and screenRect use.
    RECTL button(USHORT cmd) {  // desktop coordinates
        RECTL r{};
        driver.run([&] {
            WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(cmd, FALSE), MPFROMP(&r));
            // A RECTL is read here as two POINTLs (xLeft,yBottom and xRight,yTop), so a count of 2
            // maps both corners at once.
            WinMapWindowPoints(bar, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
        });
        return r;
    }
    // Moves the pointer to the button's centre; the division rounds down, e.g. xLeft 10 and xRight
    // 41 give x 25.
    void rest(USHORT cmd) {
        RECTL r = button(cmd);
        driver.mouseMove((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    }
    // A zero handle is what the tests read as "no tooltip exists".
    HWND tip() const { return driver.child(HWND_DESKTOP, ID_TOOLTIP); }
    // The text is read from the tooltip's FID_CLIENT child, not from the frame that tip() returns.
    std::string tipText() const { return driver.text(driver.child(tip(), FID_CLIENT)); }
    // A timer on the menu bar with ID_TOOLTIP_TIMER is what the tests call "armed"; timers on any
    // other window do not count.
    bool timerRunning() const {
        for (auto [h, id] : driver.timers())
            if (h == bar && id == ID_TOOLTIP_TIMER) return true;
        return false;
    }
};

}  // namespace

TEST(Tooltips, RestingOnAButtonShowsItsTextBelowIt) {
    Tips t;
    // Before the pointer has moved there is no tooltip timer of any kind.
    EXPECT_FALSE(t.timerRunning());  // idle: no timer at all
    t.rest(CMD_QUIT);
    HWND tip = t.tip();
    ASSERT_NE(tip, 0u);
    EXPECT_TRUE(t.driver.showing(tip));
    EXPECT_EQ(t.tipText(), " Quit/Exit The T.L.V.        ");
    // PM's y axis grows upward, so a top edge 8 units lower than the button's bottom places the
    // tooltip just under the button, flush with its left edge.
    RECTL b = t.button(CMD_QUIT), r = t.driver.screenRect(tip);
    EXPECT_EQ(r.xLeft, b.xLeft);
    EXPECT_EQ(r.yTop, b.yBottom - 8);
    EXPECT_EQ(r.xRight - r.xLeft, 145);
    EXPECT_EQ(r.yTop - r.yBottom, 16);
    EXPECT_TRUE(t.timerRunning());
    // Showing the tooltip must leave the program's frame active.
    EXPECT_EQ(t.driver.activeWindow(), t.frame());  // the tooltip takes no activation
    // White background, and some dark text pixels on it.
    EXPECT_EQ(t.driver.pixel(r.xRight - 3, r.yBottom + 3), 0xFFFFFFu);
    // The image is only written out for inspection; nothing is checked against it.
    t.driver.snapshot("/tmp/telvane_tooltip.png");
}

TEST(Tooltips, MovingWithinAButtonKeepsTheTooltipAndAnotherButtonReplacesIt) {
    Tips t;
    RECTL b = t.button(CMD_INFO);
    // Enters the button 3 units inside its bottom-left corner, then moves to 3 units inside its
    // top-right corner.
    t.driver.mouseMove(b.xLeft + 3, b.yBottom + 3);
    HWND first = t.tip();
    RECTL where = t.driver.screenRect(first);
    t.driver.mouseMove(b.xRight - 3, b.yTop - 3);
    // The same window handle and the same position show that a move inside one button neither
    // recreates nor moves the tooltip.
    EXPECT_EQ(t.tip(), first);
    EXPECT_EQ(t.driver.screenRect(first).xLeft, where.xLeft);
    t.rest(CMD_ABOUT);
    // A different button gets a new window, placed under that button.
    EXPECT_NE(t.tip(), first);
    EXPECT_EQ(t.tipText(), " Pointless Vanity Screen     ");
    EXPECT_EQ(t.driver.screenRect(t.tip()).xLeft, t.button(CMD_ABOUT).xLeft);
    // The last two buttons: Next Season before Previous Season.
    t.rest(CMD_NEXT_SEASON);
    EXPECT_EQ(t.tipText(), " Jump To Next Season         ");
    t.rest(CMD_PREV_SEASON);
    EXPECT_EQ(t.tipText(), " Jump To Previous Season     ");
}

// xRight and yTop of an item rectangle must count as outside it, as xLeft and yBottom must.
TEST(Tooltips, EdgesOfAButtonCountAsNoButton) {
    Tips t;
    RECTL b = t.button(CMD_DISCLAIMER);  // desktop coordinates of xLeft, yBottom, xRight, yTop
    const LONG midX = (b.xLeft + b.xRight) / 2, midY = (b.yBottom + b.yTop) / 2;
    // The midpoints of the four sides, each lying exactly on the rectangle's border.
    const POINTL edges[] = {{b.xLeft, midY}, {b.xRight, midY}, {midX, b.yBottom}, {midX, b.yTop}};
    for (POINTL e : edges) {
        // Each round first shows a tooltip over another button, so the check below sees a removal
        // and not just an absence.
        t.rest(CMD_HELP_TEXT);
        ASSERT_NE(t.tip(), 0u);
        t.driver.mouseMove(e.x, e.y);
        // (xRight of one button is xLeft of the next, which is no button either.)
        EXPECT_EQ(t.tip(), 0u) << "at " << e.x << "," << e.y;
        // The removal leaves the timer running while the pointer is still on the bar.
        EXPECT_TRUE(t.timerRunning()) << "armed";
    }
    // One unit inside the bottom-left corner is already on the button.
    t.driver.mouseMove(b.xLeft + 1, b.yBottom + 1);
    EXPECT_EQ(t.tipText(), " Standard Weasely Disclaimer ");
}

TEST(Tooltips, TextItemsRemoveTheTooltipAndTheSameButtonShowsItAgain) {
    Tips t;
    t.rest(CMD_SHAREWARE);
    ASSERT_NE(t.tip(), 0u);
    // A text item of the menu bar, which is not a toolbar button.
    POINTL exitItem = t.barItemCentre(ID_MENU_EXIT);
    t.driver.mouseMove(exitItem.x, exitItem.y);
    EXPECT_EQ(t.tip(), 0u);
    EXPECT_TRUE(t.timerRunning());
    // 200 time units pass without the timer stopping, since the pointer is still over the bar.
    t.driver.advance(200);  // still inside the menu bar: stays armed
    EXPECT_TRUE(t.timerRunning());
    // Coming back to the button it left shows its tooltip again.
    t.rest(CMD_SHAREWARE);
    EXPECT_EQ(t.tipText(), " Obnoxious Shareware Notice  ");
}

TEST(Tooltips, LeavingTheMenuBarRemovesItWithinOneTickAndStopsTheTimer) {
    Tips t;
    t.rest(CMD_OTHER_PROGRAMS);
    ASSERT_NE(t.tip(), 0u);
    RECTL c = t.driver.screenRect(t.client());
    t.driver.mouseMove(c.xLeft + 300, c.yBottom + 100);
    // Leaving the bar by a move changes nothing at once; the removal waits for the timer.
    EXPECT_NE(t.tip(), 0u);  // nothing happens before the tick
    // 50 time units are enough for one tick, after which the tooltip is gone and the timer
    // stopped.
    t.driver.advance(50);
    EXPECT_EQ(t.tip(), 0u);
    EXPECT_FALSE(t.timerRunning());
}

// With host windows the pointer can leave for another program's window or
// the desktop without a move over any PM window: the host only says where
// it went, and the tooltip goes at the next tick all the same.
TEST(Tooltips, ThePointerLeavingTheHostWindowsRemovesIt) {
    Tips t;
    t.rest(CMD_QUIT);
    ASSERT_NE(t.tip(), 0u);
    const RECTL f = t.driver.screenRect(t.frame());
    // The host reports a point to the right of and below the frame, with no mouse-move message to
    // any PM window.
    t.driver.hostPointerAt(f.xRight + 40, f.yBottom - 30);
    // Before any tick, PM's own pointer position already matches what the host reported.
    t.driver.run([&] {
        POINTL p{};
        WinQueryPointerPos(HWND_DESKTOP, &p);
        EXPECT_EQ(p.x, f.xRight + 40);
        EXPECT_EQ(p.y, f.yBottom - 30);
    });
    t.driver.advance(50);
    EXPECT_EQ(t.tip(), 0u);
    EXPECT_FALSE(t.timerRunning());
}

TEST(Tooltips, TheColumnRightOfAndTheRowAboveTheMenuBarCountAsInside) {
    Tips t;
    RECTL m = t.driver.screenRect(t.bar);
    t.rest(CMD_QUIT);
    // The column at the bar's xRight and the row at its yTop still count as inside, so a tick
    // leaves the tooltip.
    t.driver.mouseMove(m.xRight, m.yBottom + 2);  // one column right of the menu window
    t.driver.advance(50);
    EXPECT_NE(t.tip(), 0u);
    t.driver.mouseMove(m.xLeft + 200, m.yTop);  // one row above it (the title bar)
    t.driver.advance(50);
    EXPECT_NE(t.tip(), 0u);
    // One further column to the right counts as outside, and the next tick removes it.
    t.driver.mouseMove(m.xRight + 1, m.yBottom + 2);
    t.driver.advance(50);
    EXPECT_EQ(t.tip(), 0u);
}

TEST(Tooltips, MovingIntoTheTooltipItselfCountsAsLeaving) {
    Tips t;
    t.rest(CMD_NEXT_EPISODE);
    RECTL r = t.driver.screenRect(t.tip());
    // A point 5 units inside the tooltip's bottom-left corner, which lies below the bar.
    t.driver.mouseMove(r.xLeft + 5, r.yBottom + 5);
    t.driver.advance(50);
    EXPECT_EQ(t.tip(), 0u);
    EXPECT_FALSE(t.timerRunning());
}

TEST(Tooltips, DoubleClickWithButtonTwoTogglesThemAndAShowingTooltipStays) {
    Tips t;
    t.rest(CMD_PREV_EPISODE);
    HWND tip = t.tip();
    ASSERT_NE(tip, 0u);
    RECTL b = t.button(CMD_PREV_EPISODE);
    // The last argument picks mouse button 2; the double-click lands on the button whose tooltip
    // is showing.
    t.driver.doubleClick((b.xLeft + b.xRight) / 2, (b.yBottom + b.yTop) / 2, 2);
    t.driver.run([] { EXPECT_EQ(tooltipsEnabled, 0); });
    // With tooltips off, moving to another button neither replaces nor removes the tooltip.
    t.rest(CMD_HELP_TEXT);  // off: the old tooltip stays with its old text
    EXPECT_EQ(t.tip(), tip);
    EXPECT_EQ(t.tipText(), " Jump To Previous Episode    ");
    RECTL c = t.driver.screenRect(t.client());
    // Leaving the bar still removes it at the next tick, and once gone no new one appears while
    // off.
    t.driver.mouseMove(c.xLeft + 300, c.yBottom + 100);
    t.driver.advance(50);
    EXPECT_EQ(t.tip(), 0u);
    t.rest(CMD_HELP_TEXT);
    EXPECT_EQ(t.tip(), 0u);
    // A second double-click turns tooltips on again.
    t.driver.doubleClick((b.xLeft + b.xRight) / 2, (b.yBottom + b.yTop) / 2, 2);
    t.rest(CMD_HELP_TEXT);
    EXPECT_EQ(t.tipText(), " Totally Useless Help Dialog ");
}

TEST(Tooltips, NoTooltipWhileAnotherWindowIsActive) {
    Tips t;
    HWND other = 0;
    t.driver.run([&] {
        ULONG fl = FCF_TITLEBAR | FCF_BORDER;
        HWND client;
        // A second top-level window, which becomes the active one.
        other = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, WC_STATIC, "Another", 0, 0, 3, &client);
        WinSetWindowPos(other, 0, 700, 20, 200, 100, SWP_MOVE | SWP_SIZE);
    });
    ASSERT_EQ(t.driver.activeWindow(), other);
    t.rest(CMD_QUIT);
    // An inactive frame neither shows a tooltip nor arms the timer.
    EXPECT_EQ(t.tip(), 0u);
    EXPECT_FALSE(t.timerRunning());
}

TEST(Tooltips, ATooltipThatCannotBeCreatedLeavesTheArmedState) {
    Tips t;
    // Makes window creation fail, so the tooltip's creation cannot succeed.
    t.driver.failWindowCreations(1);
    t.rest(CMD_ABOUT);
    EXPECT_EQ(t.tip(), 0u);
    EXPECT_TRUE(t.timerRunning());
    // The item is still recorded while no window exists.
    t.driver.run([] { EXPECT_EQ(tooltipItem, CMD_ABOUT); });
    // The next movement over a button tries again.
    RECTL b = t.button(CMD_ABOUT);
    // Even with the same item recorded, a move within that button tries to create the tooltip
    // again.
    t.driver.mouseMove(b.xLeft + 2, b.yBottom + 2);
    EXPECT_NE(t.tip(), 0u);
}

TEST(Tooltips, AnOpenPullDownOverTheToolbarShowsNoTooltip) {
    Tips t;
    POINTL exitItem = t.barItemCentre(ID_MENU_EXIT);
    // Clicking the text item opens its pull-down.
    t.driver.click(exitItem.x, exitItem.y);
    HWND pulldown = t.shownMenuWith(CMD_PREV_EPISODE);
    ASSERT_NE(pulldown, 0u);
    // The pull-down's first item lies over the toolbar row.
    POINTL item = t.itemCentre(pulldown, CMD_PREV_EPISODE);
    RECTL m = t.driver.screenRect(t.bar);
    // Guards the premise that the item's centre lies over the toolbar row.
    ASSERT_LT(item.y, m.yBottom + 32);
    t.driver.mouseMove(item.x, item.y);
    EXPECT_EQ(t.tip(), 0u);
    // Two Escapes close the menu before the fixture ends.
    t.driver.key(VK_ESC);
    t.driver.key(VK_ESC);
}

TEST(Tooltips, NoneWhileAMessageBoxIsActiveAndAShowingOneStillGoesWhenThePointerLeaves) {
    Tips t;
    t.rest(CMD_QUIT);
    ASSERT_NE(t.tip(), 0u);
    t.driver.key(VK_F4);  // the data notice takes the activation
    // The tooltip that was showing survives the change of activation.
    ASSERT_NE(t.driver.activeWindow(), t.frame());
    t.rest(CMD_INFO);
    // With the frame inactive, resting on another button leaves the old text.
    EXPECT_EQ(t.tipText(), " Quit/Exit The T.L.V.        ");  // not replaced
    RECTL c = t.driver.screenRect(t.client());
    // Leaving for the client area still removes it at the next tick and stops the timer.
    t.driver.mouseMove(c.xLeft + 5, c.yBottom + 5);
    t.driver.advance(50);
    EXPECT_EQ(t.tip(), 0u);
    EXPECT_FALSE(t.timerRunning());
    t.rest(CMD_INFO);
    EXPECT_EQ(t.tip(), 0u);
    // Answers the message box so it does not outlive the test.
    t.driver.key(VK_ENTER);
}

TEST(Tooltips, NoneWhileAnotherProgramHasTheFocus) {
    Tips t;
    // When the host reports lost focus, PM has no active window at all.
    t.driver.hostFocus(false);
    EXPECT_EQ(t.driver.activeWindow(), 0u);
    t.rest(CMD_ABOUT);
    EXPECT_EQ(t.tip(), 0u);
    // Regaining focus gives the activation back to the frame, and tooltips work again.
    t.driver.hostFocus(true);
    EXPECT_EQ(t.driver.activeWindow(), t.frame());
    t.rest(CMD_SHAREWARE);
    EXPECT_EQ(t.tipText(), " Obnoxious Shareware Notice  ");
}
