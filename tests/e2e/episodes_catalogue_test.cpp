// The episode catalogue: command identifiers to episode numbers, the
// launchers behind the Episodes menu commands, and ShowEpisode.
#include <set>

#include "e2e/episodes_fixture.h"

using eptest::EpisodeProgram;
using eptest::InDirectory;

namespace {

TEST(EpisodeCatalogue, CommandsMapToEpisodeNumbers) {
    // Pairs taken at season boundaries: 1002 and 1003 give 101 and 103 (no 102), and 1027 starts
    // season 2 at 201.
    const std::pair<USHORT, LONG> cases[] = {
        {1002, 101}, {1003, 103}, {1026, 126}, {1027, 201}, {1048, 222}, {1049, 301},
        {1074, 326}, {1075, 401}, {1100, 426}, {1101, 501}, {1127, 601}, {1152, 626},
        {1153, 701}, {1177, 725},
    };
    for (const auto& [command, number] : cases) EXPECT_EQ(EpisodeNumberOf(command), number) << command;

    // Every identifier has its own number, rising through the catalogue, and none is 102.
    LONG last = 0;
    std::set<LONG> numbers;
    for (USHORT c = CMD_EPISODE_FIRST; c <= CMD_EPISODE_LAST; ++c) {
        const LONG n = EpisodeNumberOf(c);
        EXPECT_GT(n, last) << c;
        EXPECT_NE(n, 102) << c;
        EXPECT_GE(n % 100, 1) << c;
        last = n;
        numbers.insert(n);
    }
    EXPECT_EQ(numbers.size(), 176u);
}

TEST(EpisodeCatalogue, EpisodeCommandsSetTheCursorAndOpenTheirEpisode) {
    struct Case {
        ULONG mp1;
        LONG cursor;
        LONG number;
    };
    // MAKEULONG(1002, 1) puts 1 in the high word, yet it must behave exactly like 1002.
    const Case cases[] = {
        {1002, 1002, 101},
        {1177, 1177, 725},
        {1050, 1050, 302},
        {MAKEULONG(1002, 1), 1002, 101},  // the high word is not looked at
    };
    InDirectory in(eptest::sourceDir());
    EpisodeProgram p;
    p.driver.traceOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mp1);
        // The trace is cleared for each case, so the WinDlgBox count belongs to this command
        // alone.
        p.driver.clearTrace();
        p.command(c.mp1);
        EXPECT_EQ(p.calls("WinDlgBox").size(), 1u);
        ASSERT_NE(p.dialog(), 0u);
        EXPECT_EQ(p.cursor(), c.cursor);
        EXPECT_EQ(p.selected(), c.number);
        // Each dialog is closed before the next case, since the next command would otherwise meet
        // an open modal dialog.
        p.driver.key(VK_ENTER);
        EXPECT_EQ(p.dialog(), 0u);
    }
}

TEST(EpisodeCatalogue, OtherCommandsAndShowEpisodeOutsideTheCatalogueChangeNothing) {
    InDirectory in(eptest::sourceDir());
    EpisodeProgram p;
    // Opening and closing 1049 leaves a known cursor (1049) and selection (301) that the calls
    // below must not change.
    p.command(1049);
    p.driver.key(VK_ENTER);
    ASSERT_EQ(p.cursor(), 1049);
    ASSERT_EQ(p.selected(), 301);
    p.driver.traceOn();

    // 1001 and 1178 lie just outside the episode identifiers 1002 to 1177; the others are far from
    // them.
    for (ULONG command : {0ul, 31ul, 39ul, 50ul, 1001ul, 1178ul, 65535ul}) {
        SCOPED_TRACE(command);
        p.command(command);
        EXPECT_EQ(p.dialog(), 0u);
    }
    // ShowEpisode takes a command identifier, not an episode number, so 1177 opens 725 further
    // down.
    for (LONG command : {1001l, 1178l, 0l, -1l, 2002l}) {
        SCOPED_TRACE(command);
        p.callInside([command](HWND client) { ShowEpisode(client, command); });
        EXPECT_EQ(p.dialog(), 0u);
    }
    // Tracing has been on since before these calls, so this proves no dialog was even tried.
    EXPECT_TRUE(p.calls("WinDlgBox").empty());
    EXPECT_EQ(p.cursor(), 1049);
    EXPECT_EQ(p.selected(), 301);

    // ShowEpisode does not move the cursor itself.
    p.callInside([](HWND client) { ShowEpisode(client, 1177); });
    ASSERT_NE(p.dialog(), 0u);
    EXPECT_EQ(p.selected(), 725);
    EXPECT_EQ(p.cursor(), 1049);
    p.driver.key(VK_ENTER);
}

}  // namespace
