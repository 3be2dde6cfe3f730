// The resource compiler: scripts compiled in memory and read back with
// the loader, the episode labels built from a small catalogue, and the
// errors that a broken script or catalogue must produce.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <cstdlib>
#include <map>
#include <string>

#include "rc.h"
#include "res/resources.h"

namespace fs = std::filesystem;
using namespace pm::res;
using telvane::rc::CompileError;
using telvane::rc::Options;

namespace {

// The environment variable TELVANE_SOURCE_DIR takes precedence over the build-time macro of the
// same name. Either way, the result is the root that the fixture and resource paths below are
// joined to.
fs::path sourceDir() {
    const char* env = std::getenv("TELVANE_SOURCE_DIR");
    return env ? fs::path(env) : fs::path(TELVANE_SOURCE_DIR);
}

// Files under "mem/" live in the map; anything else comes from disk.
std::vector<uint8_t> compileFiles(const std::map<std::string, std::string>& files,
                                  Options options = {}) {
    // Appending the fixture directory lets a script name files that are not in the map, such as
    // catalogue.txt; the reader below then loads them from disk.
    options.searchPath.push_back(sourceDir() / "tests/fixtures/rc");
    // The reader captures the map by value, so it stays valid for the whole compile. A path found
    // in the map wins. A path under "mem/" that is not in the map returns nullopt instead of
    // reaching the disk, so a missing in-memory file never resolves to a file on disk.
    auto reader = [files](const fs::path& p) -> std::optional<std::string> {
        auto it = files.find(p.string());
        if (it != files.end()) return it->second;
        if (p.string().rfind("mem/", 0) == 0) return std::nullopt;
        return telvane::rc::readDiskFile(p);
    };
    // Every compile starts at "mem/test.rc", so each caller must supply that key. Only the module
    // bytes are kept, and any CompileError propagates to the caller.
    return telvane::rc::compile("mem/test.rc", options, reader).module;
}

// Shorthand for a single-file compile; includes and images still go through the same reader and
// fixture search path.
std::vector<uint8_t> compileScript(const std::string& script, Options options = {}) {
    return compileFiles({{"mem/test.rc", script}}, options);
}

// Turns a failing compile into its message for substring checks. A compile that succeeds returns
// "(no error)", which contains none of the expected messages, so the calling EXPECT fails and
// prints it.
std::string errorOf(const std::map<std::string, std::string>& files, Options options = {}) {
    try {
        compileFiles(files, options);
    } catch (const CompileError& e) {
        return e.what();
    }
    return "(no error)";
}

// CATALOGUE supplies the menu text "~Episodes", id 90 and the catalogue file. Each SEASON gives
// its text, its id, the inclusive command range, the label width and the rows whose digits carry
// the mnemonic. EPISODES in MENU 7 expands to one submenu per season: season 1 spans 1002–1007
// (six rows) and season 2 spans 1008–1012 (five rows).
const char* kCatalogue = R"(
CATALOGUE "~Episodes", 90, "catalogue.txt"
BEGIN
    SEASON "Season ~1", 5101 COMMANDS 1002 TO 1007 WIDTH 24 RUN 1 TO 3
    SEASON "Season ~2", 5102 COMMANDS 1008 TO 1012 WIDTH 25 RUN 2 TO 4
END
MENU 7
BEGIN
    EPISODES
    MENUITEM "E~xit", 30
END
)";

// Item 0 of menu 7 is the expanded EPISODES entry, and season indexes its seasons. The .value()
// and .at() calls throw if the menu or index is absent, which fails the test rather than reading
// bad memory.
std::vector<std::string> labelsOf(const std::vector<uint8_t>& module, size_t season) {
    ResourceModule m(module);
    auto menu = parseMenu(m.find(RT_MENU, 7).value());
    std::vector<std::string> labels;
    for (const auto& item : menu.value().items.at(0).submenu.at(season).submenu)
        labels.push_back(item.text);
    return labels;
}

}  // namespace

TEST(ResCompiler, BuildsEpisodeLabelsFromTheCatalogue) {
    auto module = compileScript(kCatalogue);
    // Season 1 labels are 24 characters wide. Rows 1 to 3 lie in the digit run, so the tilde sits
    // before the number's last digit ("101/102" becomes "101/10~2") and their titles carry none;
    // rows 4 to 6 take the mnemonic from the title. Each number is the command id minus 900,
    // except that the first row prints a pair.
    EXPECT_EQ(labelsOf(module, 0), (std::vector<std::string>{
                                       "#101/10~2 Amber Gate    ",  // first row: the pair
                                       "#10~3 Cinder Vow        ",
                                       "#10~4 Low Tide          ",
                                       "#105 ~Rook and Reed     ",
                                       "#106 The ~Hollow Key    ",
                                       "#107 ~Nine Lamps        ",
                                   }));
    // Season 2 is 25 wide, with its run on rows 2 to 4: commands 1009 to 1011, printed 109 to 111.
    // Its last row, 1012, prints the pair 112/113.
    EXPECT_EQ(labelsOf(module, 1), (std::vector<std::string>{
                                       "#108 ~Brass Orchard      ",
                                       "#10~9 Quiet Meridian     ",
                                       "#11~0 Tallow Street      ",
                                       "#11~1 Moth Crossing      ",
                                       "#112/113 ~Gull Weather   ",  // last row: the pair
                                   }));
    // Beyond the labels, the expanded entry must keep the catalogue's text and id and be a text
    // submenu. Each season submenu keeps its own text, its id and its first command id.
    ResourceModule m(module);
    auto menu = parseMenu(m.find(RT_MENU, 7).value()).value();
    const auto& episodes = menu.items.at(0);
    EXPECT_EQ(episodes.text, "~Episodes");
    EXPECT_EQ(episodes.id, 90);
    EXPECT_EQ(episodes.style, MIS_TEXT | MIS_SUBMENU);
    EXPECT_EQ(episodes.submenu.at(1).text, "Season ~2");
    EXPECT_EQ(episodes.submenu.at(1).id, 5102);
    EXPECT_EQ(episodes.submenu.at(1).submenu.at(0).id, 1008);
}

// A single script exercises the preprocessor, every statement kind and expression evaluation, and
// each result is checked by parsing the compiled module back.
TEST(ResCompiler, CompilesEveryStatementKind) {
    const std::string script = R"(
#include "ids.h"
#ifndef UNUSED
#define ITEM_STYLE (MIS_BITMAP | MIS_BREAKSEPARATOR)   // macros nest
#else
#define ITEM_STYLE broken
#endif
CODEPAGE 850
MENU ID_THING
BEGIN
    SUBMENU "~File", 1
    BEGIN
        MENUITEM "~Open\tCtrl+O", 1 + 2 * 5
        MENUITEM SEPARATOR
    END
    MENUITEM "#5", 12, ITEM_STYLE, MIA_CHECKED
END
ACCELTABLE ID_THING
BEGIN
    "o", 11, AF_CHAR, AF_CONTROL
    VK_F1, 12, AF_VIRTUALKEY
END
STRINGTABLE
BEGIN
    17 "split " "string"
    33, "\x41\102\t"
END
DLGTEMPLATE 3
BEGIN
    DIALOG "Title", 100, -5, 6, 70, 80, WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR
    BEGIN
        ICON 300, 101, 1, 2, 3, 4, WS_VISIBLE | SS_ICON
        CONTROL "Sub", 102, 0, 0, 10, 10, "MyClass", 0x1234
        BEGIN
            CONTROL "Inner", 103, 1, 1, 2, 2, WC_BUTTON, BS_DEFAULT
        END
    END
END
HELPTABLE 9
BEGIN
    HELPITEM 255, 0x100 / 2, 192
    HELPITEM 256, 0x81, 193
END
HELPSUBTABLE 0x80 SUBITEMSIZE 3
BEGIN
    HELPSUBITEM 30, 31, 32
END
BITMAP 5 "pic.bmp"
POINTER 300, "pic.ico"
)";
    // The included header guards itself and defines ID_THING as 0x20. The bitmap content starts
    // with "BM" and holds an embedded zero byte, which must reach the module unchanged.
    auto module = compileFiles({{"mem/test.rc", script},
                                {"mem/ids.h", "#ifndef IDS\n#define IDS\n#define ID_THING 0x20\n#endif\n"},
                                {"mem/pic.bmp", std::string("BM\0\x01", 4)},
                                {"mem/pic.ico", "CIxyz"}});
    ResourceModule m(module);
    ASSERT_TRUE(m.valid());

    // The menu and accelerator table are found under 0x20, which proves that ID_THING resolved
    // through the include.
    auto menu = parseMenu(m.find(RT_MENU, 0x20).value()).value();
    EXPECT_EQ(menu.codepage, 850);
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].submenu.at(0).text, "~Open\tCtrl+O");
    // The item id expression 1 + 2 * 5 must evaluate multiplication first, giving 11 rather than
    // 15.
    EXPECT_EQ(menu.items[0].submenu.at(0).id, 11);
    // MENUITEM SEPARATOR takes no text or id in the script, yet compiles to a disabled separator
    // with id 0xffff.
    EXPECT_EQ(menu.items[0].submenu.at(1).style, MIS_SEPARATOR);
    EXPECT_EQ(menu.items[0].submenu.at(1).attribute, MIA_DISABLED);
    EXPECT_EQ(menu.items[0].submenu.at(1).id, 0xffff);
    // The #ifndef UNUSED branch was taken, so ITEM_STYLE expanded to the OR of two styles rather
    // than to the #else definition.
    EXPECT_EQ(menu.items[1].style, MIS_BITMAP | MIS_BREAKSEPARATOR);
    EXPECT_EQ(menu.items[1].attribute, MIA_CHECKED);

    auto accel = parseAccelTable(m.find(RT_ACCELTABLE, 0x20).value()).value();
    ASSERT_EQ(accel.entries.size(), 2u);
    EXPECT_EQ(accel.entries[0].fs, AF_CHAR | AF_CONTROL);
    EXPECT_EQ(accel.entries[0].key, 'o');
    EXPECT_EQ(accel.entries[1].key, VK_F1);

    // Adjacent string literals join, the comma after a string id is optional, and the escapes \x41
    // and \102 give 'A' and 'B'. An id that was never defined yields no string.
    EXPECT_EQ(loadString(m, 17), "split string");
    EXPECT_EQ(loadString(m, 33), "AB\t");
    EXPECT_FALSE(loadString(m, 18));

    auto dlg = parseDialog(m.find(RT_DIALOG, 3).value()).value();
    // Negative dialog coordinates are kept signed.
    EXPECT_EQ(dlg.x, -5);
    EXPECT_EQ(dlg.ctlData, (std::vector<uint8_t>{1, 0, 0, 0}));
    ASSERT_EQ(dlg.children.size(), 2u);
    // An ICON control gets class code 0xffff0005 and text made of 0xff followed by the pointer id
    // 300 (0x012C), low byte first. A CONTROL with a quoted class name instead gets class code 0
    // plus the name, and it may nest its own BEGIN/END children.
    EXPECT_EQ(dlg.children[0].classCode, 0xffff0005u);
    EXPECT_EQ(dlg.children[0].text, std::string("\xff\x2c\x01", 3));
    EXPECT_EQ(dlg.children[1].classCode, 0u);
    EXPECT_EQ(dlg.children[1].className, "MyClass");
    ASSERT_EQ(dlg.children[1].children.size(), 1u);
    EXPECT_EQ(dlg.children[1].children[0].text, "Inner");

    auto help = m.find(RT_HELPTABLE, 9).value();
    // The help table is compared as raw bytes. Each HELPITEM becomes four little-endian 16-bit
    // words: the first value, the second (0x100 / 2 = 0x80 here), 0xFFFF, then the third. So 255
    // gives FF 00 and 192 gives C0 00, and a zero word ends the table.
    EXPECT_EQ(std::vector<uint8_t>(help.begin(), help.end()),
              (std::vector<uint8_t>{0xFF, 0, 0x80, 0, 0xFF, 0xFF, 0xC0, 0,
                                    0, 1, 0x81, 0, 0xFF, 0xFF, 0xC1, 0, 0, 0}));
    auto sub = m.find(RT_HELPSUBTABLE, 0x80).value();
    // The subtable starts with SUBITEMSIZE as a word, then holds each HELPSUBITEM value as a word,
    // and ends with a zero word.
    EXPECT_EQ(std::vector<uint8_t>(sub.begin(), sub.end()),
              (std::vector<uint8_t>{3, 0, 30, 0, 31, 0, 32, 0, 0, 0}));
    auto bmp = m.find(RT_BITMAP, 5).value();
    EXPECT_EQ(std::string(bmp.begin(), bmp.end()), std::string("BM\0\x01", 4));
    // POINTER accepts a comma between the id and the file name, unlike the BITMAP line above.
    EXPECT_TRUE(m.find(RT_POINTER, 300));
}

// With images off, the compiler neither reads missing.bmp nor rejects the menu's "#5" bitmap item
// or the ICON control, even though their images are absent.
TEST(ResCompiler, ImagesCanBeLeftOut) {
    const std::string script = "MENU 1 BEGIN MENUITEM \"#5\", 2, MIS_BITMAP END\n"
                               "DLGTEMPLATE 2 BEGIN DIALOG \"\", 1, 0, 0, 1, 1, 0 BEGIN\n"
                               "  ICON 9, 3, 0, 0, 1, 1, 0 END END\n"
                               "BITMAP 5 \"missing.bmp\"\n";
    Options options;
    options.images = false;
    ResourceModule m(compileScript(script, options));
    EXPECT_TRUE(m.find(RT_MENU, 1));
    EXPECT_FALSE(m.find(RT_BITMAP, 5));
    // With images, the missing file is an error.
    EXPECT_NE(errorOf({{"mem/test.rc", script}}).find("cannot find 'missing.bmp'"), std::string::npos);
}

// Compiles the shipped script from disk through the default reader, with images off and
// standInEpisodes set. Menu 255's second item is the episodes menu; its first season has 25 rows
// of 35 characters, matching the season table in res_module_test.cpp.
TEST(ResCompiler, TheRealScriptBuildsWithStandInTitles) {
    Options options;
    options.images = false;
    options.standInEpisodes = true;
    auto result = telvane::rc::compile(sourceDir() / "resources/telvane.rc", options);
    ResourceModule m(result.module);
    auto menu = parseMenu(m.find(RT_MENU, 255).value()).value();
    const auto& s1 = menu.items.at(1).submenu.at(0).submenu;
    ASSERT_EQ(s1.size(), 25u);
    EXPECT_EQ(s1[0].text.substr(0, 10), "#101/10~2 ");
    EXPECT_EQ(s1[0].text.size(), 35u);
}

TEST(ResCompiler, ReportsErrorsWithTheirPlace) {
    std::string good;
    {
        // The unaltered fixture catalogue, which each catalogue error case edits in one spot.
        auto content = telvane::rc::readDiskFile(sourceDir() / "tests/fixtures/rc/catalogue.txt");
        ASSERT_TRUE(content);
        good = *content;
    }
    // Replaces the first occurrence of from in the good catalogue. If from is absent, find returns
    // npos and replace throws std::out_of_range, so an outdated case fails loudly instead of
    // testing the unchanged text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string script, catalogue, message;
    };
    const std::string cat = kCatalogue;
    // Each case pairs a script with a catalogue and an expected message fragment. The first ten
    // break the catalogue under kCatalogue; the rest break the script against the good catalogue.
    // For example, dropping the 1012 row leaves 10 episodes where the two seasons need 6 + 5 = 11,
    // and "Redux" stretches the 24-wide label "#106 The ~Hollow Key Redux" to 26 characters.
    const Case cases[] = {
        {"label leaves no trailing blank", cat,
         replaced("The ~Hollow Key", "The ~Hollow Key Redux"),
         "mem/catalogue.txt:8: label \"#106 The ~Hollow Key Redux\" is 26 characters"},
        {"run row carries a tilde", cat, replaced("Cinder Vow", "~Cinder Vow"),
         "mem/catalogue.txt:5: row 2 of the season's digit run takes no '~'"},
        {"row without mnemonic", cat, replaced("~Nine Lamps", "Nine Lamps"),
         "mem/catalogue.txt:9: title needs exactly one '~'"},
        {"row with two tildes", cat, replaced("~Nine Lamps", "~Nine ~Lamps"),
         "mem/catalogue.txt:9: title needs exactly one '~'"},
        {"duplicate mnemonic", cat, replaced("~Gull", "~Bright"),
         "mnemonic 'b' of \"#112/113 ~Bright Weather\" is already taken by \"#108 ~Brass Orchard\""},
        {"ids out of order", cat, replaced("1004\t", "1005\t"),
         "mem/catalogue.txt:6: command id 1005 out of order: expected 1004"},
        {"missing tab", cat, replaced("1004\t", "1004 "),
         "mem/catalogue.txt:6: expected '<command id><tab><title>'"},
        {"too few episodes", cat, replaced("1012\t~Gull Weather\n", ""),
         "catalogue ends after 10 episodes; expected 11"},
        {"number prefix in the title", cat, replaced("~Rook", "#105 ~Rook"),
         "must not carry the '#number' prefix"},
        {"padded title", cat, replaced("~Rook and Reed", "~Rook and Reed "),
         "must not start or end with a blank"},
        {"EPISODES before CATALOGUE", "MENU 1 BEGIN EPISODES END\n", good,
         "mem/test.rc:1: EPISODES before the CATALOGUE statement"},
        {"duplicate menu mnemonic", "MENU 1\nBEGIN\n MENUITEM \"~Open\", 1\n MENUITEM \"~other\", 2\nEND\n",
         good, "items \"~Open\" and \"~other\" share the mnemonic 'o'"},
        {"unknown name", "MENU 1 BEGIN MENUITEM \"a\", CMD_NOPE END\n", good,
         "mem/test.rc:1: unknown name 'CMD_NOPE'"},
        {"id out of range", "\n\nMENU 70000 BEGIN END\n", good,
         "mem/test.rc:3: menu id 70000 out of range"},
        {"duplicate resource", "MENU 1 BEGIN END\nMENU 1 BEGIN END\n", good,
         "mem/test.rc:2: resource 1 of this type is already defined at mem/test.rc:1"},
        {"duplicate string", "STRINGTABLE BEGIN 1 \"a\" 1 \"b\" END\n", good,
         "string 1 already defined"},
        {"bitmap item without bitmap", "MENU 1 BEGIN MENUITEM \"#7\", 1, MIS_BITMAP END\n", good,
         "mem/test.rc:1: no BITMAP 7"},
        {"malformed bitmap text", "MENU 1 BEGIN MENUITEM \"Pic\", 1, MIS_BITMAP END\n", good,
         "must be \"#<bitmap id>\""},
        {"unterminated string", "MENU 1 BEGIN MENUITEM \"abc, 1 END\n", good, "unterminated string"},
        {"non-ASCII text", "STRINGTABLE BEGIN 1 \"caf\xc3\xa9\" END\n", good, "non-ASCII byte"},
        {"function-like macro", "#define F(x) x\n", good, "function-like macros are not supported"},
        {"missing END", "MENU 1 BEGIN MENUITEM \"a\", 1\n", good, "expected END, found end of input"},
        {"not an image", "BITMAP 1 \"catalogue.txt\"\n", good, "is not an OS/2 bitmap file"},
        {"unclosed #ifndef", "#ifndef X\nMENU 1 BEGIN END\n", good, "without #endif"},
    };
    // Only a substring is matched, so messages may carry more context; the case name and both
    // texts are printed on failure.
    for (const auto& c : cases) {
        std::string err = errorOf({{"mem/test.rc", c.script}, {"mem/catalogue.txt", c.catalogue}});
        EXPECT_NE(err.find(c.message), std::string::npos)
            << c.name << "\n  got: " << err << "\n  want: " << c.message;
    }
}

// Small hostile scripts: each must end in a compile error with its place,
// not a trap, undefined arithmetic, a stack overflow or unbounded memory.
TEST(ResCompiler, HostileScriptsEndInACompileError) {
    std::string doubling = "#define M0 1\n";
    for (int i = 1; i <= 28; ++i)
        doubling += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + " M" +
                    std::to_string(i - 1) + "\n";
    doubling += "STRINGTABLE BEGIN M28 \"x\" END\n";
    struct Case {
        const char* name;
        std::string script, message;
    };
    const Case cases[] = {
        {"minimum divided by -1", "STRINGTABLE BEGIN (-0x80000000*0x80000000*2)/-1, \"x\" END\n",
         "mem/test.rc:1: value out of range in expression"},
        {"product beyond 64 bits", "\nSTRINGTABLE BEGIN 0xffffffff*0xffffffff*0xffffffff, \"x\" END\n",
         "mem/test.rc:2: value out of range in expression"},
        {"40,000 nested parentheses",
         "STRINGTABLE BEGIN " + std::string(40000, '(') + "1" + std::string(40000, ')') + ", \"x\" END\n",
         "mem/test.rc:1: expression nested too deeply"},
        {"40,000 signs", "STRINGTABLE BEGIN " + std::string(40000, '-') + "1, \"x\" END\n",
         "mem/test.rc:1: expression nested too deeply"},
        {"macros that double", doubling, "mem/test.rc:30: macro expansion too large"},
    };
    // Each hostile script is compiled alone, with no catalogue in the map.
    for (const auto& c : cases) {
        std::string err = errorOf({{"mem/test.rc", c.script}});
        EXPECT_NE(err.find(c.message), std::string::npos)
            << c.name << "\n  got: " << err << "\n  want: " << c.message;
    }
}

// The generated C names the array pmAppResourceData with its length and prints the bytes as
// lowercase hex with a four-space indent and a trailing comma. It gives the size as an unsigned
// long literal with a UL suffix.
TEST(ResCompiler, CSourceDefinesTheModuleSymbols) {
    const uint8_t bytes[] = {0x50, 0x4d, 0xff};
    std::string c = telvane::rc::toCSource(bytes);
    EXPECT_NE(c.find("const unsigned char pmAppResourceData[3] = {\n    0x50, 0x4d, 0xff,\n};"),
              std::string::npos)
        << c;
    EXPECT_NE(c.find("const unsigned long pmAppResourceSize = 3UL;"), std::string::npos);
}
