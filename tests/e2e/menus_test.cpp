// The action bar, its pull-downs, the toolbar row and the accelerators of
// the real program.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "e2e/program.h"
#include "ids.h"

using e2e::commandsSeen;
using e2e::Program;

namespace {
std::vector<USHORT> commands(std::initializer_list<USHORT> l) { return l; }
}  // namespace

TEST(Accelerators, EachBindingDeliversItsCommandAndOtherKeysNothing) {
    Program p;
    p.recordCommands();
    struct Case {
        USHORT vk;
        char ch;
        USHORT mods;
        USHORT cmd;
    };
    const Case cases[] = {
        {VK_F2, 0, 0, CMD_HELP_TEXT},       {VK_F3, 0, 0, CMD_DISCLAIMER},   {VK_F4, 0, 0, CMD_INFO},
        {VK_F5, 0, 0, CMD_ABOUT},           {VK_F6, 0, 0, CMD_SHAREWARE},    {VK_F7, 0, 0, CMD_OTHER_PROGRAMS},
        {VK_F9, 0, 0, CMD_QUIT},            {0, 'l', KC_CTRL, CMD_PREV_EPISODE}, {0, 'L', KC_CTRL | KC_SHIFT, CMD_PREV_EPISODE},
        {0, 'r', KC_CTRL, CMD_NEXT_EPISODE}, {0, 'R', KC_CTRL | KC_SHIFT, CMD_NEXT_EPISODE},
        {0, 'u', KC_CTRL, CMD_PREV_SEASON}, {0, 'U', KC_CTRL | KC_SHIFT, CMD_PREV_SEASON},
        {0, 'd', KC_CTRL, CMD_NEXT_SEASON}, {0, 'D', KC_CTRL | KC_SHIFT, CMD_NEXT_SEASON},
    };
    for (const Case& c : cases) {
        commandsSeen().clear();
        if (c.vk)
            p.driver.key(c.vk, c.mods);
        else
            p.driver.chr(c.ch, c.mods);
        EXPECT_EQ(commandsSeen(), commands({c.cmd})) << "key vk " << c.vk << " char " << c.ch;
    }
    // Keys outside the table deliver nothing (F10 enters the action bar instead).
    commandsSeen().clear();
    p.driver.key(VK_F1);
    p.driver.key(VK_F8);
    p.driver.chr('l');
    p.driver.chr('x', KC_CTRL);
    p.driver.key(VK_F10);
    p.driver.key(VK_ESC);
    EXPECT_TRUE(commandsSeen().empty());
}

TEST(ActionBar, ChoosingAnItemByMouseDeliversItsCommandAndOpeningSubmenusNothing) {
    Program p;
    p.recordCommands();
    POINTL help = p.barItemCentre(ID_MENU_HELP);
    p.driver.click(help.x, help.y);
    HWND pulldown = p.shownMenuWith(CMD_ABOUT);
    ASSERT_NE(pulldown, 0u);
    EXPECT_TRUE(commandsSeen().empty());
    POINTL about = p.itemCentre(pulldown, CMD_ABOUT);
    p.driver.click(about.x, about.y);
    EXPECT_EQ(commandsSeen(), commands({CMD_ABOUT}));
    EXPECT_FALSE(p.driver.showing(pulldown));

    // Episodes > Season 3 > its fourth episode, by mouse; the cascade opens on hover.
    commandsSeen().clear();
    POINTL episodes = p.barItemCentre(ID_MENU_EPISODES);
    p.driver.click(episodes.x, episodes.y);
    HWND seasons = p.shownMenuWith(5103);
    ASSERT_NE(seasons, 0u);
    POINTL s3 = p.itemCentre(seasons, 5103);
    p.driver.mouseMove(s3.x, s3.y);
    HWND season3 = p.shownMenuWith(1052);
    ASSERT_NE(season3, 0u);
    EXPECT_TRUE(commandsSeen().empty());
    POINTL ep = p.itemCentre(season3, 1052);
    p.driver.click(ep.x, ep.y);
    EXPECT_EQ(commandsSeen(), commands({1052}));
}

// The mouse in menu mode: a second press on the open bar item closes its
// pull-down, a drag with the button down moves from pull-down to pull-down
// and a release on an item chooses it, a press beside every menu leaves.
TEST(ActionBar, PressDragAndReleaseAcrossTheBarAndItsPullDowns) {
    Program p;
    p.recordCommands();
    const POINTL help = p.barItemCentre(ID_MENU_HELP);
    p.driver.click(help.x, help.y);
    const HWND helpMenu = p.shownMenuWith(CMD_ABOUT);
    ASSERT_NE(helpMenu, 0u);
    p.driver.click(help.x, help.y);
    EXPECT_FALSE(p.driver.showing(helpMenu));

    const POINTL episodes = p.barItemCentre(ID_MENU_EPISODES);
    p.driver.buttonDown(episodes.x, episodes.y);
    const HWND seasons = p.shownMenuWith(ID_MENU_SEASON3);
    ASSERT_NE(seasons, 0u);
    p.driver.mouseMove(help.x, help.y);
    EXPECT_FALSE(p.driver.showing(seasons));
    ASSERT_EQ(p.shownMenuWith(CMD_ABOUT), helpMenu);
    const POINTL about = p.itemCentre(helpMenu, CMD_ABOUT);
    p.driver.mouseMove(about.x, about.y);
    EXPECT_TRUE(commandsSeen().empty());
    p.driver.buttonUp(about.x, about.y);
    EXPECT_EQ(commandsSeen(), commands({CMD_ABOUT}));
    EXPECT_FALSE(p.driver.showing(helpMenu));

    const HWND clientWnd = p.client();
    RECTL client{};
    p.driver.run([&] {
        WinQueryWindowRect(clientWnd, &client);
        WinMapWindowPoints(clientWnd, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&client), 2);
    });
    for (int button : {1, 3}) {
        commandsSeen().clear();
        p.driver.click(help.x, help.y);
        ASSERT_TRUE(p.driver.showing(helpMenu));
        p.driver.click((client.xLeft + client.xRight) / 2, (client.yBottom + client.yTop) / 2, button);
        EXPECT_FALSE(p.driver.showing(helpMenu)) << "button " << button;
        EXPECT_TRUE(commandsSeen().empty()) << "button " << button;
    }
}

TEST(ActionBar, KeyboardMnemonicsDigitsAndArrowsChooseItems) {
    Program p;
    p.recordCommands();
    // F10 enters the bar; Right moves to "~Episodes", Down opens it.
    p.driver.key(VK_F10);
    p.driver.key(VK_RIGHT);
    p.driver.key(VK_DOWN);
    ASSERT_NE(p.shownMenuWith(5101), 0u);
    p.driver.chr('7');  // "Season ~7"
    ASSERT_NE(p.shownMenuWith(1160), 0u);
    p.driver.chr('3');  // run rows 260..269 carry the digits: "#26~3" is command 1163
    EXPECT_EQ(commandsSeen(), commands({1163}));

    // Alt+X opens "E~xit"; "~N" chooses Next Episode.
    commandsSeen().clear();
    p.driver.chr('x', KC_ALT);
    ASSERT_NE(p.shownMenuWith(CMD_NEXT_EPISODE), 0u);
    p.driver.chr('n');
    EXPECT_EQ(commandsSeen(), commands({CMD_NEXT_EPISODE}));

    // In season 1 the digit 2 is the first row (#101/10~2) and Enter chooses it.
    commandsSeen().clear();
    p.driver.chr('e', KC_ALT);
    p.driver.chr('1');
    HWND season1 = p.shownMenuWith(1002);
    ASSERT_NE(season1, 0u);
    p.driver.chr('1');  // no row of season 1 takes the digit 1
    EXPECT_TRUE(commandsSeen().empty());
    EXPECT_TRUE(p.driver.showing(season1));
    p.driver.chr('2');
    EXPECT_EQ(commandsSeen(), commands({1002}));

    // Esc backs out one level at a time and separators are never chosen.
    commandsSeen().clear();
    p.driver.chr('h', KC_ALT);
    HWND help = p.shownMenuWith(CMD_HELP_TEXT);
    ASSERT_NE(help, 0u);
    p.driver.key(VK_DOWN);  // skips the separator to "Weasely ~Disclaimer"
    p.driver.key(VK_ENTER);
    EXPECT_EQ(commandsSeen(), commands({CMD_DISCLAIMER}));
    p.driver.chr('h', KC_ALT);
    p.driver.key(VK_ESC);
    EXPECT_FALSE(p.driver.showing(help));
    p.driver.key(VK_ESC);
    EXPECT_TRUE(commandsSeen() == commands({CMD_DISCLAIMER}));
}

TEST(Toolbar, ButtonsDeliverTheirCommandsLeftToRight) {
    Program p;
    p.recordCommands();
    const USHORT order[] = {CMD_QUIT, CMD_HELP_TEXT, CMD_DISCLAIMER, CMD_INFO, CMD_ABOUT, CMD_SHAREWARE,
                            CMD_OTHER_PROGRAMS, CMD_PREV_EPISODE, CMD_NEXT_EPISODE, CMD_NEXT_SEASON, CMD_PREV_SEASON};
    LONG lastX = -1;
    for (USHORT cmd : order) {
        POINTL c = p.barItemCentre(cmd);
        EXPECT_GT(c.x, lastX);
        lastX = c.x;
        commandsSeen().clear();
        p.driver.click(c.x, c.y);
        EXPECT_EQ(commandsSeen(), commands({cmd}));
    }
}

TEST(Toolbar, ItemRectangleQueryOnTheTopLevelFindsTheSecondButton) {
    Program p;
    HWND menu = p.menu();
    RECTL top{}, deep{}, first{};
    BOOL found = FALSE, inSub = FALSE;
    p.driver.run([&] {
        found = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(CMD_HELP_TEXT, FALSE), MPFROMP(&top)));
        WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(CMD_QUIT, FALSE), MPFROMP(&first));
        inSub = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(1100, FALSE), MPFROMP(&deep)));
    });
    EXPECT_TRUE(found);
    EXPECT_FALSE(inSub);  // episodes live in submenus only
    EXPECT_EQ(top.xRight - top.xLeft, 31);
    EXPECT_EQ(top.yTop - top.yBottom, 32);
    EXPECT_EQ(top.xLeft, first.xRight);  // right after the first button
    EXPECT_EQ(top.yBottom, 0);           // the toolbar is the bottom row
    p.driver.run([&] {
        EXPECT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(1100, TRUE), MPFROMP(&deep)));
    });
}

TEST(ActionBar, TheLargestSeasonSubmenuFitsOnTheDesktop) {
    Program p;
    p.driver.chr('e', KC_ALT);
    p.driver.chr('3');  // 26 items
    HWND season = p.shownMenuWith(1074);
    ASSERT_NE(season, 0u);
    RECTL r = p.driver.screenRect(season);
    EXPECT_GE(r.yBottom, 0);
    EXPECT_LE(r.yTop, 768);
    EXPECT_LE(r.xRight, 1024);
    p.driver.snapshot("/tmp/telvane_season3.png");
}

TEST(ActionBar, ItemRectanglesOfPulldownsNeverOpenedMatchTheOpenedPulldowns) {
    // Pull-downs are measured when first shown or asked: an item's rectangle
    // asked before any opening lies where the opened pull-down shows it,
    // counted from the pull-down's top left corner.
    Program p;
    const HWND sysMenu = p.driver.child(p.frame(), FID_SYSMENU);
    struct Case {
        const char* what;
        HWND root;
        USHORT id;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the Episodes pull-down", p.menu(), ID_MENU_SEASON7, [&] { p.driver.chr('e', KC_ALT); }},
        {"a season cascade", p.menu(), CMD_SEASON7_LAST,
         [&] {
             p.driver.chr('e', KC_ALT);
             p.driver.chr('7');
         }},
        {"the system menu", sysMenu, SC_CLOSE, [&] { p.driver.key(VK_SPACE, KC_ALT); }},
    };
    std::vector<RECTL> unopened;
    for (const Case& c : cases) {
        RECTL r{};
        p.driver.run([&] {
            EXPECT_TRUE(WinSendMsg(c.root, MM_QUERYITEMRECT, MPFROM2SHORT(c.id, TRUE), MPFROMP(&r))) << c.what;
        });
        unopened.push_back(r);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        c.open();
        const HWND pulldown = p.shownMenuWith(c.id);
        ASSERT_NE(pulldown, 0u) << c.what;
        const RECTL shown = p.driver.screenRect(pulldown);
        const LONG height = shown.yTop - shown.yBottom;
        RECTL r{};
        p.driver.run([&] { WinSendMsg(c.root, MM_QUERYITEMRECT, MPFROM2SHORT(c.id, TRUE), MPFROMP(&r)); });
        EXPECT_GT(r.xRight - r.xLeft, 0) << c.what;
        EXPECT_GT(r.yTop - r.yBottom, 0) << c.what;
        EXPECT_EQ(unopened[i].xLeft, r.xLeft) << c.what;
        EXPECT_EQ(unopened[i].xRight, r.xRight) << c.what;
        // Before the first opening the pull-down has no height yet.
        EXPECT_EQ(unopened[i].yTop, r.yTop - height) << c.what;
        EXPECT_EQ(unopened[i].yBottom, r.yBottom - height) << c.what;
        // The item's centre is inside the opened pull-down.
        const POINTL centre = p.itemCentre(pulldown, c.id);
        EXPECT_TRUE(centre.x > shown.xLeft && centre.x < shown.xRight && centre.y > shown.yBottom &&
                    centre.y < shown.yTop)
            << c.what;
        for (int k = 0; k < 3; ++k) p.driver.key(VK_ESC);
    }
}

// Shift+Esc opens the system menu as Alt+Space does (window managers keep
// Alt+Space for their own), in the main window and in the help window,
// where Esc alone goes back a page.
TEST(SystemMenu, ShiftEscOpensItWhereAltSpaceWould) {
    Program p;
    for (const USHORT vk : {VK_SPACE, VK_ESC}) {
        const USHORT mods = vk == VK_SPACE ? KC_ALT : KC_SHIFT;
        p.driver.key(vk, mods);
        EXPECT_NE(p.shownMenuWith(SC_CLOSE), 0u) << vk;
        p.driver.key(VK_ESC);
        p.driver.key(VK_ESC);
        EXPECT_EQ(p.shownMenuWith(SC_CLOSE), 0u) << vk;
    }
    p.driver.key(VK_F1);
    const HWND help = p.driver.activeWindow();
    ASSERT_NE(help, p.frame());
    p.driver.key(VK_ESC, KC_SHIFT);
    const HWND menu = p.shownMenuWith(SC_CLOSE);
    ASSERT_NE(menu, 0u);
    // The help window's own, under its system menu icon.
    EXPECT_GE(p.driver.screenRect(menu).xLeft, p.driver.screenRect(help).xLeft);
    EXPECT_LT(p.driver.screenRect(menu).xLeft, p.driver.screenRect(help).xLeft + 20);
    p.driver.key(VK_ESC);
    p.driver.key(VK_ESC);
    EXPECT_NE(p.driver.findWindow("Telvane Help"), 0u);
}
