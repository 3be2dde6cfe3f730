// The help compiler: the language it accepts, the errors it reports with
// file and line, and the library reader that refuses damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "help/library.h"
#include "help/library_format.h"
#include "helpc.h"

namespace fs = std::filesystem;
using pm::help::Block;
using pm::help::Library;

namespace {

// Compiles from an in-memory map instead of the disk. Each requested path is looked up by file
// name alone, and a name not in the map reads as unreadable, which produces the missing-imbed
// error.
telvane::helpc::Result compileText(const std::map<std::string, std::string>& files) {
    return telvane::helpc::compile("main.ipf", [&](const fs::path& p) -> std::optional<std::string> {
        auto it = files.find(p.filename().string());
        if (it == files.end()) return std::nullopt;
        return it->second;
    });
}

telvane::helpc::Result compileText(const std::string& text) { return compileText({{"main.ipf", text}}); }

// TELVANE_SOURCE_DIR from the environment wins over the compile-time value of the same name.
std::string realSource() {
    const char* src = std::getenv("TELVANE_SOURCE_DIR");
    return std::string(src ? src : TELVANE_SOURCE_DIR) + "/resources/help/kvl_vo11.ipf";
}

}  // namespace

// Runs break at every change of highlight or link. The paragraph gives five runs, and the '.' from
// &period. stands alone with link 0 because it follows :elink.
TEST(HelpCompiler, BuildsPanelsBlocksRunsLinksAndIndex) {
    auto r = compileText(
        ":userdoc.\n:title.Test Help\n"
        ":h1 res=10.First page\n:i1.zebra\n:i1.Apple\n"
        ":p.Plain text, :hp2.bold words:ehp2. and a\n"
        ":link reftype=hd res=20.link:elink.&period.\n"
        ":ul.\n:li.one\n:li.two &colon. three\n:eul.\n"
        ":h2 res=20.Second page\nCafé text\n:euserdoc.\n");
    ASSERT_TRUE(r.ok()) << r.errors[0];
    const Library& lib = r.library;
    EXPECT_EQ(lib.title, "Test Help");
    ASSERT_EQ(lib.panels.size(), 2u);
    const auto& p = lib.panels[0];
    EXPECT_EQ(p.res, 10);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.heading, "First page");
    ASSERT_EQ(p.blocks.size(), 3u);
    ASSERT_EQ(p.blocks[0].runs.size(), 5u);
    EXPECT_EQ(p.blocks[0].runs[0].text, "Plain text, ");
    EXPECT_EQ(p.blocks[0].runs[1].text, "bold words");
    EXPECT_EQ(p.blocks[0].runs[1].highlight, 2);
    EXPECT_EQ(p.blocks[0].runs[2].text, " and a ");
    EXPECT_EQ(p.blocks[0].runs[3].text, "link");
    EXPECT_EQ(p.blocks[0].runs[3].link, 20);
    EXPECT_EQ(p.blocks[0].runs[4].text, ".");
    EXPECT_EQ(p.blocks[0].runs[4].link, 0);
    // Each :li. becomes its own block; depth 1 means one :ul. deep.
    EXPECT_EQ(p.blocks[1].kind, Block::Kind::ListItem);
    EXPECT_EQ(p.blocks[1].depth, 1);
    // Symbols expand inside runs: &colon. becomes ':'.
    EXPECT_EQ(p.blocks[2].runs[0].text, "two : three");
    EXPECT_EQ(lib.panels[1].level, 2);
    EXPECT_EQ(lib.panels[1].blocks[0].runs[0].text, "Caf\x82 text");  // é in code page 437
    // The terms are written zebra first but come back sorted.
    ASSERT_EQ(lib.index.size(), 2u);
    EXPECT_EQ(lib.index[0].term, "Apple");  // alphabetical, case-insensitive
    EXPECT_EQ(lib.index[1].term, "zebra");

    // The binary form gives back the same library.
    std::string error;
    // Encoding and then decoding must keep the text and the index.
    auto back = pm::help::decodeLibrary(pm::help::encodeLibrary(lib), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->panels[0].plainText(), p.plainText());
    EXPECT_EQ(back->index.size(), 2u);
}

TEST(HelpCompiler, ReportsEachErrorWithFileAndLine) {
    struct Case {
        std::string source;
        std::string expected;  // the whole first error
    };
    const std::string head = ":userdoc.\n:h1 res=1.Top\n";
    const std::vector<Case> cases{
        {head + ":p.text\n:bogus.\n", "main.ipf:4: error: unknown tag :bogus."},
        {head + ":link reftype=hd res=99.nowhere:elink.\n", "main.ipf:3: error: link to missing panel res=99"},
        {head + ":h2 res=1.Again\n", "main.ipf:3: error: duplicate res=1 (first at main.ipf:2)"},
        {head + ":h2 res=2.\n", "main.ipf:3: error: panel without a heading: :h2 needs its heading text"},
        {":userdoc.\nloose words\n:h1 res=1.Top\n", "main.ipf:2: error: text before the first heading: a panel needs a heading"},
        {":userdoc.\n:p.\n:h1 res=1.Top\n", "main.ipf:2: error: :p. before the first heading: a panel needs a heading"},
        {":userdoc.\n:h1.No number\n", "main.ipf:2: error: :h1 needs res="},
        {head + ":p.&nosuch. x\n", "main.ipf:3: error: unknown symbol &nosuch."},
        {head + ":li.x\n", "main.ipf:3: error: :li. outside a list"},
        {head + ":hp2 unclosed\n", "main.ipf:3: error: tag is not closed with a period"},
        {head + "\xE2\x82\xAC\n", "main.ipf:3: error: character U+20AC is not in code page 437"},
    };
    for (const Case& c : cases) {
        auto r = compileText(c.source);
        ASSERT_FALSE(r.ok()) << c.source;
        EXPECT_EQ(r.errors[0], c.expected) << c.source;
    }
}

TEST(HelpCompiler, ErrorsInImbeddedFilesNameThatFileAndAllErrorsAreReported) {
    auto r = compileText({{"main.ipf", ":userdoc.\n.im part.ipf\n:h1 res=3.Three\n:zap.\n"},
                          {"part.ipf", ".* comment\n:h1 res=3.Three\n:link reftype=hd res=4.x:elink.\n"}});
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[0], "main.ipf:3: error: duplicate res=3 (first at part.ipf:2)");
    EXPECT_EQ(r.errors[1], "main.ipf:4: error: unknown tag :zap.");
    EXPECT_EQ(r.errors[2], "part.ipf:3: error: link to missing panel res=4");
    // An imbed the reader cannot supply is an error at the .im line.
    auto missing = compileText({{"main.ipf", ":userdoc.\n.im gone.ipf\n"}});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.errors[0], "main.ipf:2: error: cannot read imbedded file gone.ipf");
}

// Compiles the real help source. Search ignores case and returns panel res numbers, here 30 then
// 75.
TEST(HelpCompiler, ProgramLibraryHasTheNamedPanelsAndSearchFindsAWordInExactlyTwo) {
    auto r = telvane::helpc::compile(realSource());
    ASSERT_TRUE(r.ok()) << r.errors[0];
    for (uint16_t res : {30, 75, 192, 256, 700}) EXPECT_NE(r.library.find(res), nullptr) << res;
    EXPECT_EQ(r.library.search("farewell"), (std::vector<uint16_t>{30, 75}));
    EXPECT_EQ(r.library.search("FAREWELL"), (std::vector<uint16_t>{30, 75}));
    EXPECT_TRUE(r.library.search("zyzzyva").empty());
}

// Whole words, whatever their case; a trailing '*' takes the words that
// start so, each hit the whole word.
TEST(HelpSearch, FindsWholeWordsAndWithAStarTheirBeginnings) {
    struct Case {
        std::string_view text, pattern;
        std::vector<std::pair<size_t, size_t>> hits;
    };
    // Each hit is (offset, length). A match inside "breathe" does not count, and the apostrophe
    // ends "Kestrel". 0x82 (é) counts as a letter, so only the second word matches, at offset 6. A
    // pattern with a space spans words, and a bare '*' matches nothing.
    const Case cases[] = {
        {"the theme is there", "the", {{0, 3}}},
        {"The end. THE", "the", {{0, 3}, {9, 3}}},
        {"breathe", "the", {}},
        {"there, then; the", "the*", {{0, 5}, {7, 4}, {13, 3}}},
        {"Kestrel's wing", "kestrel", {{0, 7}}},
        {"caf\x82s caf\x82", "caf\x82", {{6, 4}}},
        {"next episode", "next episode", {{0, 12}}},
        {"any", "*", {}},
        {"", "the", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<size_t, size_t>> got;
        for (const auto& h : pm::help::findWord(c.text, c.pattern)) got.emplace_back(h.at, h.length);
        EXPECT_EQ(got, c.hits) << c.text << " / " << c.pattern;
    }
}

TEST(HelpLibraryReader, RefusesTruncatedAndDamagedFiles) {
    auto r = compileText(":userdoc.\n:title.T\n:h1 res=1.One\n:p.Go :link reftype=hd res=2.two:elink.\n"
                         ":h1 res=2.Two\n:i1.two\n:p.text\n");
    ASSERT_TRUE(r.ok());
    const std::vector<uint8_t> good = pm::help::encodeLibrary(r.library);
    std::string error;
    ASSERT_TRUE(pm::help::decodeLibrary(good, error)) << error;

    // Rewrites the size and checksum so that only the damage itself is left to find.
    auto reseal = [](std::vector<uint8_t> b) {
        // Writes the length little-endian at bytes 12–15, then the checksum of everything from
        // byte 20 at bytes 16–19.
        const uint32_t size = static_cast<uint32_t>(b.size());
        for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<uint8_t>(size >> (8 * i));
        const uint32_t sum = pm::help::format::checksum(std::span<const uint8_t>(b).subspan(20));
        for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<uint8_t>(sum >> (8 * i));
        return b;
    };
    // Directory entries are 12 bytes: res at +0, level at +2, body offset at +4 and length at +8.
    // dir + 12 therefore starts the second entry, and dir + 4 + 3 is the top byte of the first
    // offset.
    const size_t dir = 20 + 1;  // header, title "T"
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
        bool sealed = false;  // size and checksum right: only the start-up check passes it
    };
    std::vector<Case> cases;
    // Unsealed, a cut file fails the size field ("does not match") and a flipped byte fails the
    // checksum.
    cases.push_back({"empty", {}, "shorter than a library header"});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 10), "shorter than a library header"});
    cases.push_back({"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "does not match"});
    cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), "does not match"});
    auto flipped = good;
    flipped[good.size() - 3] ^= 0x40;
    cases.push_back({"a flipped bit", flipped, "checksum"});
    auto magic = good;
    magic[0] = 'X';
    cases.push_back({"wrong magic", magic, "not a help library"});
    auto version = good;
    // Byte 4 is the version field.
    version[4] = 9;
    cases.push_back({"unknown version", version, "unsupported library version"});
    auto offset = good;
    offset[dir + 4 + 3] = 0x7F;  // panel 1 placed far past the end
    // Sealed cases pass checkLibrary, which looks only at the envelope, and are caught only by the
    // full decode.
    cases.push_back({"panel outside the file", reseal(offset), "lies outside the file", true});
    auto duplicate = good;
    duplicate[dir + 12] = 1;  // second panel also res 1
    cases.push_back({"repeated res", reseal(duplicate), "appears twice", true});
    auto level = good;
    level[dir + 2] = 7;
    cases.push_back({"heading level 7", reseal(level), "heading level", true});
    auto grown = good;
    grown.push_back(0);
    // The extra zero byte follows the last panel's body and is counted into it by raising the low
    // byte of the second entry's length.
    grown[dir + 8 + 12] += 1;  // last panel claims the extra byte
    cases.push_back({"trailing bytes in a panel", reseal(grown), "trailing bytes", true});
    // Each case must fail to decode with its reason in the message, and checkLibrary must accept
    // exactly the sealed ones.
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(pm::help::decodeLibrary(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        error.clear();
        EXPECT_EQ(pm::help::checkLibrary(c.bytes, error), c.sealed) << c.what << ": " << error;
    }
    EXPECT_TRUE(pm::help::checkLibrary(good, error)) << error;
}
