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
 * Errors carry "file:line: " and every error of a run is reported.  What
 * the library cannot hold is an error too: every count and length it keeps
 * in 16 bits (title, headings, index terms and their number, text runs, the
 * elements of a panel) and list depth in 8 bits.  Imbedding reads regular
 * files only, no file that is being read already, at most kMaxImbedDepth
 * deep, and at most kMaxFileBytes a file and kMaxSourceBytes in all.
 */
#ifndef TELVANE_HELPC_HELPC_H
#define TELVANE_HELPC_HELPC_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "help/library.h"

namespace telvane::helpc {

inline constexpr int kMaxImbedDepth = 8;  // the main file counts as the first level
inline constexpr size_t kMaxFileBytes = size_t{16} << 20;
inline constexpr size_t kMaxSourceBytes = size_t{64} << 20;  // every file read, imbeds counted each time

// A file's text, or nothing with the reason when the reader can give one.
struct SourceText {
    std::optional<std::string> text;
    std::string refusal;
    SourceText(std::optional<std::string> t = std::nullopt) : text(std::move(t)) {}
    static SourceText refused(std::string why) {
        SourceText s;
        s.refusal = std::move(why);
        return s;
    }
};

using FileReader = std::function<SourceText(const std::filesystem::path&)>;
// Reads a regular file of at most kMaxFileBytes; refuses devices, FIFOs and
// directories without reading from them.
SourceText readDiskFile(const std::filesystem::path& path);

struct Result {
    pm::help::Library library;
    std::vector<std::string> errors;            // "file:line: message"
    std::vector<std::filesystem::path> inputs;  // every file read
    bool ok() const { return errors.empty(); }
};

Result compile(const std::filesystem::path& source, const FileReader& reader = readDiskFile);

}  // namespace telvane::helpc

#endif
