/*
 * preprocessor.h - turns the script and the headers it includes into one
 * macro-expanded token stream.
 *
 * Understood directives: #include "file", #define NAME tokens..., #undef,
 * #ifdef, #ifndef, #else, #endif.  Only object-like macros; that is all
 * ids.h needs.  Comments are C and C++ style.
 */
#ifndef TELVANE_RC_PREPROCESSOR_H
#define TELVANE_RC_PREPROCESSOR_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rc.h"

namespace telvane::rc {

struct Location {
    std::shared_ptr<const std::string> file;
    int line = 0;
    std::string str() const;
};

enum class TokKind { Ident, Number, String, Punct, End };

struct Token {
    TokKind kind;
    std::string text;  // identifier name, string bytes (escapes resolved), punctuator
    int64_t value = 0;  // numbers
    Location loc;
    bool spaceBefore = false;  // tells "#define F(x)" from "#define F (x)"
};

[[noreturn]] void fail(const Location& loc, const std::string& message);

class Preprocessor {
public:
    Preprocessor(const FileReader& reader, std::vector<std::filesystem::path> searchPath)
        : reader_(reader), searchPath_(std::move(searchPath)) {}

    // The tokens of `script`, ending with one End token.
    std::vector<Token> run(const std::filesystem::path& script);

    // Resolves `name` like #include does: relative to `from`'s directory,
    // then along the search path.  Fails with an error at `loc`.
    std::filesystem::path resolve(const std::string& name, const std::filesystem::path& from,
                                  const Location& loc) const;
    std::string read(const std::filesystem::path& path, const Location& loc);

    const std::vector<std::filesystem::path>& inputs() const { return inputs_; }

private:
    void processFile(const std::filesystem::path& path, const Location& from, int depth);
    void directive(const std::vector<Token>& line, const std::filesystem::path& file,
                   int depth);
    // `start`: where the output of the current top-level token begins.
    void emit(const Token& tok, std::set<std::string>& expanding, size_t start);

    const FileReader& reader_;
    std::vector<std::filesystem::path> searchPath_;
    std::map<std::string, std::vector<Token>> macros_;
    std::vector<bool> conditions_;  // one per open #if*, true while the branch is taken
    std::vector<Token> out_;
    std::vector<std::filesystem::path> inputs_;
};

}  // namespace telvane::rc

#endif
