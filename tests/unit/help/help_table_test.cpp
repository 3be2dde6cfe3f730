// The program's help tables, byte for byte and as the help manager reads them.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "help/help_table.h"
#include "ids.h"
#include "res/resources.h"

using namespace pm::res;

// The raw resources are compared byte for byte. The parsed view must then yield one entry tying
// the main window to its subtable and extended-help panel.
TEST(ResHelp, TablesHoldExactBytes) {
    auto table = findResource(RT_HELPTABLE, ID_MAIN);
    auto sub = findResource(RT_HELPSUBTABLE, ID_HELP_SUBTABLE);
    ASSERT_TRUE(table && sub);
    EXPECT_EQ(std::vector<uint8_t>(table->begin(), table->end()),
              (std::vector<uint8_t>{0xFF, 0x00, 0x80, 0x00, 0xFF, 0xFF, 0xC0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(sub->begin(), sub->end()),
              (std::vector<uint8_t>{0x02, 0x00, 0x1E, 0x00, 0x1E, 0x00, 0x00, 0x00}));
    // As the help manager reads them.
    auto entries = pm::help::loadHelpTable(ID_MAIN);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].window, ID_MAIN);
    EXPECT_EQ((*entries)[0].subtable, ID_HELP_SUBTABLE);
    EXPECT_EQ((*entries)[0].extendedPanel, PANEL_EXTENDED_HELP);
    // In the subtable, CMD_QUIT has a panel while CMD_ABOUT and command 0 have none. A window
    // without a table yields nothing.
    EXPECT_EQ(pm::help::subtablePanel(ID_HELP_SUBTABLE, CMD_QUIT), std::optional<uint16_t>(PANEL_QUIT));
    EXPECT_FALSE(pm::help::subtablePanel(ID_HELP_SUBTABLE, CMD_ABOUT));
    EXPECT_FALSE(pm::help::subtablePanel(ID_HELP_SUBTABLE, 0));
    EXPECT_FALSE(pm::help::loadHelpTable(ID_MAIN + 1));
}
