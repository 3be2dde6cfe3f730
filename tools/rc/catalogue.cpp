/*
 * Builds the episode submenu from season command ranges and a title per command. parseEpisodeFile
 * reads "<id>\t<title>" lines and requires the ids to run without gaps from the first season's
 * first command to the last season's last. standInTitles produces a list of the same length
 * without a file. buildCatalogueMenu walks the seasons in order and consumes the titles through
 * one running index, so titles must hold one entry per command, in command order. Each label gets
 * its number from labelNumber and is checked against the season's width and for a mnemonic unique
 * within its season.
 */
#include "catalogue.h"

#include <cctype>
#include <map>

#include <pm/pm.h>

#include "res/mnemonic.h"

namespace telvane::rc {

namespace {

// Subtracted from a command id to give the printed number, e.g. command 910 prints as 10.
constexpr int kLabelNumberOffset = 900;

}  // namespace

// Seasons must not be empty, since front() and back() are read unchecked. Only the catalogue's
// first and last commands get two numbers: with commands 901 to 935, 901 prints "0/1", 935 prints
// "35/36" and 910 prints "10".
std::string labelNumber(const Catalogue& catalogue, uint16_t cmd) {
    int n = cmd - kLabelNumberOffset;
    if (cmd == catalogue.seasons.front().first)
        return std::to_string(n - 1) + "/" + std::to_string(n);
    if (cmd == catalogue.seasons.back().last)
        return std::to_string(n) + "/" + std::to_string(n + 1);
    return std::to_string(n);
}

std::vector<EpisodeTitle> parseEpisodeFile(const std::string& content, const std::string& fileName,
                                           const Catalogue& catalogue) {
    // Shared, so every Location made below points at the same file name string.
    auto file = std::make_shared<const std::string>(fileName);
    const uint16_t first = catalogue.seasons.front().first;
    const uint16_t last = catalogue.seasons.back().last;
    std::vector<EpisodeTitle> titles;
    int lineNo = 0;
    size_t pos = 0;
    // Splits on '\n' by hand. A last line without a newline is still read, and pos = end + 1 then
    // passes the end and stops the loop.
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        Location loc{file, lineNo};
        // Drops a trailing carriage return, so files with CRLF line endings parse the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and lines starting with '#' are skipped, but lineNo still counts them, so
        // errors give the real line number.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;

        size_t tab = line.find('\t');
        // The id must be 1 to 5 digits ending exactly at the first tab: "905\tTitle" passes, while
        // " 905\t..." and "905 \t..." fail because the digit count stops short of the tab.
        size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
        if (tab == std::string::npos || digits == 0 || digits != tab || digits > 5)
            fail(loc, "expected '<command id><tab><title>'");
        long id = std::stol(line.substr(0, digits));
        // The nth accepted line must carry first + n. Testing expected > last first means extra
        // lines are reported as too many, not as out of order.
        size_t expected = first + titles.size();
        if (expected > last) fail(loc, "more episodes than the catalogue's commands " +
                                           std::to_string(first) + " to " + std::to_string(last));
        if (id != static_cast<long>(expected))
            fail(loc, "command id " + std::to_string(id) + " out of order: expected " +
                          std::to_string(expected));
        // Everything after the first tab is the title, any later tabs included; buildCatalogueMenu
        // checks the title rules later.
        titles.push_back(EpisodeTitle{line.substr(tab + 1), loc});
    }
    // The count must match the whole command range. A short file is reported at its last line
    // number.
    size_t want = static_cast<size_t>(last - first + 1);
    if (titles.size() != want)
        fail(Location{file, lineNo},
             "catalogue ends after " + std::to_string(titles.size()) + " episodes; expected " +
                 std::to_string(want) + " (commands " + std::to_string(first) + " to " +
                 std::to_string(last) + ")");
    return titles;
}

// Each season gets one title per command, located at season.loc. Rows inside the RUN get a plain
// "Episode", because their mnemonic comes from the number. Other rows get "Episode ~A", "Episode
// ~B" and so on, with the letter starting again at 'A' in each season.
std::vector<EpisodeTitle> standInTitles(const Catalogue& catalogue) {
    std::vector<EpisodeTitle> titles;
    for (const auto& season : catalogue.seasons) {
        char letter = 'A';
        for (int row = 1; row <= season.last - season.first + 1; ++row) {
            bool inRun = row >= season.runFirst && row <= season.runLast;
            titles.push_back(EpisodeTitle{
                inRun ? std::string("Episode") : std::string("Episode ~") + letter++, season.loc});
        }
    }
    return titles;
}

MenuItem buildCatalogueMenu(const Catalogue& catalogue, const std::vector<EpisodeTitle>& titles) {
    MenuItem top{static_cast<uint16_t>(MIS_TEXT | MIS_SUBMENU), 0, catalogue.id, catalogue.text, {}};
    size_t index = 0;
    for (const auto& season : catalogue.seasons) {
        MenuItem sub{static_cast<uint16_t>(MIS_TEXT | MIS_SUBMENU), 0, season.submenuId,
                     season.text, {}};
        // A new map for each season, so the same mnemonic may appear again in another season.
        std::map<char, std::string> mnemonics;  // lower-cased character -> label
        for (int row = 1; row <= season.last - season.first + 1; ++row, ++index) {
            const uint16_t cmd = static_cast<uint16_t>(season.first + row - 1);
            const std::string& title = titles.at(index).title;
            const Location& loc = titles.at(index).loc;
            const bool inRun = row >= season.runFirst && row <= season.runLast;

            if (title.empty()) fail(loc, "empty title");
            for (char c : title)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
                    fail(loc, "title must be printable ASCII");
            if (title.front() == ' ' || title.back() == ' ')
                fail(loc, "title must not start or end with a blank");
            // Rejects titles that already start with "#<digit>", since the "#<number> " prefix is
            // added below.
            if (title[0] == '#' && title.size() > 1 && std::isdigit(static_cast<unsigned char>(title[1])))
                fail(loc, "title must not carry the '#number' prefix; the compiler adds it");

            // tildeAt ends at the last '~', which is the only one whenever tildes is 1.
            size_t tildes = 0, tildeAt = 0;
            for (size_t i = 0; i < title.size(); ++i)
                if (title[i] == '~') ++tildes, tildeAt = i;
            std::string number = labelNumber(catalogue, cmd);
            if (inRun) {
                if (tildes != 0)
                    fail(loc, "row " + std::to_string(row) + " of the season's digit run takes no '~'");
                // In a digit run the '~' goes before the last character of the number: "10"
                // becomes "1~0", and "35/36" becomes "35/3~6".
                number.insert(number.size() - 1, "~");
            } else {
                if (tildes != 1) fail(loc, "title needs exactly one '~' before its mnemonic");
                // A '~' at the end of the title, or before a blank, would leave no mnemonic
                // character.
                if (tildeAt + 1 == title.size() || title[tildeAt + 1] == ' ')
                    fail(loc, "'~' must stand before the mnemonic character");
            }

            std::string label = "#" + number + " " + title;
            // width counts the '~', and the label must be strictly shorter so that at least one
            // blank follows it: with width 20, a 19-character label passes and gets one blank.
            if (label.size() >= season.width)
                fail(loc, "label \"" + label + "\" is " + std::to_string(label.size()) +
                              " characters; the season's width " + std::to_string(season.width) +
                              " leaves no trailing blank");
            const char mnemonic = pm::res::mnemonicOf(label);
            // A mnemonic already used in this season fails, and the error names the label that
            // took it first.
            auto [it, fresh] = mnemonics.emplace(mnemonic, label);
            if (!fresh)
                fail(loc, "mnemonic '" + std::string(1, mnemonic) + "' of \"" + label +
                              "\" is already taken by \"" + it->second + "\"");
            // Pads every label to exactly the season width, so all items of a season have the same
            // length.
            label.append(season.width - label.size(), ' ');
            sub.submenu.push_back(MenuItem{MIS_TEXT, 0, cmd, label, {}});
        }
        top.submenu.push_back(std::move(sub));
    }
    return top;
}

}  // namespace telvane::rc
