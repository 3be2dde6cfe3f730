/*
 * Turns a resource script and its includes into one flat token vector ending in an End token.
 * Lexer splits each file into logical lines of tokens, and processFile sends each line either to
 * directive or, inside active conditional regions, token by token to emit. directive maintains the
 * state shared across every included file: conditions_ as a stack of branch flags, macros_ as
 * object-like macro bodies, and the recursion into included files. emit expands macros recursively
 * into out_, and read records each file touched in inputs_.
 */
#include "preprocessor.h"

#include <algorithm>
#include <string_view>

namespace telvane::rc {

namespace fs = std::filesystem;

// A null file prints as "<command line>", so a location reads like "script.rc:12" or "<command
// line>:0".
std::string Location::str() const {
    return (file ? *file : std::string("<command line>")) + ":" + std::to_string(line);
}

// Always throws, so callers can treat it as the end of the current path.
void fail(const Location& loc, const std::string& message) {
    throw CompileError(loc.str() + ": " + message);
}

namespace {

bool isIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for non-hex characters, so one call both tests a character and gives its value.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits one file into lines of tokens.  A line whose first token is '#'
// is a directive; block comments may span lines.
class Lexer {
public:
    // Holds src by reference, so the string must outlive the Lexer; processFile keeps it in a
    // local for that reason.
    Lexer(const std::string& src, std::shared_ptr<const std::string> file)
        : src_(src), file_(std::move(file)) {}

    // Tokens of the next logical line; false at the end of the file.
    bool nextLine(std::vector<Token>& line) {
        // A blank line still returns true with an empty vector. Text ending without a newline
        // returns its tokens first, and only the next call returns false.
        line.clear();
        if (pos_ >= src_.size()) return false;
        for (;;) {
            skipBlanksAndComments();
            if (pos_ >= src_.size()) return true;
            char c = src_[pos_];
            if (c == '\n') {
                ++pos_;
                ++line_;
                return true;
            }
            // Records whether a blank or a comment (whose last character is '/') came just before.
            // #define uses this to tell "NAME(" from "NAME (".
            bool spaced = pos_ > 0 && std::string_view(" \t\r\f\v/").find(src_[pos_ - 1]) !=
                                          std::string_view::npos;
            line.push_back(token());
            line.back().spaceBefore = spaced;
        }
    }

private:
    Location here() const { return Location{file_, line_}; }

    void skipBlanksAndComments() {
        while (pos_ < src_.size()) {
            char c = src_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '\\' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '\n') {
                // The consumed newline is counted so later locations stay right, but the tokens
                // that follow stay on the same logical line.
                pos_ += 2;  // line continuation
                ++line_;
            } else if (src_.compare(pos_, 2, "//") == 0) {
                while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
            } else if (src_.compare(pos_, 2, "/*") == 0) {
                Location start = here();
                size_t end = src_.find("*/", pos_ + 2);
                if (end == std::string::npos) fail(start, "unterminated comment");
                // Newlines inside a block comment are counted for locations, but they do not end
                // the logical line. Tokens after the comment join the line it began on.
                line_ += static_cast<int>(std::count(src_.begin() + static_cast<long>(pos_),
                                                     src_.begin() + static_cast<long>(end), '\n'));
                pos_ = end + 2;
            } else {
                return;
            }
        }
    }

    Token token() {
        // Defaults to a one-character Punct token; the branches below overwrite kind and text.
        Token t{TokKind::Punct, "", 0, here()};
        char c = src_[pos_];
        if (isIdentStart(c)) {
            size_t start = pos_;
            while (pos_ < src_.size() && isIdentChar(src_[pos_])) ++pos_;
            t.kind = TokKind::Ident;
            t.text = src_.substr(start, pos_ - start);
        } else if (isDigit(c)) {
            number(t);
        } else if (c == '"') {
            string(t);
        } else if (std::string_view(",|&+-*/~(){}#").find(c) != std::string_view::npos) {
            t.text = std::string(1, c);
            ++pos_;
        } else {
            fail(t.loc, std::string("unexpected character '") + c + "'");
        }
        return t;
    }

    // Digits accumulate in 64 bits and are checked after each one, so a value past 0xffffffff
    // fails at the digit that crosses it rather than wrapping. A leading 0 does not mean octal:
    // "017" reads as seventeen.
    void number(Token& t) {
        t.kind = TokKind::Number;
        size_t start = pos_;
        uint64_t v = 0;
        bool any = false;
        if (src_.compare(pos_, 2, "0x") == 0 || src_.compare(pos_, 2, "0X") == 0) {
            pos_ += 2;
            while (pos_ < src_.size() && hexValue(src_[pos_]) >= 0) {
                v = v * 16 + static_cast<uint64_t>(hexValue(src_[pos_++]));
                any = true;
                if (v > 0xffffffffULL) fail(t.loc, "number too large");
            }
        } else {
            while (pos_ < src_.size() && isDigit(src_[pos_])) {
                v = v * 10 + static_cast<uint64_t>(src_[pos_++] - '0');
                any = true;
                if (v > 0xffffffffULL) fail(t.loc, "number too large");
            }
        }
        // Any run of u, U, l and L suffixes is skipped and has no effect on the value.
        while (pos_ < src_.size() && std::string_view("uUlL").find(src_[pos_]) != std::string_view::npos)
            ++pos_;
        // Rejects "0x" with no digits and numbers glued to letters such as "12ab". The message
        // shows one character past the consumed text so the offending character is visible.
        if (!any || (pos_ < src_.size() && isIdentChar(src_[pos_])))
            fail(t.loc, "malformed number '" + src_.substr(start, pos_ - start + 1) + "'");
        t.value = static_cast<int64_t>(v);
        t.text = src_.substr(start, pos_ - start);
    }

    // Strings cannot cross a line, and raw bytes of 0x80 and above are refused, so any such byte
    // must be written as an escape.
    void string(Token& t) {
        t.kind = TokKind::String;
        ++pos_;
        for (;;) {
            if (pos_ >= src_.size() || src_[pos_] == '\n') fail(t.loc, "unterminated string");
            char c = src_[pos_++];
            if (c == '"') return;
            if (static_cast<unsigned char>(c) >= 0x80)
                fail(t.loc, "non-ASCII byte in a string: write it as a \\x escape in code page 437");
            if (c != '\\') {
                t.text += c;
                continue;
            }
            if (pos_ >= src_.size()) fail(t.loc, "unterminated string");
            char e = src_[pos_++];
            switch (e) {
            case 't': t.text += '\t'; break;
            case 'n': t.text += '\n'; break;
            case 'r': t.text += '\r'; break;
            case 'a': t.text += '\a'; break;
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            case '\'': t.text += '\''; break;
            // At most two hex digits are taken, so "\x4142" is the byte 0x41 followed by the
            // characters '4' and '2'.
            case 'x': {
                int v = 0, n = 0;
                while (n < 2 && pos_ < src_.size() && hexValue(src_[pos_]) >= 0) {
                    v = v * 16 + hexValue(src_[pos_++]);
                    ++n;
                }
                if (n == 0) fail(t.loc, "\\x needs hex digits");
                t.text += static_cast<char>(v);
                break;
            }
            default:
                // Up to three octal digits. "\400" exceeds one byte and fails, while "\0" stores a
                // NUL byte in the text.
                if (e >= '0' && e <= '7') {
                    int v = e - '0', n = 1;
                    while (n < 3 && pos_ < src_.size() && src_[pos_] >= '0' && src_[pos_] <= '7') {
                        v = v * 8 + (src_[pos_++] - '0');
                        ++n;
                    }
                    if (v > 0xff) fail(t.loc, "octal escape out of range");
                    t.text += static_cast<char>(v);
                } else {
                    fail(t.loc, std::string("unknown escape \\") + e);
                }
            }
        }
    }

    const std::string& src_;
    std::shared_ptr<const std::string> file_;
    size_t pos_ = 0;
    int line_ = 1;
};

// The main script is depth 0, and a file included at depth 16 is still accepted.
constexpr int kMaxIncludeDepth = 16;
constexpr size_t kMaxExpansionDepth = 64;
// The depth limit bounds nesting, not output: macros that each repeat the
// previous one grow exponentially, so the tokens of one expansion and of
// the whole script are bounded too.
constexpr size_t kMaxExpansionTokens = 1 << 16;
// Caps the whole token vector, whatever mix of macros and files produced it.
constexpr size_t kMaxOutputTokens = 1 << 20;

}  // namespace

// Absolute names are returned unchecked. Otherwise the including file's directory is tried first,
// then each search directory in order, and the first path the reader can supply wins.
fs::path Preprocessor::resolve(const std::string& name, const fs::path& from,
                               const Location& loc) const {
    fs::path p(name);
    if (p.is_absolute()) return p;
    std::vector<fs::path> dirs{from.parent_path()};
    dirs.insert(dirs.end(), searchPath_.begin(), searchPath_.end());
    // Asking the reader (not the disk) lets tests supply in-memory files.
    for (const auto& dir : dirs)
        if (reader_(dir / p)) return dir / p;
    fail(loc, "cannot find '" + name + "'");
}

// Each distinct path is recorded once in inputs_, in first-read order, even when it is included
// several times.
std::string Preprocessor::read(const fs::path& path, const Location& loc) {
    auto content = reader_(path);
    if (!content) fail(loc, "cannot read '" + path.string() + "'");
    if (std::find(inputs_.begin(), inputs_.end(), path) == inputs_.end()) inputs_.push_back(path);
    return std::move(*content);
}

std::vector<Token> Preprocessor::run(const fs::path& script) {
    out_.clear();
    // An empty Location has no file, so failing to read the script itself is reported against
    // "<command line>".
    processFile(script, Location{}, 0);
    Location endLoc{std::make_shared<const std::string>(script.string()), 0};
    if (!conditions_.empty()) fail(endLoc, "#ifdef/#ifndef without #endif");
    out_.push_back(Token{TokKind::End, "end of input", 0, endLoc});
    return std::move(out_);
}

void Preprocessor::processFile(const fs::path& path, const Location& from, int depth) {
    if (depth > kMaxIncludeDepth) fail(from, "#include nested too deeply");
    std::string src = read(path, from);
    auto name = std::make_shared<const std::string>(path.string());
    Lexer lexer(src, name);
    // Conditionals must balance inside each file, so an #ifdef opened in an included file cannot
    // be closed by the file that includes it.
    size_t openConditions = conditions_.size();
    std::vector<Token> line;
    while (lexer.nextLine(line)) {
        if (line.empty()) continue;
        // Directives are seen even in skipped regions, so nested #ifdef/#endif pairs stay matched.
        if (line[0].kind == TokKind::Punct && line[0].text == "#") {
            directive(line, path, depth);
            continue;
        }
        // A line is kept only if every enclosing condition is true.
        bool active = std::all_of(conditions_.begin(), conditions_.end(), [](bool b) { return b; });
        if (!active) continue;
        for (const auto& tok : line) {
            std::set<std::string> expanding;
            // Each source token gets a fresh expanding set and its own start index, so the
            // expansion size limit counts only the tokens that one name produced.
            const size_t before = out_.size();
            emit(tok, expanding, before);
        }
    }
    if (conditions_.size() != openConditions)
        fail(Location{name, 0}, "#ifdef/#ifndef without #endif in this file");
}

void Preprocessor::directive(const std::vector<Token>& line, const fs::path& file, int depth) {
    const Location& loc = line[0].loc;
    // A bare "#" or "# 5" is rejected here, before any branch reads line[1].
    if (line.size() < 2 || line[1].kind != TokKind::Ident) fail(loc, "malformed directive");
    const std::string& name = line[1].text;
    bool active = std::all_of(conditions_.begin(), conditions_.end(), [](bool b) { return b; });
    auto needName = [&]() -> const std::string& {
        if (line.size() != 3 || line[2].kind != TokKind::Ident)
            fail(loc, "#" + name + " needs exactly one name");
        return line[2].text;
    };
    if (name == "ifdef" || name == "ifndef") {
        // A macro counts as defined even when its body is empty.
        bool defined = macros_.count(needName()) != 0;
        conditions_.push_back(name == "ifdef" ? defined : !defined);
    } else if (name == "else") {
        if (conditions_.empty()) fail(loc, "#else without #ifdef/#ifndef");
        // Only the innermost flag flips. Inside a false outer branch the region stays inactive,
        // because all enclosing flags must hold.
        conditions_.back() = !conditions_.back();
    } else if (name == "endif") {
        if (conditions_.empty()) fail(loc, "#endif without #ifdef/#ifndef");
        conditions_.pop_back();
    } else if (!active) {
        // Skipped branch: other directives are not looked at.
    } else if (name == "include") {
        if (line.size() != 3 || line[2].kind != TokKind::String)
            fail(loc, "#include needs one quoted file name");
        // Relative names resolve against the including file's directory, one level deeper.
        processFile(resolve(line[2].text, file, loc), loc, depth + 1);
    } else if (name == "define") {
        if (line.size() < 3 || line[2].kind != TokKind::Ident) fail(loc, "#define needs a name");
        // Only a '(' touching the name means a function-like macro. "#define X (1)" defines X with
        // the body "( 1 )".
        if (line.size() > 3 && line[3].kind == TokKind::Punct && line[3].text == "(" &&
            !line[3].spaceBefore)
            fail(loc, "function-like macros are not supported");
        // The body is stored unexpanded and may be empty. Redefining silently replaces it, and
        // macros inside the body are looked up when the name is used.
        macros_[line[2].text] = std::vector<Token>(line.begin() + 3, line.end());
    } else if (name == "undef") {
        // Undefining an unknown name is not an error.
        macros_.erase(needName());
    } else {
        fail(loc, "unsupported directive #" + name);
    }
}

void Preprocessor::emit(const Token& tok, std::set<std::string>& expanding, size_t start) {
    if (tok.kind == TokKind::Ident) {
        auto it = macros_.find(tok.text);
        // A name already being expanded is emitted as itself, so "#define A A" produces A instead
        // of looping forever.
        if (it != macros_.end() && !expanding.count(tok.text)) {
            if (expanding.size() >= kMaxExpansionDepth) fail(tok.loc, "macro expansion too deep");
            expanding.insert(tok.text);
            for (Token t : it->second) {
                // Errors inside an expansion point at the use site rather than the #define.
                t.loc = tok.loc;  // report errors where the name was used
                emit(t, expanding, start);
            }
            expanding.erase(tok.text);
            return;
        }
    }
    // Caps the tokens produced from one source token, counted from start, which bounds macros that
    // each repeat the previous one.
    if (out_.size() - start >= kMaxExpansionTokens)
        fail(tok.loc, "macro expansion too large (more than " + std::to_string(kMaxExpansionTokens) +
                          " tokens)");
    if (out_.size() >= kMaxOutputTokens) fail(tok.loc, "script too large after macro expansion");
    out_.push_back(tok);
}

}  // namespace telvane::rc
