// The episode data files shipped in kvlpmdt/, checked against the rules the
// reader and the catalogue rely on.  Reads files only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/episodes_fixture.h"
#include "episodes/catalogue.h"
#include "ids.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so CR bytes reach splitLines and the ASCII check unchanged.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines without their LF or CR LF end; the last line must have an end too.
std::vector<std::string> splitLines(const std::string& bytes, std::string& problem) {
    // For example, "a\r\nb" gives "a" and "b" and sets problem; empty input gives no lines and
    // leaves problem untouched, so the caller starts with it empty.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        if (lf == std::string::npos) {
            problem = "last line has no line end";
            lines.push_back(bytes.substr(start));
            break;
        }
        std::string line = bytes.substr(start, lf - start);
        // Only one trailing CR is dropped; a second one stays in the line and fails the stray-CR
        // check in the caller.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

// "Sep 18, 1995" as a sortable number, or -1.
long airDate(const std::string& s) {
    static const std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char mon[4] = {};
    int day = 0, year = 0;
    char rest = 0;
    // Exactly three fields must match: any character after the year fills rest and makes the count
    // 4, which is rejected. %3s stops the month at three characters.
    if (std::sscanf(s.c_str(), "%3s %d, %d%c", mon, &day, &year, &rest) != 3) return -1;
    auto it = std::find_if(months.begin(), months.end(), [&](const char* m) { return std::string(m) == mon; });
    if (it == months.end() || day < 1 || day > 31) return -1;
    // For example, "Sep 18, 1995": Sep is index 8, so month 9, and (1995*100+9)*100+18 = 19950918,
    // which sorts in date order.
    return (year * 100L + (it - months.begin() + 1)) * 100L + day;
}

// Titles from resources/episodes.txt by command identifier, "~" removed.
std::map<LONG, std::string> titles(const fs::path& file) {
    std::map<LONG, std::string> t;
    std::istringstream in(readAll(file));
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines, '#' lines and lines without a tab are skipped; the text before the tab must
        // parse as a number or stol throws, and a repeated number keeps the later title.
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string title = line.substr(tab + 1);
        title.erase(std::remove(title.begin(), title.end(), '~'), title.end());
        t[std::stol(line.substr(0, tab))] = title;
    }
    return t;
}

TEST(DataSet, OneFileForEachEpisodeOfTheCatalogueAndNoOther) {
    const fs::path dir = eptest::sourceDir() / "kvlpmdt";
    std::set<std::string> expected, present;
    for (USHORT c = CMD_EPISODE_FIRST; c <= CMD_EPISODE_LAST; ++c)
        expected.insert("ep" + std::to_string(EpisodeNumberOf(c)) + ".dat");
    for (const auto& e : fs::directory_iterator(dir)) {
        // Any entry that is not a regular file is reported, but it is still counted, so it also
        // fails the set comparison.
        EXPECT_TRUE(e.is_regular_file()) << e.path();
        present.insert(e.path().filename().string());
    }
    EXPECT_EQ(expected.size(), 176u);
    EXPECT_EQ(present, expected);
    // Episode 102 has no file of its own; its half is shown by ep101.dat as "101/102".
    EXPECT_EQ(present.count("ep102.dat"), 0u);
}

TEST(DataSet, EveryFileHoldsElevenShortAsciiLinesMatchingTheCatalogue) {
    const fs::path root = eptest::sourceDir();
    const auto title = titles(root / "resources" / "episodes.txt");
    ASSERT_EQ(title.size(), 176u);
    long lastAir = 0;
    std::string lastAirFile;
    for (USHORT c = CMD_EPISODE_FIRST; c <= CMD_EPISODE_LAST; ++c) {
        const std::string name = "ep" + std::to_string(EpisodeNumberOf(c)) + ".dat";
        SCOPED_TRACE(name);
        const std::string bytes = readAll(root / "kvlpmdt" / name);
        // Stops at the first bad byte, so each file reports at most one encoding failure.
        for (unsigned char b : bytes)
            if (!(b == '\n' || b == '\r' || (b >= 0x20 && b < 0x7F))) {
                ADD_FAILURE() << "byte 0x" << std::hex << int(b) << " is not plain ASCII";
                break;
            }
        std::string problem;
        const std::vector<std::string> lines = splitLines(bytes, problem);
        EXPECT_EQ(problem, "");
        // A wrong line count returns from the whole test, so the lines[] indexing below never runs
        // past the vector.
        ASSERT_EQ(lines.size(), static_cast<size_t>(11));
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), 64u) << "line " << i + 1;
            EXPECT_EQ(lines[i].find('\r'), std::string::npos) << "stray CR in line " << i + 1;
        }
        // Line 1 is the number the dialog shows; the two double episodes name both halves.
        const LONG number = EpisodeNumberOf(c);
        const std::string shown = number == 101   ? "101/102"
                                  : number == 725 ? "725/726"
                                                  : std::to_string(number);
        EXPECT_EQ(lines[0], shown) << "episode number of command " << c;
        // at() throws when the catalogue file has no title for this command.
        EXPECT_EQ(lines[1], title.at(c)) << "title of command " << c;
        // Files without a date are left out of the ordering; each dated file must air strictly
        // later than the last dated file before it in catalogue order.
        if (lines[2] != "< Data Not Available >") {
            const long air = airDate(lines[2]);
            EXPECT_GT(air, 0) << "air date " << lines[2];
            EXPECT_GT(air, lastAir) << "air date " << lines[2] << " not after that of " << lastAirFile;
            lastAir = air;
            lastAirFile = name;
        }
    }
}

}  // namespace
