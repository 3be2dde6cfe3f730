/*
 * Writes, validates and reads help library files, and finds words in panel text. A file holds a
 * header (magic, version, counts, total size, checksum), the title, a fixed-size directory giving
 * each panel's id, heading level, body offset and length, the index of terms, and then the panel
 * bodies. checkLibrary looks only at the header, size and checksum; decodeLibrary runs it, then
 * checks the directory, index, body placement, each body and every link before returning a
 * Library. readFile is the way in from disk for both loadLibraryFile and checkLibraryFile.
 */
#include "help/library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <set>

#include "gfx/byte_reader.h"
#include "help/library_format.h"

namespace pm::help {

namespace {

// Folds only ASCII letters; bytes from 0x80 up compare as they are, so accented letters match only
// in the same case.
uint8_t lower(uint8_t c) { return c < 0x80 ? static_cast<uint8_t>(std::tolower(c)) : c; }

// Little-endian, like every number the encoder writes.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A string longer than 65535 bytes is cut to 65535, its length word matching what is written.
void putText(std::vector<uint8_t>& out, const std::string& s) {
    put16(out, static_cast<uint16_t>(std::min<size_t>(s.size(), 0xFFFF)));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<long>(std::min<size_t>(s.size(), 0xFFFF)));
}

bool readText(gfx::ByteReader& r, std::string& out) {
    uint16_t n;
    std::span<const uint8_t> b;
    if (!r.u16(n) || !r.bytes(n, b)) return false;
    out.assign(b.begin(), b.end());
    return true;
}

// The element count covers each block and each run in it, since both are written as elements: a
// block as kind and depth, a run as kind, highlight, link and text.
std::vector<uint8_t> encodePanel(const Panel& p) {
    std::vector<uint8_t> out;
    putText(out, p.heading);
    size_t count = 0;
    for (const Block& b : p.blocks) count += 1 + b.runs.size();
    put16(out, static_cast<uint16_t>(count));
    for (const Block& b : p.blocks) {
        out.push_back(b.kind == Block::Kind::ListItem ? format::kListItem : format::kParagraph);
        out.push_back(b.depth);
        for (const TextRun& t : b.runs) {
            out.push_back(format::kText);
            out.push_back(t.highlight);
            put16(out, t.link);
            putText(out, t.text);
        }
    }
    return out;
}

bool decodePanel(std::span<const uint8_t> bytes, Panel& p, std::string& error) {
    gfx::ByteReader r(bytes);
    uint16_t count;
    if (!readText(r, p.heading) || !r.u16(count)) {
        error = "panel " + std::to_string(p.res) + ": heading runs past its end";
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t kind;
        if (!r.u8(kind)) {
            error = "panel " + std::to_string(p.res) + ": elements run past its end";
            return false;
        }
        if (kind == format::kParagraph || kind == format::kListItem) {
            Block b;
            b.kind = kind == format::kListItem ? Block::Kind::ListItem : Block::Kind::Paragraph;
            if (!r.u8(b.depth)) {
                error = "panel " + std::to_string(p.res) + ": elements run past its end";
                return false;
            }
            // Paragraphs may have depth 0 to kMaxListDepth, list items only 1 to kMaxListDepth.
            if (b.depth > format::kMaxListDepth || (b.kind == Block::Kind::ListItem && b.depth == 0)) {
                error = "panel " + std::to_string(p.res) + ": list depth " + std::to_string(b.depth);
                return false;
            }
            p.blocks.push_back(std::move(b));
        } else if (kind == format::kText) {
            TextRun t;
            if (!r.u8(t.highlight) || !r.u16(t.link) || !readText(r, t.text)) {
                error = "panel " + std::to_string(p.res) + ": text runs past its end";
                return false;
            }
            // A text run belongs to the most recent block, so one before any block is rejected.
            if (t.highlight > format::kMaxHighlight || p.blocks.empty()) {
                error = "panel " + std::to_string(p.res) + ": malformed text element";
                return false;
            }
            p.blocks.back().runs.push_back(std::move(t));
        } else {
            error = "panel " + std::to_string(p.res) + ": unknown element kind " + std::to_string(kind);
            return false;
        }
    }
    // The body must be used up exactly; bytes left over mean the directory length does not fit the
    // body.
    if (!r.atEnd()) {
        error = "panel " + std::to_string(p.res) + ": trailing bytes";
        return false;
    }
    return true;
}

}  // namespace

std::string Panel::plainText() const {
    std::string out = heading;
    for (const Block& b : blocks) {
        out += '\n';
        // List items are indented two spaces per level past the first, then marked with byte 0x07
        // and a space; depth 3 gives four spaces. Searches run over this text, headings and
        // markers included.
        if (b.kind == Block::Kind::ListItem) out += std::string(2 * (std::max<size_t>(b.depth, 1) - 1), ' ') + "\x07 ";
        for (const TextRun& t : b.runs) out += t.text;
    }
    out += '\n';
    return out;
}

const Panel* Library::find(uint16_t res) const {
    // Linear scan; panel ids are unique once decodeLibrary has accepted the file.
    for (const Panel& p : panels)
        if (p.res == res) return &p;
    return nullptr;
}

namespace {
// Letters and digits, the accented letters of code page 437 among them.
bool wordChar(uint8_t c) { return std::isalnum(c) || (c >= 0x80 && c <= 0xA5) || c == 0xE1; }
}  // namespace

std::vector<WordHit> findWord(std::string_view text, std::string_view pattern) {
    std::vector<WordHit> hits;
    // A pattern ending in '*' matches any word starting with the rest and extends the hit to that
    // word's end.
    const bool prefix = !pattern.empty() && pattern.back() == '*';
    const std::string_view word = prefix ? pattern.substr(0, pattern.size() - 1) : pattern;
    if (word.empty() || word.size() > text.size()) return hits;
    const auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        // A match must start a word, but only when the pattern itself starts with a word
        // character; the end is treated the same way.
        if (i > 0 && wordChar(at(i - 1)) && wordChar(static_cast<uint8_t>(word.front()))) continue;
        size_t k = 0;
        while (k < word.size() && lower(at(i + k)) == lower(static_cast<uint8_t>(word[k]))) ++k;
        if (k != word.size()) continue;
        // Example: in "Helpful help", "help" fails at 0 because 'f' follows and hits at 8 with
        // length 4, while "help*" hits at 0 with length 7 and at 8 with length 4.
        size_t end = i + k;
        if (prefix)
            while (end < text.size() && wordChar(at(end))) ++end;
        else if (end < text.size() && wordChar(at(end)) && wordChar(static_cast<uint8_t>(word.back())))
            continue;
        hits.push_back({i, end - i});
        // The next try starts where this hit ends, so hits never overlap.
        i = end - 1;
    }
    return hits;
}

std::vector<uint16_t> Library::search(std::string_view pattern) const {
    std::vector<uint16_t> found;
    for (const Panel& p : panels)
        if (!findWord(p.plainText(), pattern).empty()) found.push_back(p.res);
    return found;
}

std::vector<uint8_t> encodeLibrary(const Library& lib) {
    // The header goes out with size and checksum zeroed, then the title, then a zero-filled
    // directory that is filled in as each body is appended after the index.
    std::vector<uint8_t> out(format::kMagic, format::kMagic + 4);
    put16(out, format::kVersion);
    put16(out, static_cast<uint16_t>(lib.panels.size()));
    put16(out, static_cast<uint16_t>(lib.index.size()));
    put16(out, static_cast<uint16_t>(lib.title.size()));
    put32(out, 0);  // size, set below
    put32(out, 0);  // checksum, set below
    out.insert(out.end(), lib.title.begin(), lib.title.end());
    const size_t directory = out.size();
    out.resize(out.size() + lib.panels.size() * format::kDirectoryEntrySize);
    for (const IndexEntry& e : lib.index) {
        put16(out, e.res);
        putText(out, e.term);
    }
    for (size_t i = 0; i < lib.panels.size(); ++i) {
        const Panel& p = lib.panels[i];
        std::vector<uint8_t> body = encodePanel(p);
        const size_t at = directory + i * format::kDirectoryEntrySize;
        out[at] = static_cast<uint8_t>(p.res);
        out[at + 1] = static_cast<uint8_t>(p.res >> 8);
        out[at + 2] = p.level;
        out[at + 3] = 0;
        // Offsets count from the start of the file.
        set32(out, at + 4, static_cast<uint32_t>(out.size()));
        set32(out, at + 8, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    // Size first, then the checksum over the bytes from kChecksumStart on, the same order
    // checkLibrary verifies them.
    set32(out, 12, static_cast<uint32_t>(out.size()));
    set32(out, 16, format::checksum(std::span<const uint8_t>(out).subspan(format::kChecksumStart)));
    return out;
}

bool checkLibrary(std::span<const uint8_t> bytes, std::string& error) {
    gfx::ByteReader r(bytes);
    std::span<const uint8_t> magic;
    uint16_t version, panelCount, indexCount, titleLength;
    uint32_t size, sum;
    if (!r.bytes(4, magic) || !r.u16(version) || !r.u16(panelCount) || !r.u16(indexCount) ||
        !r.u16(titleLength) || !r.u32(size) || !r.u32(sum)) {
        error = "file is shorter than a library header";
        return false;
    }
    if (!std::equal(magic.begin(), magic.end(), format::kMagic)) {
        error = "not a help library";
        return false;
    }
    if (version != format::kVersion) {
        error = "unsupported library version " + std::to_string(version);
        return false;
    }
    // The recorded size must equal the bytes read exactly; readFile reads one byte past the size
    // it saw, so a growing file fails here.
    if (size != bytes.size()) {
        error = "file size " + std::to_string(bytes.size()) + " does not match the recorded " + std::to_string(size);
        return false;
    }
    if (format::checksum(bytes.subspan(format::kChecksumStart)) != sum) {
        error = "checksum mismatch: the file is damaged";
        return false;
    }
    return true;
}

std::optional<Library> decodeLibrary(std::span<const uint8_t> bytes, std::string& error) {
    if (!checkLibrary(bytes, error)) return std::nullopt;
    gfx::ByteReader r(bytes);
    std::span<const uint8_t> magic;
    uint16_t version = 0, panelCount = 0, indexCount = 0, titleLength = 0;
    uint32_t size = 0, sum = 0;
    if (!r.bytes(4, magic) || !r.u16(version) || !r.u16(panelCount) || !r.u16(indexCount) ||
        !r.u16(titleLength) || !r.u32(size) || !r.u32(sum))
        return std::nullopt;  // not reached: checked above
    Library lib;
    std::span<const uint8_t> title;
    if (!r.bytes(titleLength, title)) {
        error = "title runs past the end";
        return std::nullopt;
    }
    lib.title.assign(title.begin(), title.end());
    std::set<uint16_t> seen;
    struct Dir {
        uint32_t offset, length;
    };
    std::vector<Dir> dirs;
    for (uint16_t i = 0; i < panelCount; ++i) {
        Panel p;
        uint8_t reserved;
        Dir d;
        if (!r.u16(p.res) || !r.u8(p.level) || !r.u8(reserved) || !r.u32(d.offset) || !r.u32(d.length)) {
            error = "panel directory runs past the end";
            return std::nullopt;
        }
        if (p.level < 1 || p.level > format::kMaxHeadingLevel) {
            error = "panel " + std::to_string(p.res) + " has heading level " + std::to_string(p.level);
            return std::nullopt;
        }
        // A duplicate id is rejected, which keeps Library::find and the link check unambiguous.
        if (!seen.insert(p.res).second) {
            error = "panel " + std::to_string(p.res) + " appears twice";
            return std::nullopt;
        }
        // Compared by subtraction so offset plus length cannot overflow: with a 100-byte file,
        // offset 90 and length 20 give 20 > 10 and are rejected.
        if (d.offset > bytes.size() || d.length > bytes.size() - d.offset) {
            error = "panel " + std::to_string(p.res) + " lies outside the file";
            return std::nullopt;
        }
        lib.panels.push_back(std::move(p));
        dirs.push_back(d);
    }
    for (uint16_t i = 0; i < indexCount; ++i) {
        IndexEntry e;
        if (!r.u16(e.res) || !readText(r, e.term)) {
            error = "index runs past the end";
            return std::nullopt;
        }
        if (!seen.count(e.res)) {
            error = "index entry \"" + e.term + "\" names missing panel " + std::to_string(e.res);
            return std::nullopt;
        }
        lib.index.push_back(std::move(e));
    }
    // Each body on its own, after the index: no two panels decode the same
    // bytes, so the panels together never hold more than the file does.
    std::vector<Dir> byOffset = dirs;
    std::sort(byOffset.begin(), byOffset.end(), [](const Dir& a, const Dir& b) { return a.offset < b.offset; });
    // Bodies sorted by offset must each start at or past where the previous one ended, the first
    // past the end of the index; bodies at 200 (50 bytes) and 240 overlap because 240 < 250.
    size_t taken = r.pos();
    for (const Dir& d : byOffset) {
        if (d.offset < taken) {
            error = "panel bodies overlap one another or the index";
            return std::nullopt;
        }
        taken = static_cast<size_t>(d.offset) + d.length;
    }
    // dirs and lib.panels share indices, both filled in directory order.
    for (size_t i = 0; i < lib.panels.size(); ++i)
        if (!decodePanel(bytes.subspan(dirs[i].offset, dirs[i].length), lib.panels[i], error)) return std::nullopt;
    // Links are checked once all ids are known, so a panel may link forward; a link of 0 means
    // none.
    for (const Panel& p : lib.panels)
        for (const Block& b : p.blocks)
            for (const TextRun& t : b.runs)
                if (t.link && !seen.count(t.link)) {
                    error = "panel " + std::to_string(p.res) + " links to missing panel " + std::to_string(t.link);
                    return std::nullopt;
                }
    return lib;
}

namespace {
// Only a regular file, opened without waiting (a FIFO or a device put in
// its place would block or never end), its size checked before a byte is
// read.  POSIX calls rather than iostreams: the program's start-up reads
// this file, and the C library is what it has in memory already.
std::optional<std::vector<uint8_t>> readFile(const std::string& path, std::string& error) {
    // O_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> result;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
    } else if (st.st_size > static_cast<off_t>(format::kMaxFileSize)) {
        error = path + " is larger than a help library can be";
    } else {
        // One byte more than the size, so that a file growing meanwhile
        // shows as a size mismatch rather than being read without end.
        std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
        size_t got = 0;
        bool failed = false;
        // Reads until end of file or until the buffer is full; EINTR is retried, any other error
        // fails.
        while (got < bytes.size() && !failed) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n == 0) break;
            if (n > 0) got += static_cast<size_t>(n);
            else failed = errno != EINTR;
        }
        if (failed) {
            error = "cannot read " + path;
        } else {
            // Shrunk to what was read; a file whose size changed since fstat then fails the size
            // check in checkLibrary.
            bytes.resize(got);
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}
}  // namespace

std::optional<Library> loadLibraryFile(const std::string& path, std::string& error) {
    auto bytes = readFile(path, error);
    // The error text comes from whichever step failed, reading or decoding.
    return bytes ? decodeLibrary(*bytes, error) : std::nullopt;
}

bool checkLibraryFile(const std::string& path, std::string& error) {
    auto bytes = readFile(path, error);
    return bytes && checkLibrary(*bytes, error);
}

}  // namespace pm::help
