// A help library in memory: its panels in contents order, the index, and
// the reader and writer of the binary form (library_format.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pm::help {

struct TextRun {
    std::string text;       // code page 437
    uint8_t highlight = 0;  // 0 plain, 1-9
    uint16_t link = 0;      // target panel res, 0 for none
};

struct Block {
    enum class Kind : uint8_t { Paragraph, ListItem };
    Kind kind = Kind::Paragraph;
    uint8_t depth = 0;  // list nesting
    std::vector<TextRun> runs;
};

struct Panel {
    uint16_t res = 0;
    uint8_t level = 1;
    std::string heading;
    std::vector<Block> blocks;

    // The panel's words as plain text: heading, then one line per block.
    std::string plainText() const;
};

struct IndexEntry {
    std::string term;
    uint16_t res = 0;
};

struct Library {
    std::string title;
    std::vector<Panel> panels;   // contents order
    std::vector<IndexEntry> index;

    const Panel* find(uint16_t res) const;
    // Panels in whose text findWord finds `pattern`, in contents order.
    std::vector<uint16_t> search(std::string_view pattern) const;
};

// The binary form; decode refuses anything that is not exactly a library
// (the reason goes to `error`).
std::vector<uint8_t> encodeLibrary(const Library& lib);
std::optional<Library> decodeLibrary(std::span<const uint8_t> bytes, std::string& error);
std::optional<Library> loadLibraryFile(const std::string& path, std::string& error);
// Only the envelope: header, size and checksum, which any damage to a file
// written by the help compiler breaks.  What lies inside is decoded when a
// panel is first shown.
bool checkLibrary(std::span<const uint8_t> bytes, std::string& error);
bool checkLibraryFile(const std::string& path, std::string& error);

// Case-insensitive search for a whole word (or words) in code page 437
// text; a trailing '*' finds the words that start with what comes before
// it.  The hits in order, each a whole word.
struct WordHit {
    size_t at, length;
};
std::vector<WordHit> findWord(std::string_view text, std::string_view pattern);

}  // namespace pm::help
