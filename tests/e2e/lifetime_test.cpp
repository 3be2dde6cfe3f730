// The real program started more than once in one process: nothing of one run
// reaches the next.
#include <gtest/gtest.h>

#include "e2e/program.h"
#include "ids.h"

using e2e::Program;

namespace {
bool sameRect(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}
}  // namespace

TEST(Lifetime, TheProgramStartedTwiceComesUpAtTheSameRectangleAndWorksTheSame) {
    RECTL first{}, second{};
    {
        Program p;
        first = p.driver.screenRect(p.frame());
        // Leave as much behind as a run can: an open menu in menu mode.
        p.driver.key(VK_F10);
        p.driver.key(VK_RIGHT);
        p.driver.key(VK_DOWN);
        ASSERT_NE(p.shownMenuWith(5101), 0u);
        p.driver.closeRequest();
        EXPECT_EQ(p.driver.join(), 0);
    }
    {
        Program p;
        second = p.driver.screenRect(p.frame());
        EXPECT_TRUE(sameRect(first, second))
            << "first at " << first.xLeft << "," << first.yBottom << " second at " << second.xLeft << ","
            << second.yBottom;
        // The second run's menus and accelerators are its own.
        EXPECT_EQ(p.driver.focusWindow(), p.client());
        p.recordCommands();
        p.driver.chr('r', KC_CTRL);
        ASSERT_EQ(e2e::commandsSeen().size(), 1u);
        EXPECT_EQ(e2e::commandsSeen()[0], CMD_NEXT_EPISODE);
        p.driver.key(VK_F10);
        p.driver.key(VK_RIGHT);
        p.driver.key(VK_DOWN);
        EXPECT_NE(p.shownMenuWith(5101), 0u) << "the keyboard did not open \"Episodes\"";
        p.driver.key(VK_ESC);
        p.driver.key(VK_ESC);
    }
}
