// WinMessageBox: the box it shows, how it wraps its text, the ways it ends,
// moving it; WinAlarm.
#include <gtest/gtest.h>

#include "unit/dlg_program.h"

using pm::testing::Driver;
using namespace dlgtest;

namespace {

// Written inside the owner's window procedure and read by the test after driver calls.
ULONG boxResult = 0;
bool boxReturned = false;
// Lets the test show that the owner was enabled until the box disabled it.
bool ownerEnabledBefore = false;

// Opens the box from the owner's window procedure; returns it while it runs.
HWND openBox(Driver& d, std::string text, std::string title, ULONG style = MB_MOVEABLE) {
    // Cleared before each box, since the globals outlive one case.
    boxResult = 0;
    boxReturned = false;
    // Captured by value because the lambda runs later inside the program, while openBox's own
    // arguments go out of scope.
    open(d, [text, title, style](HWND client) {
        ownerEnabledBefore = WinIsWindowEnabled(ownerFrame);
        boxResult = WinMessageBox(HWND_DESKTOP, client, text.c_str(), title.c_str(), 75, style);
        boxReturned = true;
    });
    // The window is found by its title while the box's modal loop is running; a zero handle means
    // no box appeared.
    return d.findWindow(title);
}

bool enabled(Driver& d, HWND hwnd) {
    bool on = false;
    d.run([&] { on = WinIsWindowEnabled(hwnd); });
    return on;
}

// Runs on the program's side, as WinQuerySysValue must.
LONG sysValue(Driver& d, LONG v) {
    LONG r = 0;
    d.run([&] { r = WinQuerySysValue(HWND_DESKTOP, v); });
    return r;
}

TEST(DlgMessageBox, ShowsTitleTextAndOneOkButtonModallyCentredOnTheScreen) {
    Driver d;
    start(d);
    HWND box = openBox(d, "Thanks for trying the stand-in!", "Farewell From The Lab");
    ASSERT_NE(box, 0u);
    EXPECT_FALSE(boxReturned);
    USHORT id = 0;
    d.run([&] { id = WinQueryWindowUShort(box, QWS_ID); });
    EXPECT_EQ(id, 75);
    EXPECT_EQ(d.text(d.child(box, FID_TITLEBAR)), "Farewell From The Lab");
    const HWND text = d.child(box, pm::kMessageBoxTextId);
    EXPECT_EQ(d.text(text), "Thanks for trying the stand-in!");
    const HWND ok = d.child(box, MBID_OK);
    ASSERT_NE(ok, 0u);
    EXPECT_EQ(d.text(ok), "OK");
    EXPECT_EQ(d.child(box, MBID_CANCEL), 0u);
    EXPECT_EQ(d.activeWindow(), box);
    EXPECT_EQ(d.focusWindow(), ok);
    EXPECT_TRUE(ownerEnabledBefore);
    EXPECT_FALSE(enabled(d, ownerFrame));

    const RECTL r = d.screenRect(box);
    // Twice the centre compared with the 1024 by 768 screen, allowing one pixel of rounding for
    // odd sizes.
    EXPECT_LE(std::abs((r.xLeft + r.xRight) - 1024), 1);
    EXPECT_LE(std::abs((r.yBottom + r.yTop) - 768), 1);
    // Text above the button, the button centred.
    const RECTL t = d.screenRect(text), b = d.screenRect(ok);
    EXPECT_GT(t.yBottom, b.yTop);
    // The OK button is centred horizontally in the box, within a pixel.
    EXPECT_LE(std::abs((b.xLeft + b.xRight) - (r.xLeft + r.xRight)), 1);
    // The text control drew something other than background.
    EXPECT_TRUE(ink(grab(d, t), sys(SYSCLR_DIALOGBACKGROUND)).any);
    d.snapshot("/tmp/dlg_msgbox_short.png");

    d.key(VK_ENTER);
    EXPECT_TRUE(boxReturned);
    EXPECT_EQ(boxResult, static_cast<ULONG>(MBID_OK));
    bool alive = true;
    d.run([&] { alive = WinIsWindow(1, box); });
    EXPECT_FALSE(alive);
    EXPECT_TRUE(enabled(d, ownerFrame));
    EXPECT_EQ(d.activeWindow(), ownerFrame);
    EXPECT_EQ(d.focusWindow(), ownerClient);
}

// With OK alone, every ending, Esc included, gives MBID_OK; with Cancel present, Esc and a click
// on Cancel give MBID_CANCEL.
TEST(DlgMessageBox, EndsWithTheButtonsIdWhicheverWayItIsClosed) {
    struct Case {
        const char* how;
        ULONG style;
        std::function<void(Driver&, HWND)> act;
        ULONG result;
    };
    auto clickOn = [](USHORT id) {
        return [id](Driver& d, HWND box) {
            POINTL c = centre(d.screenRect(d.child(box, id)));
            d.click(c.x, c.y);
        };
    };
    const std::vector<Case> cases = {
        {"Enter", MB_MOVEABLE, [](Driver& d, HWND) { d.key(VK_ENTER); }, MBID_OK},
        {"Esc", MB_MOVEABLE, [](Driver& d, HWND) { d.key(VK_ESC); }, MBID_OK},
        {"Alt+F4", MB_MOVEABLE, [](Driver& d, HWND) { d.key(VK_F4, KC_ALT); }, MBID_OK},
        {"Space", MB_MOVEABLE, [](Driver& d, HWND) { d.key(VK_SPACE); }, MBID_OK},
        {"a click on OK", MB_MOVEABLE, clickOn(MBID_OK), MBID_OK},
        {"Enter with Cancel there", MB_OKCANCEL, [](Driver& d, HWND) { d.key(VK_ENTER); }, MBID_OK},
        {"Esc with Cancel there", MB_OKCANCEL, [](Driver& d, HWND) { d.key(VK_ESC); }, MBID_CANCEL},
        {"a click on Cancel", MB_OKCANCEL, clickOn(MBID_CANCEL), MBID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Driver d;
        start(d);
        HWND box = openBox(d, "Proceed?", "Question", c.style);
        ASSERT_NE(box, 0u);
        c.act(d, box);
        EXPECT_TRUE(boxReturned);
        EXPECT_EQ(boxResult, c.result);
        EXPECT_EQ(d.activeWindow(), ownerFrame);
    }
}

TEST(DlgMessageBox, WrapsLongLinesKeepsLineFeedsAndStaysWithinSixtyPercentOfTheScreen) {
    Driver d;
    start(d);
    const std::string text =
        "Short first line,\nthen a blank line:\n\n"
        "and a paragraph long enough that no box on this screen could hold it on one line, so the box "
        "must break it at its blanks into several lines of its own.\n";
    HWND box = openBox(d, text, "Long Notice");
    ASSERT_NE(box, 0u);
    const RECTL r = d.screenRect(box);
    // At most 60% of the screen width: 1024 * 6 / 10 = 614 pixels with integer division.
    EXPECT_LE(r.xRight - r.xLeft, 1024 * 6 / 10);
    const RECTL t = d.screenRect(d.child(box, pm::kMessageBoxTextId));
    const LONG fh = sysValue(d, SV_CYCHAR);
    // The lines are computed again at the text control's width, so the checks below hold only if
    // the box wraps the same way.
    const auto lines = pm::testing::wrapSystemText(text, t.xRight - t.xLeft);
    // At least two given lines, the blank one, and two or more from the long paragraph.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Short first line,");
    EXPECT_EQ(lines[2], "");
    // The trailing line feed adds no line, so the height is exactly lines times character height.
    EXPECT_EQ(t.yTop - t.yBottom, static_cast<LONG>(lines.size()) * fh);  // no gap for the final line feed
    // Ink on the last line, none on the blank one.
    const Pixels p = grab(d, t);
    const uint32_t bg = sys(SYSCLR_DIALOGBACKGROUND);
    // Rows count from the top, so line n covers rows n * fh up to (n + 1) * fh - 1.
    auto rowHasInk = [&](LONG line) {
        for (LONG y = line * fh; y < (line + 1) * fh; ++y)
            for (LONG x = 0; x < p.width(); ++x)
                if (p.at(x, y) != bg) return true;
        return false;
    };
    EXPECT_FALSE(rowHasInk(2));
    EXPECT_TRUE(rowHasInk(static_cast<LONG>(lines.size()) - 1));
    d.snapshot("/tmp/dlg_msgbox_long.png");
    d.key(VK_ENTER);
    EXPECT_EQ(boxResult, static_cast<ULONG>(MBID_OK));
}

TEST(DlgMessageBox, IsWideEnoughForItsTitle) {
    Driver d;
    start(d);
    const std::string title = "A Rather Long Title For A Very Short Notice Indeed";
    HWND box = openBox(d, "Ok.", title);
    ASSERT_NE(box, 0u);
    const RECTL r = d.screenRect(box);
    const RECTL tb = d.screenRect(d.child(box, FID_TITLEBAR));
    // The title bar must fit the whole title and end inside the box.
    EXPECT_GE(tb.xRight - tb.xLeft, pm::testing::titleTextWidth(title));
    EXPECT_LE(tb.xRight, r.xRight);
    d.key(VK_ENTER);
}

TEST(DlgMessageBox, MoveableBoxFollowsItsTitleBarOthersStayPut) {
    // The style & MB_MOVEABLE check below decides which outcome each style must show.
    for (ULONG style : {ULONG{MB_MOVEABLE}, ULONG{MB_OK}}) {
        SCOPED_TRACE(style);
        Driver d;
        start(d);
        HWND box = openBox(d, "Drag me.", "Drag", style);
        ASSERT_NE(box, 0u);
        const RECTL before = d.screenRect(box);
        const POINTL grip = centre(d.screenRect(d.child(box, FID_TITLEBAR)));
        d.buttonDown(grip.x, grip.y);
        // A drag by -100, -50 must move a moveable box by exactly that much.
        d.mouseMove(grip.x - 100, grip.y - 50);
        d.buttonUp(grip.x - 100, grip.y - 50);
        const RECTL after = d.screenRect(box);
        if (style & MB_MOVEABLE) {
            EXPECT_EQ(after.xLeft, before.xLeft - 100);
            EXPECT_EQ(after.yBottom, before.yBottom - 50);
        } else {
            EXPECT_EQ(after.xLeft, before.xLeft);
            EXPECT_EQ(after.yBottom, before.yBottom);
        }
        d.key(VK_ENTER);
        EXPECT_EQ(boxResult, static_cast<ULONG>(MBID_OK));
    }
}

// WinAlarm returns TRUE, and the driver records each alarm in the order it was sounded.
TEST(DlgMessageBox, AlarmReachesTheBackend) {
    Driver d;
    start(d);
    BOOL ok = FALSE;
    d.run([&] {
        ok = WinAlarm(HWND_DESKTOP, WA_NOTE);
        WinAlarm(HWND_DESKTOP, WA_ERROR);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(d.alarms(), (std::vector<unsigned long>{WA_NOTE, WA_ERROR}));
}

}  // namespace
