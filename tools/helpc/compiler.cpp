/*
 * Compiles a help source into a pm::help::Library held in a Result, and gathers every problem as a
 * "file:line: error:" string instead of stopping at the first one. compile runs one Compiler:
 * compileFile reads each file through the FileReader, follows ".im" lines recursively under a byte
 * cap and a cycle check, and passes the other lines to compileLine. compileLine splits a line into
 * tags, &name. symbols and plain text. handleTag moves the shared state (current panel, list
 * depth, highlight, link), and text() adds characters to runs in the current panel's last block.
 * finish checks links, sorts the index, drops empty blocks and measures the encoded library;
 * readDiskFile is a reader limited to kMaxFileBytes.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gfx/cp437.h"
#include "help/library_format.h"
#include "helpc.h"

namespace telvane::helpc {

namespace fs = std::filesystem;
using pm::help::Block;
using pm::help::IndexEntry;
using pm::help::Library;
using pm::help::Panel;
using pm::help::TextRun;

namespace {

// Closes the descriptor on every way out of readDiskFile.
class Fd {
public:
    // Owns fd; a negative value, as a failed open returns, is never closed.
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// An empty SourceText, with neither text nor refusal, means an I/O failure and makes compileFile
// report "cannot read"; refused() carries a reason that is worded into the error instead.
SourceText readDiskFile(const fs::path& path) {
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return {};
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return {};
    if (!S_ISREG(st.st_mode)) return SourceText::refused("is not a regular file");
    // Built once for both the st_size check and the running check in the loop; the limit is shown
    // in whole MiB.
    const std::string tooLarge = "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kMaxFileBytes) return SourceText::refused(tooLarge);
    // Read to the end rather than to st_size: the file may have grown, or be
    // one whose size the kernel reports as 0; still never past the cap.
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {};
        if (n == 0) break;
        // Checked before appending, so text never grows past the cap. With cap - 10 bytes already
        // held, a 65536-byte chunk is refused rather than half kept.
        if (text.size() + static_cast<size_t>(n) > kMaxFileBytes) return SourceText::refused(tooLarge);
        text.append(chunk, static_cast<size_t>(n));
    }
    return SourceText(std::move(text));
}

namespace {

// The library keeps these counts and lengths in 16 bits; lists nest as deep
// as a reader takes them.
constexpr size_t kMaxField16 = 0xFFFF;
constexpr int kMaxListDepth = pm::help::format::kMaxListDepth;

// A source byte yields at most a few library bytes (":p.x" is 4 source and
// 9 library bytes), so the source cap keeps the library's sizes and offsets,
// kept in 32 bits, far from their limit.
static_assert(kMaxSourceBytes * 16 < (uint64_t{1} << 32));

// The tag name and attribute keys are lowercased and values kept as written; a key given twice
// keeps its last value.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attrs;
};

class Compiler {
public:
    // Keeps references, so reader and result must outlive the Compiler; compile() keeps both alive
    // for the whole run.
    Compiler(const FileReader& reader, Result& result) : reader_(reader), r_(result) {}

    // Depth 0 and an empty fromFile mark the top file, whose errors carry no line number.
    void run(const fs::path& source) {
        compileFile(source, 0, "", 0);
        finish();
    }

private:
    void error(const std::string& file, int line, const std::string& message) {
        r_.errors.push_back(file + ":" + std::to_string(line) + ": error: " + message);
    }

    // The name a file is known by in the imbed chain, so that "a.ipf" and
    // "sub/../a.ipf" are seen to be the same file.
    static fs::path identity(const fs::path& path) {
        // weakly_canonical resolves the parts that exist; if it fails, the absolute path
        // normalized lexically is used, and if that fails too, the path's own lexical form.
        std::error_code ec;
        fs::path p = fs::weakly_canonical(path, ec);
        if (ec) p = fs::absolute(path, ec).lexically_normal();
        return ec ? path.lexically_normal() : p;
    }

    void compileFile(const fs::path& path, int depth, const std::string& fromFile, int fromLine) {
        // A problem with the top file is reported against its path; one with an imbedded file is
        // reported at the .im line that named it.
        auto refuse = [&](const std::string& why) {
            if (fromFile.empty())
                r_.errors.push_back(path.string() + ": error: the file " + why);
            else
                error(fromFile, fromLine, "imbedded file " + path.string() + " " + why);
        };
        if (sourceFull_) return;  // reported once; reading on would only repeat it
        const fs::path id = identity(path);
        // chain_ only holds the files open in the current recursion, so the same file imbedded
        // twice one after the other is allowed and only a file that imbeds itself, directly or
        // through others, is refused.
        if (std::find(chain_.begin(), chain_.end(), id) != chain_.end()) {
            refuse("is already being read: imbedding it would never end");
            return;
        }
        SourceText source = reader_(path);
        if (!source.text) {
            if (!source.refusal.empty())
                refuse(source.refusal);
            else if (fromFile.empty())
                r_.errors.push_back(path.string() + ": error: cannot read the file");
            else
                error(fromFile, fromLine, "cannot read imbedded file " + path.string());
            return;
        }
        const std::string& text = *source.text;
        // Written as a subtraction so the sum cannot overflow; sourceBytes_ never exceeds
        // kMaxSourceBytes. With 10 bytes left, an 11-byte file is refused and sourceFull_ makes
        // every later compileFile return at once.
        if (text.size() > kMaxSourceBytes - sourceBytes_) {
            refuse("takes the source past " + std::to_string(kMaxSourceBytes >> 20) + " MiB with its imbedded files");
            sourceFull_ = true;
            return;
        }
        sourceBytes_ += text.size();
        chain_.push_back(id);
        // Every file that is read is recorded here, a file imbedded twice included.
        r_.inputs.push_back(path);
        const std::string file = path.string();
        std::istringstream lines(text);
        std::string line;
        int n = 0;
        // Line numbers start at 1 and count comment and .im lines too, so errors point at the real
        // source line.
        while (std::getline(lines, line)) {
            ++n;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(".*", 0) == 0) continue;
            // Only ".im " with one space at the very start of a line imbeds; the name is trimmed
            // and resolved against the including file's directory.
            if (line.rfind(".im ", 0) == 0) {
                std::string name = line.substr(4);
                while (!name.empty() && name.back() == ' ') name.pop_back();
                while (!name.empty() && name.front() == ' ') name.erase(name.begin());
                // The top file has depth 0, so at most kMaxImbedDepth files are open at once, the
                // top one included.
                if (depth + 1 >= kMaxImbedDepth)
                    error(file, n, "imbedding nested too deeply (" + std::to_string(kMaxImbedDepth) + " levels at most)");
                else
                    compileFile(path.parent_path() / name, depth + 1, file, n);
                continue;
            }
            compileLine(line, file, n);
            if (panel_) space();  // a line end flows as a blank
        }
        chain_.pop_back();
    }

    // UTF-8 to code page 437; nullopt when a character has no place there.
    std::optional<std::string> toCp437(std::string_view utf8, const std::string& file, int line) {
        std::string out;
        for (size_t i = 0; i < utf8.size();) {
            const auto c = static_cast<uint8_t>(utf8[i]);
            char32_t cp;
            int len;
            if (c < 0x80) {
                cp = c;
                len = 1;
            } else if ((c & 0xE0) == 0xC0) {
                cp = c & 0x1F;
                len = 2;
            } else if ((c & 0xF0) == 0xE0) {
                cp = c & 0x0F;
                len = 3;
            } else if ((c & 0xF8) == 0xF0) {
                cp = c & 0x07;
                len = 4;
            } else {
                error(file, line, "the text is not UTF-8");
                return std::nullopt;
            }
            // A sequence cut off by the end of the text is refused before any byte past it is
            // read.
            if (i + len > utf8.size()) {
                error(file, line, "the text is not UTF-8");
                return std::nullopt;
            }
            for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
            i += len;
            if (cp < 0x80) {
                out += static_cast<char>(cp);
                continue;
            }
            bool found = false;
            for (int b = 0x80; b < 0x100 && !found; ++b)
                if (pm::gfx::cp437ToUnicode(static_cast<uint8_t>(b)) == cp) {
                    out += static_cast<char>(b);
                    found = true;
                }
            if (!found) {
                error(file, line, "character U+" + hex(cp) + " is not in code page 437");
                return std::nullopt;
            }
        }
        return out;
    }

    // Uppercase with no padding: 0x20AC gives "20AC".
    static std::string hex(char32_t v) {
        std::ostringstream s;
        s << std::uppercase << std::hex << static_cast<unsigned long>(v);
        return s.str();
    }

    // Parses ":name attr=value ...." starting at line[pos] == ':'; pos ends after the '.'.
    std::optional<Tag> parseTag(const std::string& line, size_t& pos) {
        size_t i = pos + 1;
        Tag t;
        while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i])))
            t.name += static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++])));
        for (;;) {
            while (i < line.size() && line[i] == ' ') ++i;
            if (i >= line.size()) return std::nullopt;
            if (line[i] == '.') {
                pos = i + 1;
                return t;
            }
            std::string key, value;
            while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
                key += static_cast<char>(std::tolower(static_cast<unsigned char>(line[i++])));
            if (key.empty()) return std::nullopt;
            if (i < line.size() && line[i] == '=') {
                ++i;
                if (i < line.size() && (line[i] == '\'' || line[i] == '"')) {
                    const char q = line[i++];
                    while (i < line.size() && line[i] != q) value += line[i++];
                    if (i >= line.size()) return std::nullopt;
                    ++i;
                } else {
                    while (i < line.size() && line[i] != ' ' && line[i] != '.') value += line[i++];
                }
            }
            t.attrs[key] = value;
        }
    }

    // "res=12" gives 12; "res=0", "res=70000" and "res=12a" are errors. Only the first six digits
    // reach stoul, so it is never handed a number too large for it.
    std::optional<uint16_t> resOf(const Tag& t, const std::string& file, int line) {
        auto it = t.attrs.find("res");
        if (it == t.attrs.end()) {
            error(file, line, ":" + t.name + " needs res=");
            return std::nullopt;
        }
        unsigned long v = 0;
        bool digits = !it->second.empty();
        for (char c : it->second) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (digits) v = std::stoul(it->second.substr(0, 6));
        if (!digits || v == 0 || v > 0xFFFF) {
            error(file, line, "res=" + it->second + " is not a panel number from 1 to 65535");
            return std::nullopt;
        }
        return static_cast<uint16_t>(v);
    }

    // Trims spaces only; tabs are kept.
    std::string restOfLine(const std::string& line, size_t pos) {
        std::string s = line.substr(pos);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        while (!s.empty() && s.front() == ' ') s.erase(s.begin());
        return s;
    }

    // A ':' starts a tag only when a letter follows, so "ratio 3:1" stays text. Known symbols are
    // added as their text without conversion; an unknown name of under 16 letters is reported and
    // skipped; any other '&', as in "A & B", is plain text.
    void compileLine(const std::string& line, const std::string& file, int n) {
        size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ':' && i + 1 < line.size() && std::isalpha(static_cast<unsigned char>(line[i + 1]))) {
                size_t pos = i;
                auto tag = parseTag(line, pos);
                if (!tag) {
                    error(file, n, "tag is not closed with a period");
                    return;
                }
                i = pos;
                if (handleTag(*tag, line, i, file, n)) return;  // the tag took the rest of the line
                continue;
            }
            if (c == '&') {
                const size_t dot = line.find('.', i);
                // Without a later period the name is empty, matches nothing and fails the word
                // test, so the '&' is read as text.
                const std::string name = dot == std::string::npos ? "" : line.substr(i + 1, dot - i - 1);
                static const std::map<std::string, std::string> symbols{
                    {"colon", ":"}, {"amp", "&"}, {"period", "."}, {"bullet", "\x07"}};
                auto s = symbols.find(name);
                if (s != symbols.end()) {
                    text(s->second, file, n);
                    i = dot + 1;
                    continue;
                }
                bool word = !name.empty() && name.size() < 16;
                for (char ch : name) word = word && std::isalpha(static_cast<unsigned char>(ch));
                if (word) {
                    error(file, n, "unknown symbol &" + name + ".");
                    i = dot + 1;
                    continue;
                }
            }
            // Plain text up to the next tag or symbol.
            size_t end = i + 1;
            while (end < line.size() && line[end] != ':' && line[end] != '&') ++end;
            // When conversion fails the error is already recorded and this stretch of text is
            // dropped.
            if (auto cp = toCp437(std::string_view(line).substr(i, end - i), file, n)) text(*cp, file, n);
            i = end;
        }
    }

    // True when the tag consumed the rest of the line.
    bool handleTag(const Tag& t, const std::string& line, size_t pos, const std::string& file, int n) {
        const std::string& name = t.name;
        if (name == "userdoc") {
            if (started_) error(file, n, ":userdoc. appears twice");
            started_ = true;
            return false;
        }
        if (name == "euserdoc") {
            ended_ = true;
            return false;
        }
        if (!started_) {
            error(file, n, ":" + name + ". before :userdoc.");
            return name == "title" || name == "i1" || name[0] == 'h';
        }
        // On a conversion or length failure the title stays as it was; the line is consumed either
        // way.
        if (name == "title") {
            if (auto cp = toCp437(restOfLine(line, pos), file, n); cp && fits(cp->size(), "the title", file, n))
                r_.library.title = *cp;
            return true;
        }
        // The panel is added even when res= or the heading is wrong, with res 0 and an empty
        // heading, so the text that follows has a panel and gives no further errors.
        if (name == "h1" || name == "h2" || name == "h3") {
            closeLink(file, n);
            Panel p;
            p.level = static_cast<uint8_t>(name[1] - '0');
            auto res = resOf(t, file, n);
            auto heading = toCp437(restOfLine(line, pos), file, n);
            if (heading && heading->empty()) error(file, n, "panel without a heading: :" + name + " needs its heading text");
            if (heading && !fits(heading->size(), "the heading", file, n)) heading.reset();
            // emplace leaves the first location in place, so the message names where that res was
            // first used; finish also relies on resLines_ to check links.
            if (res && !resLines_.emplace(*res, file + ":" + std::to_string(n)).second)
                error(file, n, "duplicate res=" + std::to_string(*res) + " (first at " + resLines_[*res] + ")");
            p.res = res.value_or(0);
            p.heading = heading.value_or("");
            r_.library.panels.push_back(std::move(p));
            panel_ = &r_.library.panels.back();  // always the last panel: safe across growth
            // Each panel starts with no list, no elements, no pending blank and no highlight;
            // closeLink above ends any open link.
            listDepth_ = 0;
            elements_ = 0;
            pendingSpace_ = false;
            highlight_ = 0;
            return true;
        }
        if (name == "i1" || name == "i2") {
            if (!panel_) {
                error(file, n, "index entry outside a panel");
                return true;
            }
            auto term = toCp437(restOfLine(line, pos), file, n);
            if (!term || term->empty() || !fits(term->size(), "the index term", file, n)) return true;
            r_.library.index.push_back({*term, panel_->res});
            // Reported once, exactly when the count passes the limit; later entries are still
            // added.
            if (r_.library.index.size() == kMaxField16 + 1)
                error(file, n, "more than " + std::to_string(kMaxField16) + " index entries");
            return true;
        }
        // Returns false so that the rest of the line is still read, and its text reports its own
        // error.
        if (!panel_) {
            error(file, n, ":" + name + ". before the first heading: a panel needs a heading");
            return false;
        }
        if (name == "p") {
            startBlock(Block::Kind::Paragraph);
        } else if (name == "ul") {
            // The depth keeps counting past the limit, so the error is given only once and each
            // :eul. still matches its :ul.
            if (++listDepth_ == kMaxListDepth + 1)
                error(file, n, "lists nested more than " + std::to_string(kMaxListDepth) + " deep");
        } else if (name == "eul") {
            if (listDepth_ == 0)
                error(file, n, ":eul. without :ul.");
            else
                --listDepth_;
            // A new paragraph after a list keeps the following text out of the last item; its
            // depth is the reduced listDepth_.
            startBlock(Block::Kind::Paragraph);
        } else if (name == "li") {
            if (listDepth_ == 0) error(file, n, ":li. outside a list");
            // max(listDepth_, 1) gives a stray :li. depth 1 so it still shows as an item.
            startBlock(Block::Kind::ListItem);
        } else if (name.size() == 3 && name.rfind("hp", 0) == 0 && name[2] >= '1' && name[2] <= '9') {
            highlight_ = static_cast<uint8_t>(name[2] - '0');
        } else if (name.size() == 4 && name.rfind("ehp", 0) == 0 && name[3] >= '1' && name[3] <= '9') {
            // Any :ehpN. ends every highlight, whatever its digit.
            highlight_ = 0;
        } else if (name == "link") {
            auto ref = t.attrs.find("reftype");
            if (ref == t.attrs.end() || ref->second != "hd") error(file, n, ":link needs reftype=hd");
            // The use is kept for finish to check; if res= is wrong, link_ stays as it was.
            if (auto res = resOf(t, file, n)) {
                link_ = *res;
                links_.push_back({*res, file, n});
            }
        } else if (name == "elink") {
            link_ = 0;
        } else {
            error(file, n, "unknown tag :" + name + ".");
        }
        return false;
    }

    void closeLink(const std::string&, int) { link_ = 0; }

    // False, with the error, when a length is past what the library keeps.
    bool fits(size_t length, const std::string& what, const std::string& file, int n) {
        if (length <= kMaxField16) return true;
        error(file, n, what + " is " + std::to_string(length) + " characters long; a library holds " +
                           std::to_string(kMaxField16) + " at most");
        return false;
    }

    // A panel's elements are its blocks that hold text and their runs.
    void countElements(size_t added, const std::string& file, int n) {
        // Errs once, when the count crosses the limit: from 65534, adding 2 gives 65536 and the
        // error; from then on elements_ is already past 65535 and nothing more is reported.
        if (elements_ <= kMaxField16 && elements_ + added > kMaxField16)
            error(file, n, "panel " + std::to_string(panel_->res) + " has more than " + std::to_string(kMaxField16) +
                               " paragraphs, list items and text runs");
        elements_ += added;
    }

    // Adds to a run, with one error when the run outgrows the library.
    void append(TextRun& run, char c, const std::string& file, int n) {
        run.text += c;
        // Errs only when the size reaches exactly one past the limit, so a long run gives one
        // error.
        if (run.text.size() == kMaxField16 + 1)
            error(file, n, "a run of text is longer than " + std::to_string(kMaxField16) +
                               " characters; a change of highlight or link starts a new one");
    }

    void startBlock(Block::Kind kind) {
        Block b;
        b.kind = kind;
        // Each :p., :li. and :eul. opens a new block even if the last one got no text; finish
        // drops the empty ones.
        b.depth = static_cast<uint8_t>(kind == Block::Kind::ListItem ? std::max(listDepth_, 1) : listDepth_);
        panel_->blocks.push_back(std::move(b));
    }

    void space() {
        // A blank only counts after text in the current block, so leading blanks are dropped and
        // several blanks make one space.
        if (panel_ && !panel_->blocks.empty() && !panel_->blocks.back().runs.empty()) pendingSpace_ = true;
    }

    // Tabs count as blanks. Outside a panel, text between :userdoc. and :euserdoc. gives one error
    // per call and is dropped; elsewhere it is skipped without error.
    void text(const std::string& s, const std::string& file, int n) {
        for (char c : s) {
            if (c == ' ' || c == '\t') {
                space();
                continue;
            }
            if (!panel_) {
                if (started_ && !ended_) {
                    error(file, n, "text before the first heading: a panel needs a heading");
                    return;
                }
                continue;
            }
            if (panel_->blocks.empty()) startBlock(Block::Kind::Paragraph);
            auto& runs = panel_->blocks.back().runs;
            // A change of highlight or link starts a new run. For "a :hp2.b:ehp2. c" the runs are
            // "a ", highlighted "b" and " c": the blank before b joins the plain run before it,
            // and the blank after b opens the next run.
            if (runs.empty() || runs.back().highlight != highlight_ || runs.back().link != link_) {
                // The blank between two runs goes to the plain one, so that no
                // underline or highlight reaches past its words.
                const bool previousPlain = !runs.empty() && runs.back().highlight == 0 && runs.back().link == 0;
                if (pendingSpace_ && previousPlain) append(runs.back(), ' ', file, n);
                // The first run of a block counts 2, one for the block and one for the run.
                countElements(runs.empty() ? 2 : 1, file, n);  // the first run brings its block in
                runs.push_back(TextRun{pendingSpace_ && !runs.empty() && !previousPlain ? " " : "", highlight_, link_});
            } else if (pendingSpace_) {
                append(runs.back(), ' ', file, n);
            }
            pendingSpace_ = false;
            append(runs.back(), c, file, n);
        }
    }

    // The library is encoded only when there are no errors, so its size is measured on a complete
    // library.
    void finish() {
        if (!started_) r_.errors.push_back("error: the source has no :userdoc.");
        if (r_.library.panels.empty() && started_) r_.errors.push_back("error: the source has no panels");
        for (const auto& l : links_)
            if (!resLines_.count(l.res)) error(l.file, l.line, "link to missing panel res=" + std::to_string(l.res));
        // Terms are compared in lowercase; the sort is stable, so terms that differ only in case
        // keep their source order.
        std::stable_sort(r_.library.index.begin(), r_.library.index.end(), [](const IndexEntry& a, const IndexEntry& b) {
            std::string x = a.term, y = b.term;
            for (auto& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (auto& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return x < y;
        });
        // Blocks that received no text are dropped.
        for (Panel& p : r_.library.panels)
            p.blocks.erase(std::remove_if(p.blocks.begin(), p.blocks.end(), [](const Block& b) { return b.runs.empty(); }),
                           p.blocks.end());
        if (r_.errors.empty() && pm::help::encodeLibrary(r_.library).size() > pm::help::format::kMaxFileSize)
            r_.errors.push_back("error: the library would be larger than " +
                                std::to_string(pm::help::format::kMaxFileSize >> 20) + " MiB, more than a reader takes");
    }

    // Where a link named its target, so finish can report a missing panel at that line.
    struct LinkUse {
        uint16_t res;
        std::string file;
        int line;
    };

    const FileReader& reader_;
    Result& r_;
    // Pushed after a file is accepted and popped when its lines are done.
    std::vector<fs::path> chain_;  // the files being read, outermost first
    size_t sourceBytes_ = 0;  // read so far, against kMaxSourceBytes
    bool sourceFull_ = false;
    bool started_ = false;
    bool ended_ = false;
    // Points at the last element of r_.library.panels and is set again after each push_back there.
    Panel* panel_ = nullptr;
    // May exceed kMaxListDepth once the error has been given.
    int listDepth_ = 0;
    size_t elements_ = 0;  // of the current panel, as the library counts them
    uint8_t highlight_ = 0;
    uint16_t link_ = 0;
    bool pendingSpace_ = false;
    // Each res used by a heading, with the "file:line" of its first heading.
    std::map<uint16_t, std::string> resLines_;
    std::vector<LinkUse> links_;
};

}  // namespace

// Returns the Result with the library, the files read and every error.
Result compile(const fs::path& source, const FileReader& reader) {
    Result r;
    Compiler(reader, r).run(source);
    return r;
}

}  // namespace telvane::helpc
