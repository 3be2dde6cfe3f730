// Menus and dialogs on small screens: a pull-down or cascade that is shorter
// than the screen lies wholly on it; a taller one starts at the top of the
// screen.  A dialog that fits shows every control; a taller one keeps its
// title bar on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "e2e/episodes_fixture.h"

namespace {

struct Screen {
    int width, height;
};
const Screen kScreens[] = {{1024, 768}, {800, 600}, {640, 480}, {320, 240}, {240, 120}};

std::string describe(const RECTL& r) {
    return "(" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + ")-(" + std::to_string(r.xRight) +
           "," + std::to_string(r.yTop) + ")";
}

// The window lies on the screen, or, where it is taller, starts at its top.
void expectPlaced(const RECTL& r, const Screen& s) {
    SCOPED_TRACE(describe(r));
    const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    if (w <= s.width) {
        EXPECT_GE(r.xLeft, 0);
        EXPECT_LE(r.xRight, s.width);
    }
    if (h <= s.height) {
        EXPECT_GE(r.yBottom, 0);
        EXPECT_LE(r.yTop, s.height);
    } else {
        EXPECT_EQ(r.yTop, s.height) << "a window taller than the screen starts at its top";
    }
}

// The newest showing top-level window.
HWND topmost(const pm::testing::Driver& d) {
    const auto tops = d.topLevelWindows();
    return tops.empty() ? 0 : tops.back();
}

TEST(SmallScreens, SeasonCascadesOfTheActionBarAndTheContextMenu) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        e2e::Program p(s.width, s.height);
        for (char season = '1'; season <= '7'; ++season) {
            SCOPED_TRACE(std::string("season ") + season);
            p.driver.chr('e', KC_ALT);
            expectPlaced(p.driver.screenRect(topmost(p.driver)), s);  // the Episodes pull-down
            p.driver.chr(season);
            const HWND cascade = topmost(p.driver);
            ASSERT_NE(cascade, 0u);
            expectPlaced(p.driver.screenRect(cascade), s);
            if (s.height == 480 && season == '3') p.driver.snapshot("/tmp/telvane_small_season3.png");
            p.driver.key(VK_ESC);
            p.driver.key(VK_ESC);
            p.driver.key(VK_ESC);

            // A right click on the part of the client that is on the screen.
            // (At 240 x 120 the whole client lies below it.)
            RECTL client = p.driver.screenRect(p.client());
            client.yBottom = std::max<LONG>(client.yBottom, 0);
            client.xRight = std::min<LONG>(client.xRight, s.width);
            if (client.yBottom >= client.yTop) continue;  // the client lies below the screen
            p.driver.click((client.xLeft + client.xRight) / 2, (client.yBottom + client.yTop) / 2, 2);
            expectPlaced(p.driver.screenRect(topmost(p.driver)), s);  // the context menu
            p.driver.chr(season);
            expectPlaced(p.driver.screenRect(topmost(p.driver)), s);
            p.driver.key(VK_ESC);
            p.driver.key(VK_ESC);
        }
    }
}

TEST(SmallScreens, EveryDialogAndBoxShowsItsButtonsOrItsTitleBar) {
    struct Dialog {
        const char* name;
        std::function<void(eptest::EpisodeProgram&)> open;
        int windows = 1;  // shown one above the other, each closed with Enter
    };
    const Dialog dialogs[] = {
        {"help notice", [](auto& p) { p.driver.key(VK_F2); }},
        {"disclaimer", [](auto& p) { p.driver.key(VK_F3); }},
        {"data notes", [](auto& p) { p.driver.key(VK_F4); }},
        {"About", [](auto& p) { p.driver.key(VK_F5); }},
        {"shareware notice", [](auto& p) { p.driver.key(VK_F6); }},
        {"Other Programs", [](auto& p) { p.driver.key(VK_F7); }},
        {"error box", [](auto& p) { p.command(1027); }, 2},
        {"episode dialog", [](auto& p) {
             p.command(1027);
             p.driver.key(VK_ENTER);
         }},
    };
    eptest::DataDir data;
    eptest::InDirectory in(data.root());
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        eptest::EpisodeProgram p(s.width, s.height);
        for (const Dialog& dialog : dialogs) {
            SCOPED_TRACE(dialog.name);
            dialog.open(p);
            const HWND dlg = topmost(p.driver);
            ASSERT_NE(dlg, 0u);
            ASSERT_NE(dlg, p.frame());
            const RECTL r = p.driver.screenRect(dlg);
            expectPlaced(r, s);
            if (r.yTop - r.yBottom <= s.height) {
                for (HWND child : {p.driver.child(dlg, DID_OK), p.driver.child(dlg, 1)}) {
                    if (!child) continue;
                    const RECTL b = p.driver.screenRect(child);
                    EXPECT_GE(b.yBottom, 0) << "OK button " << describe(b);
                    EXPECT_LE(b.xRight, s.width) << "OK button " << describe(b);
                }
            }
            if (s.width == 320) p.driver.snapshot(std::string("/tmp/telvane_small_") + dialog.name + ".png");
            for (int i = 0; i < dialog.windows; ++i) p.driver.key(VK_ENTER);
            ASSERT_EQ(topmost(p.driver), p.frame());
        }
    }
}

}  // namespace
