/*
 * catalogue.h - the "~Episodes" submenu, built from the catalogue file.
 *
 * The catalogue file has one line per episode, "<command id>\t<title>", in
 * command order; lines starting with '#' and blank lines are skipped.  A
 * label is "#", the label number (command - 900; the first row of the
 * catalogue prints "n-1/n", the last "n/n+1"), a blank and the title, padded
 * with blanks to its season's width.  Rows of a season's digit run get their
 * "~" before the last digit of the number and must not carry one in the
 * title; every other title holds exactly one "~".
 */
#ifndef TELVANE_RC_CATALOGUE_H
#define TELVANE_RC_CATALOGUE_H

#include <cstdint>
#include <string>
#include <vector>

#include "binary.h"
#include "preprocessor.h"

namespace telvane::rc {

struct Season {
    std::string text;
    uint16_t submenuId = 0;
    uint16_t first = 0, last = 0;  // command range
    size_t width = 0;              // stored label length, "~" counted
    int runFirst = 0, runLast = 0; // rows (from 1) of the digit-mnemonic run; 0 = none
    Location loc;
};

struct Catalogue {
    std::string text;  // of the submenu item, e.g. "~Episodes"
    uint16_t id = 0;
    std::vector<Season> seasons;
    Location loc;
};

struct EpisodeTitle {
    std::string title;
    Location loc;
};

// One title per command of the catalogue, in command order.
std::vector<EpisodeTitle> parseEpisodeFile(const std::string& content, const std::string& fileName,
                                           const Catalogue& catalogue);
// Made-up titles that satisfy every label rule, for builds without the file.
std::vector<EpisodeTitle> standInTitles(const Catalogue& catalogue);

// The catalogue's submenu item with all season submenus and episode items.
MenuItem buildCatalogueMenu(const Catalogue& catalogue, const std::vector<EpisodeTitle>& titles);

// The printed label number of command `cmd` ("101/102", "110", ...).
std::string labelNumber(const Catalogue& catalogue, uint16_t cmd);

}  // namespace telvane::rc

#endif
