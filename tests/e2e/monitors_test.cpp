// Where the program's windows go on desktops with panels and with two
// monitors: the main frame, its maximised rectangle, the F2 message box,
// the help window, the episode dialog and a pull-down each lie inside one
// monitor's work area, the one the main window is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/help.h"
#include "e2e/episodes_fixture.h"

namespace {

struct Desk {
    const char* name;
    int width, height;
    std::vector<RECTL> areas;  // PM coordinates; the first is where the program starts
};

const Desk kDesks[] = {
    {"single screen", 1024, 768, {}},
    {"bottom panel", 1024, 768, {{0, 40, 1024, 768}}},
    {"top panel", 1024, 768, {{0, 0, 1024, 738}}},
    {"left panel", 1024, 768, {{64, 0, 1024, 768}}},
    {"two monitors, left first", 2048, 768, {{0, 0, 1024, 768}, {1024, 0, 2048, 768}}},
    {"two monitors, right first", 2048, 768, {{1024, 30, 2048, 768}, {0, 0, 1024, 768}}},
    {"two monitors of two heights", 1664, 1024, {{1024, 0, 1664, 480}, {0, 0, 1024, 1024}}},
};

std::string describe(const RECTL& r) {
    return "(" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + ")-(" + std::to_string(r.xRight) +
           "," + std::to_string(r.yTop) + ")";
}

// Inside the area; a window taller than it starts at its top.
void expectInside(const RECTL& r, const RECTL& area, const char* what) {
    const bool tall = r.yTop - r.yBottom > area.yTop - area.yBottom;
    EXPECT_TRUE(r.xLeft >= area.xLeft && r.xRight <= area.xRight &&
                (tall ? r.yTop == area.yTop : r.yBottom >= area.yBottom && r.yTop <= area.yTop))
        << what << " " << describe(r) << " outside " << describe(area);
}

HWND topmost(const pm::testing::Driver& d) {
    const auto tops = d.topLevelWindows();
    return tops.empty() ? 0 : tops.back();
}

void sysCommand(pm::testing::Driver& d, HWND frame, USHORT cmd) {
    d.run([&] { WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, FALSE)); });
    d.waitIdle();
}

TEST(Monitors, EveryWindowLiesInsideTheWorkAreaOfTheMainWindowsMonitor) {
    eptest::DataDir data;
    eptest::InDirectory in(data.root());
    for (const Desk& desk : kDesks) {
        SCOPED_TRACE(desk.name);
        eptest::EpisodeProgram p(desk.width, desk.height, desk.areas);
        const RECTL area = desk.areas.empty() ? RECTL{0, 0, desk.width, desk.height} : desk.areas.front();
        const HWND frame = p.frame();
        ASSERT_NE(frame, 0u);
        const RECTL f = p.driver.screenRect(frame);
        expectInside(f, area, "main frame");
        // Three quarters of the work area, from its top left corner.
        EXPECT_EQ(f.xRight - f.xLeft, (area.xRight - area.xLeft) * 3 / 4);
        EXPECT_EQ(f.yTop - f.yBottom, (area.yTop - area.yBottom) * 3 / 4);
        EXPECT_EQ(f.xLeft, area.xLeft + 16);
        EXPECT_EQ(f.yTop, area.yTop - 16);

        sysCommand(p.driver, frame, SC_MAXIMIZE);
        const RECTL m = p.driver.screenRect(frame);
        EXPECT_TRUE(m.xLeft == area.xLeft && m.yBottom == area.yBottom && m.xRight == area.xRight &&
                    m.yTop == area.yTop)
            << "maximised " << describe(m) << ", work area " << describe(area);
        sysCommand(p.driver, frame, SC_RESTORE);
        EXPECT_EQ(describe(p.driver.screenRect(frame)), describe(f));

        p.driver.key(VK_F2);
        expectInside(p.driver.screenRect(topmost(p.driver)), area, "F2 message box");
        p.driver.key(VK_ENTER);

        p.driver.key(VK_F1);
        const HWND help = p.driver.findWindow(HELP_WINDOW_TITLE);
        ASSERT_NE(help, 0u);
        expectInside(p.driver.screenRect(help), area, "help window");
        p.driver.key(VK_F3);
        ASSERT_EQ(p.driver.findWindow(HELP_WINDOW_TITLE), 0u);

        p.command(1027);  // no data here: an error box, then the dialog
        p.driver.key(VK_ENTER);
        const HWND dlg = topmost(p.driver);
        ASSERT_NE(dlg, frame);
        expectInside(p.driver.screenRect(dlg), area, "episode dialog");
        p.driver.key(VK_ENTER);

        p.driver.chr('e', KC_ALT);
        expectInside(p.driver.screenRect(topmost(p.driver)), area, "Episodes pull-down");
        p.driver.chr('7');
        expectInside(p.driver.screenRect(topmost(p.driver)), area, "season 7 cascade");
        p.driver.key(VK_ESC);
        p.driver.key(VK_ESC);
        p.driver.key(VK_ESC);
    }
}

// Two monitors side by side, the main window on the left one close to the
// seam: what opens from it stays on the left monitor, not across the seam.
TEST(Monitors, WindowsOpenedNearTheSeamStayOnTheOwnersMonitor) {
    eptest::DataDir data;
    eptest::InDirectory in(data.root());
    const RECTL left{0, 0, 1024, 768}, right{1024, 0, 2048, 768};
    eptest::EpisodeProgram p(2048, 768, {left, right});
    const HWND frame = p.frame();
    // Mostly on the left monitor, its right edge a little over the seam.
    p.driver.run([&] { WinSetWindowPos(frame, 0, 460, 100, 600, 500, SWP_MOVE | SWP_SIZE); });
    p.driver.waitIdle();

    sysCommand(p.driver, frame, SC_MAXIMIZE);
    EXPECT_EQ(describe(p.driver.screenRect(frame)), describe(left));
    sysCommand(p.driver, frame, SC_RESTORE);

    p.driver.key(VK_F2);
    expectInside(p.driver.screenRect(topmost(p.driver)), left, "F2 message box");
    p.driver.key(VK_ENTER);

    p.command(1027);
    p.driver.key(VK_ENTER);
    expectInside(p.driver.screenRect(topmost(p.driver)), left, "episode dialog");
    p.driver.key(VK_ENTER);

    // The rightmost pull-down of the action bar, whose item is near the seam.
    p.driver.chr('h', KC_ALT);
    const HWND pulldown = topmost(p.driver);
    ASSERT_NE(pulldown, frame);
    expectInside(p.driver.screenRect(pulldown), left, "Help pull-down");
    p.driver.key(VK_ESC);
    p.driver.key(VK_ESC);

    // A right click close to the seam: the context menu stays on the left.
    p.driver.click(1010, 300, 2);
    expectInside(p.driver.screenRect(topmost(p.driver)), left, "context menu");
    p.driver.key(VK_ESC);

    // Moved over to the right monitor, its boxes follow it.
    p.driver.run([&] { WinSetWindowPos(frame, 0, 1300, 100, 600, 500, SWP_MOVE); });
    p.driver.waitIdle();
    p.driver.key(VK_F2);
    expectInside(p.driver.screenRect(topmost(p.driver)), right, "F2 message box");
    p.driver.key(VK_ENTER);
}

// A panel comes and goes while the frame is maximised: the frame follows
// the work area.
TEST(Monitors, AMaximisedFrameFollowsTheWorkAreaWhenAPanelComesOrGoes) {
    e2e::Program p(1024, 768, {});
    const HWND frame = p.frame();
    sysCommand(p.driver, frame, SC_MAXIMIZE);
    EXPECT_EQ(describe(p.driver.screenRect(frame)), describe(RECTL{0, 0, 1024, 768}));
    p.driver.workAreas({{0, 32, 1024, 768}});
    EXPECT_EQ(describe(p.driver.screenRect(frame)), describe(RECTL{0, 32, 1024, 768}));
    p.driver.workAreas({});
    EXPECT_EQ(describe(p.driver.screenRect(frame)), describe(RECTL{0, 0, 1024, 768}));
    sysCommand(p.driver, frame, SC_RESTORE);
    EXPECT_EQ(p.driver.screenRect(frame).xLeft, 16);
}

}  // namespace
