// The font files that face names resolved to, kept on disk between runs so
// that a start-up with an unchanged font set skips fontconfig altogether
// (its start parses every configuration file and cache; that was the
// largest part of a program's start-up after SDL's own).
//
// An entry counts only while its font file has the recorded size and
// modification time, and the whole cache only while the fontconfig
// configuration, the font folders and fontconfig's own caches look as they
// did when it was written (a new font package changes them).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/font_match.h"

namespace pm::gfx {

class FontFileCache {
public:
    // `path` empty: nothing is read or written.
    explicit FontFileCache(std::string path);

    // font-files in the program's cache folder; empty when it has none.
    static std::string defaultPath();

    std::optional<FontFile> find(std::string_view faceName, bool bold);
    void store(std::string_view faceName, bool bold, const FontFile& file);

private:
    struct Entry {
        FontFile file;
        std::string fileStamp;  // size and mtime of the font file
    };
    void load();
    void save() const;

    std::string path_;
    bool loaded_ = false;
    std::string stamp_;  // of the font set, see the top of the file
    std::map<std::string, Entry> entries_;
};

}  // namespace pm::gfx
