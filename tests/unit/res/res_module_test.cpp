// The program's compiled resources, checked item for item: menus,
// accelerators, strings, help tables and dialogs (the help tables as the
// help manager reads them in help/help_table_test.cpp).
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "ids.h"
#include "res/resources.h"

using namespace pm::res;

namespace {

constexpr uint16_t kTextSubmenu = MIS_TEXT | MIS_SUBMENU;

// Looks up a menu through findResource and parses it. ADD_FAILURE records the problem but lets the
// test continue, and an empty template is returned, so callers fail on their size checks instead
// of dereferencing a missing value.
MenuTemplate loadMenu(uint16_t id) {
    auto bytes = findResource(RT_MENU, id);
    if (!bytes) ADD_FAILURE() << "no menu " << id;
    auto menu = bytes ? parseMenu(*bytes) : std::nullopt;
    if (!menu) ADD_FAILURE() << "menu " << id << " does not parse";
    return menu.value_or(MenuTemplate{});
}

// Works like loadMenu for dialogs, with one message covering both a missing and an unparsable
// resource; on failure an empty template comes back.
DialogItemTemplate loadDialog(uint16_t id) {
    auto bytes = findResource(RT_DIALOG, id);
    auto dlg = bytes ? parseDialog(*bytes) : std::nullopt;
    if (!dlg) ADD_FAILURE() << "dialog " << id << " missing or malformed";
    return dlg.value_or(DialogItemTemplate{});
}

// The expected form of one menu item. Unlike MenuItemTemplate it has no submenu; expectItems
// handles children separately.
struct Item {
    uint16_t style, attribute, id;
    std::string text;
};

// Separator rows for the expected lists: every separator must be disabled, carry ID_SEPARATOR and
// have empty text.
const Item kSep{MIS_SEPARATOR, MIA_DISABLED, ID_SEPARATOR, ""};

// Compares items one by one, under a trace naming the menu and the 1-based position. The size
// ASSERT only returns from this helper, so callers that index into the items afterwards repeat it.
// Items expected without MIS_SUBMENU must have no children; submenu contents are checked by
// separate calls.
void expectItems(const std::vector<MenuItemTemplate>& actual, const std::vector<Item>& expected,
                 const std::string& where) {
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(where + " item " + std::to_string(i + 1));
        EXPECT_EQ(actual[i].style, expected[i].style);
        EXPECT_EQ(actual[i].attribute, expected[i].attribute);
        EXPECT_EQ(actual[i].id, expected[i].id);
        EXPECT_EQ(actual[i].text, expected[i].text);
        if (!(expected[i].style & MIS_SUBMENU)) {
            EXPECT_TRUE(actual[i].submenu.empty());
        }
    }
}

// Deep equality of two item lists, recursing into every submenu; the first difference in count,
// style, attribute, id or text returns false.
bool sameMenu(const std::vector<MenuItemTemplate>& a, const std::vector<MenuItemTemplate>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].style != b[i].style || a[i].attribute != b[i].attribute || a[i].id != b[i].id ||
            a[i].text != b[i].text || !sameMenu(a[i].submenu, b[i].submenu))
            return false;
    return true;
}

// These four navigation rows are shared by the Exit pull-down and the context menu. Blanks after
// the shortcut pad each label to 24 characters. For example, "~Previous Episode" (17) plus the tab
// and "Ctrl+L" (7) already makes 24, while "Next ~Season\tCtrl+D" (19) needs five blanks.
const std::vector<Item> kNavigation = {
    {MIS_TEXT, 0, CMD_PREV_EPISODE, "~Previous Episode\tCtrl+L"},
    {MIS_TEXT, 0, CMD_NEXT_EPISODE, "~Next Episode\tCtrl+R    "},
    {MIS_TEXT, 0, CMD_PREV_SEASON, "Previo~us Season\tCtrl+U "},
    {MIS_TEXT, 0, CMD_NEXT_SEASON, "Next ~Season\tCtrl+D     "},
};

}  // namespace

// The action bar holds three text pull-downs followed by toolbar bitmap items, whose "#n" text
// names a bitmap id; only the first bitmap item carries MIS_BREAKSEPARATOR. Here next season
// precedes previous season, unlike in the navigation pull-down.
TEST(ResMenus, ActionBarHasPullDownsAndToolbarRow) {
    MenuTemplate menu = loadMenu(ID_MAIN);
    EXPECT_EQ(menu.codepage, 437);
    std::vector<Item> top = {
        {kTextSubmenu, 0, ID_MENU_EXIT, "E~xit"},
        {kTextSubmenu, 0, ID_MENU_EPISODES, "~Episodes"},
        {kTextSubmenu, 0, ID_MENU_HELP, "~Help"},
        {MIS_BITMAP | MIS_BREAKSEPARATOR, 0, CMD_QUIT, "#101"},
        {MIS_BITMAP, 0, CMD_HELP_TEXT, "#102"},
        {MIS_BITMAP, 0, CMD_DISCLAIMER, "#103"},
        {MIS_BITMAP, 0, CMD_INFO, "#104"},
        {MIS_BITMAP, 0, CMD_ABOUT, "#105"},
        {MIS_BITMAP, 0, CMD_SHAREWARE, "#106"},
        {MIS_BITMAP, 0, CMD_OTHER_PROGRAMS, "#107"},
        {MIS_BITMAP, 0, CMD_PREV_EPISODE, "#108"},
        {MIS_BITMAP, 0, CMD_NEXT_EPISODE, "#109"},
        {MIS_BITMAP, 0, CMD_NEXT_SEASON, "#110"},
        {MIS_BITMAP, 0, CMD_PREV_SEASON, "#111"},
    };
    expectItems(menu.items, top, "action bar");
    // Repeated here so that a wrong count stops the test before the submenu indexing below.
    ASSERT_EQ(menu.items.size(), top.size());

    std::vector<Item> exitItems = kNavigation;
    exitItems.push_back({MIS_TEXT, 0, CMD_QUIT, "E~xit\tF9"});
    expectItems(menu.items[0].submenu, exitItems, "E~xit");

    expectItems(menu.items[2].submenu,
                {{MIS_TEXT, 0, CMD_HELP_TEXT, "Useless ~Help Section\tF2"}, kSep,
                 {MIS_TEXT, 0, CMD_DISCLAIMER, "Weasely ~Disclaimer\tF3"}, kSep,
                 {MIS_TEXT, 0, CMD_INFO, "The ~Info In This Program\tF4"}, kSep,
                 {MIS_TEXT, 0, CMD_ABOUT, "~About The Program\tF5"}, kSep,
                 {MIS_TEXT, 0, CMD_SHAREWARE, "~Shareware Notice\tF6"}, kSep,
                 {MIS_TEXT, 0, CMD_OTHER_PROGRAMS, "~Other Programs\tF7"}},
                "~Help");
    // The four navigation labels must be exactly 24 characters long, the padding that kNavigation
    // relies on.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(menu.items[0].submenu[i].text.size(), 24u) << i;
}

// The context menu inlines the navigation commands and Exit at the top level and has no bitmap
// items. Its Help texts are shorter than the action bar's but keep the same commands and
// shortcuts.
TEST(ResMenus, ContextMenuOffersCommandsWithoutToolbar) {
    MenuTemplate menu = loadMenu(ID_CONTEXT_MENU);
    EXPECT_EQ(menu.codepage, 437);
    std::vector<Item> top = {{kTextSubmenu, 0, ID_MENU_EPISODES, "~Episodes"}, kSep,
                             {kTextSubmenu, 0, ID_MENU_HELP, "~Help"}, kSep};
    top.insert(top.end(), kNavigation.begin(), kNavigation.end());
    top.push_back(kSep);
    top.push_back({MIS_TEXT, 0, CMD_QUIT, "E~xit\tF9"});
    expectItems(menu.items, top, "context menu");
    // Stops the test before items[2] is read if the count is wrong.
    ASSERT_EQ(menu.items.size(), top.size());
    expectItems(menu.items[2].submenu,
                {{MIS_TEXT, 0, CMD_HELP_TEXT, "~Help\tF2"}, kSep,
                 {MIS_TEXT, 0, CMD_DISCLAIMER, "~Disclaimer\tF3"}, kSep,
                 {MIS_TEXT, 0, CMD_INFO, "~Information\tF4"}, kSep,
                 {MIS_TEXT, 0, CMD_ABOUT, "~About\tF5"}, kSep,
                 {MIS_TEXT, 0, CMD_SHAREWARE, "~Shareware\tF6"}, kSep,
                 {MIS_TEXT, 0, CMD_OTHER_PROGRAMS, "~Other Programs\tF7"}},
                "context ~Help");
}

// The Episodes submenu sits at index 1 of the action bar and at index 0 of the context menu.
// Wrapping each in a one-element list lets sameMenu compare the item itself along with its whole
// season tree.
TEST(ResMenus, BothMenusCarryTheSameEpisodesSubmenu) {
    MenuTemplate main = loadMenu(ID_MAIN), context = loadMenu(ID_CONTEXT_MENU);
    ASSERT_GE(main.items.size(), 2u);
    ASSERT_GE(context.items.size(), 1u);
    EXPECT_EQ(main.items[1].text, "~Episodes");
    EXPECT_TRUE(sameMenu({main.items[1]}, {context.items[0]}));
}

namespace {

// The expectations for one season: the season item's id and text, the inclusive command range, the
// exact label length, the 1-based rows of the digit run, and the mnemonics those rows must yield
// in row order.
struct SeasonRow {
    uint16_t id;
    const char* text;
    uint16_t first, last;
    size_t width;
    int runFirst, runLast;
    const char* runDigits;
};

// For season 1, run rows 1–9 are commands 1002–1010, printed 101/102 and then 103–110. The tilde
// goes before each number's last digit, giving the mnemonics "234567890". Season 2 starts at 1027
// (printed 127), so its rows 4–13 are 130–139 and give "0123456789". The ranges follow one another
// without gaps, from 1002 to 1177.
const SeasonRow kSeasons[] = {
    {ID_MENU_SEASON1, "Season ~1", 1002, 1026, 35, 1, 9, "234567890"},
    {ID_MENU_SEASON2, "Season ~2", 1027, 1048, 30, 4, 13, "0123456789"},
    {ID_MENU_SEASON3, "Season ~3", 1049, 1074, 32, 2, 11, "0123456789"},
    {ID_MENU_SEASON4, "Season ~4", 1075, 1100, 33, 7, 16, "1234567890"},
    {ID_MENU_SEASON5, "Season ~5", 1101, 1126, 30, 1, 10, "1234567890"},
    {ID_MENU_SEASON6, "Season ~6", 1127, 1152, 26, 4, 13, "0123456789"},
    {ID_MENU_SEASON7, "Season ~7", 1153, 1177, 30, 8, 17, "0123456789"},
};

// The printed number is the command id minus 900, so 1027 becomes "127"; the first and last
// episode commands print a pair of numbers instead.
std::string printedNumber(uint16_t cmd) {
    if (cmd == CMD_EPISODE_FIRST) return "101/102";
    if (cmd == CMD_EPISODE_LAST) return "277/278";
    return std::to_string(cmd - 900);
}

// Counts the trailing blanks: an all-blank string counts in full and an empty string gives 0.
size_t trailingBlanks(const std::string& s) {
    size_t last = s.find_last_not_of(' ');
    return last == std::string::npos ? s.size() : s.size() - last - 1;
}

}  // namespace

// Derives every label of every season from its row in kSeasons rather than listing each label.
TEST(ResCatalogue, EverySeasonFollowsTheLabelRules) {
    MenuTemplate menu = loadMenu(ID_MAIN);
    ASSERT_GE(menu.items.size(), 2u);
    const auto& seasons = menu.items[1].submenu;
    ASSERT_EQ(seasons.size(), std::size(kSeasons));
    for (size_t s = 0; s < seasons.size(); ++s) {
        const SeasonRow& want = kSeasons[s];
        const MenuItemTemplate& season = seasons[s];
        SCOPED_TRACE(want.text);
        EXPECT_EQ(season.text, want.text);
        EXPECT_EQ(season.id, want.id);
        EXPECT_EQ(season.style, kTextSubmenu);
        EXPECT_EQ(season.attribute, 0);
        // The row count follows from the inclusive range, e.g. 1026 − 1002 + 1 = 25 for season 1.
        ASSERT_EQ(season.submenu.size(), size_t(want.last - want.first + 1));

        // Mnemonics need to be unique only within a season, so the set restarts for each season.
        std::set<char> mnemonics;
        std::string runDigits;
        size_t longest = 0;
        for (size_t row = 1; row <= season.submenu.size(); ++row) {
            const MenuItemTemplate& item = season.submenu[row - 1];
            const uint16_t cmd = uint16_t(want.first + row - 1);
            SCOPED_TRACE("\"" + item.text + "\"");
            EXPECT_EQ(item.id, cmd);
            EXPECT_EQ(item.style, MIS_TEXT);
            EXPECT_EQ(item.attribute, 0);
            EXPECT_TRUE(item.submenu.empty());
            // Every label is padded to the season's width and must keep at least one trailing
            // blank.
            EXPECT_EQ(item.text.size(), want.width);
            EXPECT_EQ(std::count(item.text.begin(), item.text.end(), '~'), 1);
            EXPECT_GE(trailingBlanks(item.text), 1u);

            // In a run row, the tilde goes before the number's last digit and the title has none;
            // command 1002 in season 1 therefore expects "#101/10~2 ". Outside the run, the number
            // is plain and the title holds the single tilde.
            const bool inRun = int(row) >= want.runFirst && int(row) <= want.runLast;
            std::string number = printedNumber(cmd);
            if (inRun) number.insert(number.size() - 1, "~");
            const std::string prefix = "#" + number + " ";
            ASSERT_EQ(item.text.compare(0, prefix.size(), prefix), 0);
            std::string title = item.text.substr(prefix.size());
            // Trims the padding; the title must still be non-empty and must not start with a
            // blank.
            title.erase(title.find_last_not_of(' ') + 1);
            EXPECT_FALSE(title.empty());
            EXPECT_NE(title.front(), ' ');
            EXPECT_EQ(title.find('~') != std::string::npos, !inRun);
            // Only printable ASCII is allowed anywhere in a label.
            for (char c : item.text) EXPECT_TRUE(c >= 0x20 && c <= 0x7e);

            // The mnemonic is the character after the tilde, lowercased so that 'A' and 'a' clash,
            // and it may not be a blank. tilde + 1 must lie inside the text.
            const size_t tilde = item.text.find('~');
            ASSERT_LT(tilde + 1, item.text.size());
            char m = char(std::tolower(static_cast<unsigned char>(item.text[tilde + 1])));
            EXPECT_NE(m, ' ');
            EXPECT_TRUE(mnemonics.insert(m).second) << "mnemonic '" << m << "' used twice";
            if (inRun) runDigits += m;
            // Length without padding, used to measure how tightly the width fits the longest
            // label.
            longest = std::max(longest, item.text.size() - trailingBlanks(item.text));
        }
        EXPECT_EQ(runDigits, want.runDigits);
        // In the first six seasons the longest label leaves exactly one blank. The seventh must
        // leave at least five, so at most 25 of its 30 characters may be used.
        if (s < 6) {
            EXPECT_EQ(longest, want.width - 1) << "the longest label ends in exactly one blank";
        } else {
            EXPECT_LE(longest, want.width - 5) << "every label ends in at least five blanks";
        }
    }
    // The first label overall and the last label of season 7 carry the paired numbers 101/102 and
    // 277/278. Only the first of them lies in a digit run, which is why only it has a tilde in the
    // number.
    EXPECT_EQ(seasons.front().submenu.front().text.rfind("#101/10~2 ", 0), 0u);
    EXPECT_EQ(seasons.back().submenu.back().text.rfind("#277/278 ", 0), 0u);
}

// The entry order is fixed: F2–F7 and F9 as virtual keys, then each Ctrl letter twice, lowercase
// before uppercase, both mapped to the same command.
TEST(ResAccelerators, FifteenBindingsInOrder) {
    auto bytes = findResource(RT_ACCELTABLE, ID_MAIN);
    ASSERT_TRUE(bytes);
    auto table = parseAccelTable(*bytes);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->codepage, 437);
    const uint16_t vk = AF_VIRTUALKEY, ctl = AF_CHAR | AF_CONTROL;
    const std::vector<AccelEntry> want = {
        {vk, VK_F2, CMD_HELP_TEXT},    {vk, VK_F3, CMD_DISCLAIMER},  {vk, VK_F4, CMD_INFO},
        {vk, VK_F5, CMD_ABOUT},        {vk, VK_F6, CMD_SHAREWARE},   {vk, VK_F7, CMD_OTHER_PROGRAMS},
        {vk, VK_F9, CMD_QUIT},         {ctl, 'l', CMD_PREV_EPISODE}, {ctl, 'L', CMD_PREV_EPISODE},
        {ctl, 'r', CMD_NEXT_EPISODE},  {ctl, 'R', CMD_NEXT_EPISODE}, {ctl, 'u', CMD_PREV_SEASON},
        {ctl, 'U', CMD_PREV_SEASON},   {ctl, 'd', CMD_NEXT_SEASON},  {ctl, 'D', CMD_NEXT_SEASON},
    };
    ASSERT_EQ(table->entries.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(table->entries[i].fs, want[i].fs) << i;
        EXPECT_EQ(table->entries[i].key, want[i].key) << i;
        EXPECT_EQ(table->entries[i].cmd, want[i].cmd) << i;
    }
}

// Each tooltip is 29 characters long with a leading blank. Ids 0–199 other than these eleven must
// hold no string.
TEST(ResStrings, TooltipTextsAndNothingElse) {
    const std::pair<uint16_t, const char*> want[] = {
        {CMD_QUIT, " Quit/Exit The T.L.V.        "},
        {CMD_SHAREWARE, " Obnoxious Shareware Notice  "},
        {CMD_OTHER_PROGRAMS, " Other Quill-Moth Programs   "},
        {CMD_HELP_TEXT, " Totally Useless Help Dialog "},
        {CMD_INFO, " More Program Information    "},
        {CMD_ABOUT, " Pointless Vanity Screen     "},
        {CMD_DISCLAIMER, " Standard Weasely Disclaimer "},
        {CMD_PREV_EPISODE, " Jump To Previous Episode    "},
        {CMD_NEXT_EPISODE, " Jump To Next Episode        "},
        {CMD_PREV_SEASON, " Jump To Previous Season     "},
        {CMD_NEXT_SEASON, " Jump To Next Season         "},
    };
    std::set<uint16_t> ids;
    // ids collects the expected ids so that the sweep below skips them.
    for (auto [id, text] : want) {
        ids.insert(id);
        EXPECT_EQ(loadString(id), std::optional<std::string>(text)) << id;
        EXPECT_EQ(std::string(text).size(), 29u);
    }
    // Any string found in 0–199 outside the expected set fails the test.
    for (uint16_t id = 0; id < 200; ++id)
        if (!ids.count(id)) {
            EXPECT_FALSE(loadString(id)) << id;
        }
}

namespace {

// Expected style words and class codes, compared as whole 32-bit values.
constexpr uint32_t kFrameStyle = 0x94000080, kIcon = 0x80010003, kGroup = 0x80010002,
                   kCentred = 0x80010101, kLeft = 0x80010001, kRectFrame = 0x80010008,
                   kOk = 0x80020400;
constexpr uint32_t kStatic = 0xffff0005, kButton = 0xffff0003;

struct Ctl {
    uint16_t id;
    uint32_t classCode, style;
    int16_t x, y, cx, cy;
    std::string text;
};

// The text of an icon control is 0xff followed by the pointer id, low byte first, the same form
// CompilesEveryStatementKind checks for ICON 300.
std::string iconText(uint16_t pointer) {
    return std::string{'\xff', char(pointer & 0xff), char(pointer >> 8)};
}

// Every dialog frame shares the same class, id 100, style and four-byte control data; only the
// title, position, size and child count vary. Children must have no control data and no nested
// children.
void expectFrame(const DialogItemTemplate& dlg, const char* title, int16_t x, int16_t y,
                 int16_t cx, int16_t cy, size_t children) {
    EXPECT_EQ(dlg.classCode, 0xffff0001u);
    EXPECT_EQ(dlg.id, 100);
    EXPECT_EQ(dlg.style, kFrameStyle);
    EXPECT_EQ(dlg.text, title);
    EXPECT_EQ(dlg.x, x);
    EXPECT_EQ(dlg.y, y);
    EXPECT_EQ(dlg.cx, cx);
    EXPECT_EQ(dlg.cy, cy);
    EXPECT_EQ(dlg.ctlData, (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(dlg.children.size(), children);
    for (const auto& c : dlg.children) {
        EXPECT_TRUE(c.ctlData.empty()) << c.id;
        EXPECT_TRUE(c.children.empty()) << c.id;
    }
}

// order lists every child id in template order, so a missing, extra or moved control fails.
// samples then checks full details only at the given indexes. The ASSERT on an index returns only
// from this helper.
void expectControls(const DialogItemTemplate& dlg, const std::vector<uint16_t>& order,
                    const std::vector<std::pair<size_t, Ctl>>& samples) {
    std::vector<uint16_t> ids;
    for (const auto& c : dlg.children) ids.push_back(c.id);
    EXPECT_EQ(ids, order);
    for (const auto& [index, want] : samples) {
        ASSERT_LT(index, dlg.children.size());
        const auto& c = dlg.children[index];
        SCOPED_TRACE("control " + std::to_string(want.id));
        EXPECT_EQ(c.id, want.id);
        EXPECT_EQ(c.classCode, want.classCode);
        EXPECT_EQ(c.style, want.style);
        EXPECT_EQ(c.x, want.x);
        EXPECT_EQ(c.y, want.y);
        EXPECT_EQ(c.cx, want.cx);
        EXPECT_EQ(c.cy, want.cy);
        EXPECT_EQ(c.text, want.text);
    }
}

}  // namespace

// The dialog has 23 controls that are not sorted by id (116 precedes 112, and 376 comes near the
// end). The field controls start out with fixed texts such as "File Read Error!!".
TEST(ResDialogs, EpisodeDialog) {
    DialogItemTemplate dlg = loadDialog(DLG_EPISODE);
    expectFrame(dlg, "The OS/2 PM Skyrael: KVL Telvane v1.1", 9, -40, 350, 175, 23);
    expectControls(dlg,
                   {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 116, 112,
                    113, 119, 122, 128, 130, 129, 131, 132, 111, 376, 127},
                   {{0, {101, kStatic, kGroup, 5, 131, 339, 40, " EPISODE INFORMATION "}},
                    {4, {ID_FIELD_NUMBER, kStatic, kLeft, 80, 154, 255, 8, "File Read Error!!"}},
                    {5, {ID_FIELD_TITLE, kStatic, kLeft, 80, 145, 255, 8, " "}},
                    {6, {ID_FIELD_AIRDATE, kStatic, kLeft, 80, 136, 255, 8,
                         "Couldn't find file 'ep###.dat'"}},
                    {15, {128, kStatic, kLeft, 12, 63, 53, 8, "Stardate: "}},
                    {21, {ID_FIELD_SUMMARY4, kStatic, kLeft, 80, 27, 255, 8, " "}},
                    {22, {127, kButton, kOk, 155, 4, 40, 14, "OK"}}});
}

// Nine controls, 101–109 in id order, two of them icons naming ICON_PRODUCT and ICON_MAKER.
TEST(ResDialogs, AboutDialog) {
    DialogItemTemplate dlg = loadDialog(DLG_ABOUT);
    expectFrame(dlg, "About The PM Telvane", 65, 14, 238, 106, 9);
    expectControls(dlg, {101, 102, 103, 104, 105, 106, 107, 108, 109},
                   {{0, {101, kStatic, kIcon, 7, 85, 21, 16, iconText(ICON_PRODUCT)}},
                    {1, {102, kStatic, kIcon, 7, 24, 21, 16, iconText(ICON_MAKER)}},
                    {2, {103, kStatic, kCentred, 43, 87, 181, 8, "Skyrael: KVL Telvane"}},
                    {3, {104, kButton, kOk, 99, 3, 40, 14, "OK"}},
                    {4, {105, kStatic, kRectFrame, 37, 24, 193, 77, ""}},
                    {5, {106, kStatic, kCentred, 43, 74, 181, 8, "32 bit OS/2 P.M. Version 1.1"}},
                    {8, {109, kStatic, kCentred, 43, 34, 181, 8, "Quill-Moth Incorporated"}}});
}

// Of the 17 controls, indexes 3–12 are the ten centred text lines checked by the loop below; index
// 2 and index 13 are group boxes, and the OK button comes last.
TEST(ResDialogs, OtherProgramsDialog) {
    DialogItemTemplate dlg = loadDialog(DLG_OTHER_PROGRAMS);
    expectFrame(dlg, "Other Programs By Quill-Moth Incorporated ", -50, -35, 360, 172, 17);
    expectControls(dlg,
                   {103, 104, 101, 102, 108, 113, 118, 123, 105, 128, 133, 138, 143, 148, 150,
                    151, 149},
                   {{0, {103, kStatic, kIcon, 10, 144, 21, 16, iconText(ICON_GUIDES)}},
                    {1, {104, kStatic, kIcon, 10, 33, 21, 16, iconText(ICON_OTHER_PRODUCT)}},
                    {2, {101, kStatic, kGroup, 40, 63, 310, 102, " DOS/OS2/Win16/Win32 Telvanes "}},
                    {13, {148, kStatic, kGroup, 40, 23, 310, 35,
                          " ALSO BY QUILL-MOTH INCORPORATED "}},
                    {16, {149, kButton, kOk, 160, 4, 40, 14, "OK"}}});
    // The ten product lines: one column at a pitch of 9, this series among them.
    bool ours = false;
    // The rows step down by 9 from y = 148, so index 3 sits at 148 and index 12 at 148 − 81 = 67.
    // The bound on children.size() keeps a short dialog from being indexed past its end.
    for (size_t i = 3; i < 13 && i < dlg.children.size(); ++i) {
        const auto& c = dlg.children[i];
        EXPECT_EQ(c.style, kCentred);
        EXPECT_EQ(c.x, 53);
        EXPECT_EQ(c.y, 148 - 9 * int(i - 3));
        EXPECT_EQ(c.cx, 287);
        EXPECT_FALSE(c.text.empty());
        // At least one of the ten lines must name this series.
        ours = ours || c.text.find("Skyrael: KVL") != std::string::npos;
    }
    EXPECT_TRUE(ours);
}

// Each bitmap item's "#n" text gives a bitmap id n, which must exist and whose data must start
// with "BM". std::stoi throws if the text after '#' is not a number.
TEST(ResImages, EveryReferencedImageIsPresent) {
    MenuTemplate menu = loadMenu(ID_MAIN);
    for (const auto& item : menu.items) {
        if (!(item.style & MIS_BITMAP)) continue;
        auto bmp = findResource(RT_BITMAP, uint16_t(std::stoi(item.text.substr(1))));
        ASSERT_TRUE(bmp) << item.text;
        ASSERT_GE(bmp->size(), 2u);
        EXPECT_EQ((*bmp)[0], 'B');
        EXPECT_EQ((*bmp)[1], 'M');
    }
    // Every pointer id in the inclusive range ICON_PRODUCT to ICON_OTHER_PRODUCT must be present.
    for (uint16_t id = ICON_PRODUCT; id <= ICON_OTHER_PRODUCT; ++id)
        EXPECT_TRUE(findResource(RT_POINTER, id)) << id;
}
