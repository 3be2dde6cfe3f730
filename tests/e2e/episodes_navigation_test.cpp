// The episode cursor, moved by the navigation accelerators of the real
// program: each step opens exactly one episode dialog on the new episode.
#include "e2e/episodes_fixture.h"

using eptest::EpisodeProgram;
using eptest::InDirectory;

namespace {

constexpr char kPrevEpisode = 'l', kNextEpisode = 'r', kPrevSeason = 'u', kNextSeason = 'd';

const char* nameOf(char key) {
    switch (key) {
        case kPrevEpisode: return "Ctrl+L";
        case kNextEpisode: return "Ctrl+R";
        case kPrevSeason: return "Ctrl+U";
        default: return "Ctrl+D";
    }
}

// Presses the key, checks that exactly one dialog opened on the expected
// episode, and closes it with Enter.
void step(EpisodeProgram& p, char key, LONG command, LONG number) {
    p.driver.clearTrace();
    p.driver.chr(key, KC_CTRL);
    EXPECT_EQ(p.calls("WinDlgBox").size(), 1u);
    ASSERT_NE(p.dialog(), 0u);
    EXPECT_EQ(p.cursor(), command);
    EXPECT_EQ(p.selected(), number);
    // Line 1 of the data file names the episode ("101/102" for the first).
    EXPECT_EQ(p.field(ID_FIELD_NUMBER).rfind(std::to_string(number), 0), 0u) << p.field(ID_FIELD_NUMBER);
    p.driver.key(VK_ENTER);
    EXPECT_EQ(p.dialog(), 0u);
}

TEST(EpisodeNavigation, OneStepFromEachStateWrapsAndCrossesSeasons) {
    struct Case {
        LONG from;
        char key;
        LONG to;
        LONG number;
    };
    const Case cases[] = {
        // From the start state, before any episode was chosen.
        {1001, kNextEpisode, 1002, 101},
        {1001, kPrevEpisode, 1177, 725},
        {1001, kNextSeason, 1027, 201},
        {1001, kPrevSeason, 1153, 701},
        // Episode steps wrap at both ends and cross season borders.
        {1177, kNextEpisode, 1002, 101},
        {1002, kPrevEpisode, 1177, 725},
        {1002, kNextEpisode, 1003, 103},
        {1003, kPrevEpisode, 1002, 101},
        {1026, kNextEpisode, 1027, 201},
        {1027, kPrevEpisode, 1026, 126},
        {1100, kNextEpisode, 1101, 501},
        // Season steps land on the first episode of the neighbouring season.
        {1002, kNextSeason, 1027, 201},
        {1026, kNextSeason, 1027, 201},
        {1027, kPrevSeason, 1002, 101},
        {1048, kPrevSeason, 1002, 101},
        {1049, kPrevSeason, 1027, 201},
        {1060, kPrevSeason, 1027, 201},
        {1060, kNextSeason, 1075, 401},
        {1100, kNextSeason, 1101, 501},
        {1126, kNextSeason, 1127, 601},
        {1152, kNextSeason, 1153, 701},
        {1127, kPrevSeason, 1101, 501},
        {1153, kNextSeason, 1002, 101},
        {1177, kNextSeason, 1002, 101},
        {1153, kPrevSeason, 1127, 601},
        {1002, kPrevSeason, 1153, 701},
        {1026, kPrevSeason, 1153, 701},
    };
    InDirectory in(eptest::sourceDir());
    EpisodeProgram p;
    p.driver.traceOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << nameOf(c.key) << " from " << c.from);
        p.setCursor(c.from);
        step(p, c.key, c.to, c.number);
    }
}

TEST(EpisodeNavigation, AWalkContinuesFromTheEpisodeLastChosen) {
    InDirectory in(eptest::sourceDir());
    EpisodeProgram p;
    p.driver.traceOn();
    step(p, kPrevEpisode, 1177, 725);
    step(p, kNextEpisode, 1002, 101);
    step(p, kNextEpisode, 1003, 103);
    step(p, kPrevSeason, 1153, 701);
    step(p, kPrevEpisode, 1152, 626);
    step(p, kNextSeason, 1153, 701);
    step(p, kNextSeason, 1002, 101);

    // A choice from the Episodes menu moves the cursor too.
    for (char key : {kNextEpisode, kNextSeason}) {
        p.command(1100);
        ASSERT_NE(p.dialog(), 0u);
        EXPECT_EQ(p.cursor(), 1100);
        p.driver.key(VK_ENTER);
        step(p, key, 1101, 501);
    }
}

}  // namespace
