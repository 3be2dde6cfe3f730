/*
 * helpc.h - the help compiler as a library, so that the build tool
 * (main.cpp) and the tests drive the same code.
 *
 * Source language: a small tag language in the IPF style.
 *   .* comment                 a line starting with ".*" is ignored
 *   .im file                   the named file is read in place of the line
 *   :userdoc. / :euserdoc.     start and end of the document
 *   :title.text                the library's title (rest of the line)
 *   :h1 res=N.text             a panel with heading level 1-3 (:h2, :h3);
 *                              the heading is the rest of the line
 *   :p.                        a new paragraph
 *   :ul. :li. :eul.            a bulleted list, its items, its end
 *   :hpN. ... :ehpN.           highlighted phrase, N from 1 to 9
 *   :link reftype=hd res=N. ... :elink.   a link to panel N
 *   :i1.term                   an index entry for the panel (rest of the line)
 *   &colon. &amp. &period. &bullet.       ":", "&", ".", a bullet
 * Text flows: line ends and runs of blanks become one blank.  Source is
 * UTF-8 and is stored as code page 437.
 *
 * Errors carry "file:line: " and every error of a run is reported.
 */
#ifndef TELVANE_HELPC_HELPC_H
#define TELVANE_HELPC_HELPC_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "help/library.h"

namespace telvane::helpc {

using FileReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;
std::optional<std::string> readDiskFile(const std::filesystem::path& path);

struct Result {
    pm::help::Library library;
    std::vector<std::string> errors;            // "file:line: message"
    std::vector<std::filesystem::path> inputs;  // every file read
    bool ok() const { return errors.empty(); }
};

Result compile(const std::filesystem::path& source, const FileReader& reader = readDiskFile);

}  // namespace telvane::helpc

#endif
