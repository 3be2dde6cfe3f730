/*
 * compiler.cpp - the resource script compiler.
 *
 * Script syntax
 * -------------
 * The script is run through a small C-like preprocessor first (see
 * preprocessor.h), so it can #include "ids.h" and use its names.  Then it is
 * a list of statements.  Keywords are upper case; blocks are BEGIN ... END
 * (or { ... }); commas separate arguments.  Wherever a number is expected an
 * expression may stand: decimal or 0x numbers, #defined names, the PM
 * constants of pm.h (MIS_TEXT, WS_VISIBLE, WC_STATIC, VK_F2, ...; see
 * pm_names.cpp), unary - ~ +, binary * / + - & | and parentheses.  Strings are
 * "..." with C escapes (\t is the tab byte, \xNN any code page 437 byte);
 * adjacent strings are joined.  Texts are stored byte for byte.
 *
 *   CODEPAGE cp                  code page of the templates that follow
 *                                (default 437)
 *
 *   MENU id
 *   BEGIN
 *     MENUITEM "text", id [, style [, attribute]]   style defaults to MIS_TEXT
 *     MENUITEM SEPARATOR         MIS_SEPARATOR, MIA_DISABLED, id 0xffff
 *     SUBMENU "text", id [, style [, attribute]]    MIS_SUBMENU is added
 *     BEGIN ... END
 *     EPISODES                   the CATALOGUE's submenu item, see below
 *   END
 *   A MIS_BITMAP item's text is "#" and the id of the BITMAP it shows.
 *   No two items of one menu level may share a mnemonic ("~x").
 *
 *   ACCELTABLE id
 *   BEGIN
 *     key, command, flags [, flags ...]     key: an expression (VK_F2) or a
 *   END                                     one-character string ("l");
 *                                           the flags are OR-ed together
 *
 *   STRINGTABLE
 *   BEGIN
 *     id, "text"
 *   END
 *
 *   DLGTEMPLATE id
 *   BEGIN
 *     DIALOG "title", id, x, y, cx, cy, style [, frame creation flags]
 *     BEGIN
 *       CONTROL "text", id, x, y, cx, cy, class, style   class: WC_* or "name"
 *       ICON pointer-id, id, x, y, cx, cy, style         WC_STATIC whose text
 *     END                                                names the pointer
 *   END
 *   The frame creation flags become the frame's 4-byte control data.  A
 *   CONTROL may be followed by its own BEGIN ... END of child controls.
 *
 *   HELPTABLE id
 *   BEGIN
 *     HELPITEM window-id, subtable-id, extended-help-panel
 *   END
 *   HELPSUBTABLE id [SUBITEMSIZE n]          n defaults to 2
 *   BEGIN
 *     HELPSUBITEM item-id, panel [, ...]     n values per entry
 *   END
 *
 *   BITMAP id "file"             the image file, stored as it is; files are
 *   POINTER id "file"            looked up beside the script, then along -I
 *
 *   CATALOGUE "text", id, "file"
 *   BEGIN
 *     SEASON "text", id COMMANDS first TO last WIDTH w [RUN r1 TO r2]
 *   END
 *   The episode submenu, written once and emitted by every EPISODES
 *   statement: one item "text"/id holding a submenu per SEASON, whose
 *   episode items are built from the catalogue file (rules in catalogue.h).
 *   Seasons must cover consecutive command ranges.  RUN gives the rows,
 *   counted from 1, whose mnemonic is the last digit of the label number.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include <pm/pm.h>

#include "binary.h"
#include "catalogue.h"
#include "pm_names.h"
#include "preprocessor.h"
#include "rc.h"
#include "res/mnemonic.h"
#include "res/resource_format.h"

namespace telvane::rc {

namespace fs = std::filesystem;
namespace rt = pm::res;

namespace {

// The id every MENUITEM SEPARATOR gets, so separators may share it.
constexpr uint16_t kSeparatorId = 0xffff;
// The WC_* class constants are pointers, and their numeric value is what classCode stores. A
// control with a quoted class name keeps classCode 0 and carries the name instead.
const uint32_t kClassFrame = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(WC_FRAME));
const uint32_t kClassStatic = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(WC_STATIC));
constexpr uint16_t kDefaultCodepage = 437;
// Bounds nesting of SUBMENU blocks and of child CONTROL blocks. Depth counts from 0 and fails
// above 16, so 17 levels are accepted.
constexpr int kMaxMenuDepth = 16;
// Bounds parser recursion through Nesting, which counts each unary operator and each parenthesised
// group.
constexpr int kMaxExprDepth = 256;

// Parses the preprocessed tokens in one pass, statement by statement, and collects resources in
// script order. Some work waits for finish(): strings are grouped into bundles only there, and
// bitmap and pointer references are checked there against the ids defined anywhere in the script.
// compile builds a new Compiler for each script.
class Compiler {
public:
    Compiler(const Options& options, const FileReader& reader)
        : options_(options), pp_(reader, options.searchPath) {}

    // Resources go into the module in the order of their statements. String bundles come last,
    // because finish() adds them after every statement.
    Result run(const fs::path& script) {
        toks_ = pp_.run(script);
        while (peek().kind != TokKind::End) statement();
        finish();
        std::vector<Resource> resources;
        for (auto& r : resources_) resources.push_back(std::move(r.res));
        return Result{writeModule(resources), pp_.inputs()};
    }

private:
    // Keeps the defining statement's location, so a duplicate type and id can point back to it.
    struct Placed {
        Resource res;
        Location loc;
    };

    // ---- tokens --------------------------------------------------------
    const Token& peek(size_t k = 0) const { return toks_[std::min(pos_ + k, toks_.size() - 1)]; }
    // Never moves past the End token, so calls at the end of input keep returning it.
    const Token& next() {
        const Token& t = peek();
        if (t.kind != TokKind::End) ++pos_;
        return t;
    }
    // Words a token for error messages; strings are quoted and labelled so they cannot be mistaken
    // for identifiers.
    static std::string describe(const Token& t) {
        switch (t.kind) {
        case TokKind::String: return "string \"" + t.text + "\"";
        case TokKind::End: return "end of input";
        default: return "'" + t.text + "'";
        }
    }
    // Reports the current token without consuming it.
    [[noreturn]] void unexpected(const std::string& wanted) const {
        fail(peek().loc, "expected " + wanted + ", found " + describe(peek()));
    }
    // Keywords are identifiers compared case-sensitively, so "begin" does not match BEGIN.
    bool isKeyword(const char* kw, size_t k = 0) const {
        return peek(k).kind == TokKind::Ident && peek(k).text == kw;
    }
    bool isPunct(const char* p) const { return peek().kind == TokKind::Punct && peek().text == p; }
    // Consumes the token only when it matches.
    bool acceptKeyword(const char* kw) { return isKeyword(kw) ? (next(), true) : false; }
    bool acceptPunct(const char* p) { return isPunct(p) ? (next(), true) : false; }
    void expectKeyword(const char* kw) {
        if (!acceptKeyword(kw)) unexpected(kw);
    }
    void comma() {
        if (!acceptPunct(",")) unexpected("','");
    }
    void begin() {
        if (!acceptKeyword("BEGIN") && !acceptPunct("{")) unexpected("BEGIN");
    }
    // Fails at end of input instead of returning false, so an unterminated block is reported as a
    // missing END in every while (!acceptEnd()) loop.
    bool acceptEnd() {
        if (peek().kind == TokKind::End) unexpected("END");
        return acceptKeyword("END") || acceptPunct("}");
    }
    bool atBegin() const { return isKeyword("BEGIN") || isPunct("{"); }
    // Joins adjacent string tokens, so "ab" "cd" gives "abcd"; at least one string is required.
    std::string string() {
        if (peek().kind != TokKind::String) unexpected("a string");
        std::string s;
        while (peek().kind == TokKind::String) s += next().text;
        return s;
    }

    // ---- expressions ---------------------------------------------------
    // Evaluated in checked 64-bit arithmetic: a result that does not fit is
    // an error, never a wrapped value.  Nesting is bounded so that a hostile
    // script cannot exhaust the stack.
    template <typename Op>
    static int64_t checked(Op op, int64_t a, int64_t b, const Location& loc) {
        // op returns true on overflow, and r is then discarded.
        int64_t r = 0;
        if (op(a, b, &r)) fail(loc, "value out of range in expression");
        return r;
    }
    // These builtins store the result and return true if it did not fit in int64_t.
    static bool addOp(int64_t a, int64_t b, int64_t* r) { return __builtin_add_overflow(a, b, r); }
    static bool subOp(int64_t a, int64_t b, int64_t* r) { return __builtin_sub_overflow(a, b, r); }
    static bool mulOp(int64_t a, int64_t b, int64_t* r) { return __builtin_mul_overflow(a, b, r); }
    // Depth guard: the constructor increments exprDepth_ and fails once it is past kMaxExprDepth;
    // the destructor decrements it when the scope is left.
    struct Nesting {
        explicit Nesting(Compiler& c) : c_(c) {
            if (++c_.exprDepth_ > kMaxExprDepth) fail(c_.peek().loc, "expression nested too deeply");
        }
        ~Nesting() { --c_.exprDepth_; }
        Compiler& c_;
    };
    // An identifier reaching this point is looked up only among the PM constants.
    int64_t primary() {
        const Token& t = peek();
        if (t.kind == TokKind::Number) return next().value;
        if (t.kind == TokKind::Ident) {
            // t stays valid after next(), because it refers into toks_, which does not change
            // while parsing.
            next();
            if (auto v = pmConstant(t.text)) return *v;
            fail(t.loc, "unknown name '" + t.text + "'");
        }
        if (acceptPunct("(")) {
            Nesting nest(*this);
            int64_t v = expr();
            if (!acceptPunct(")")) unexpected("')'");
            return v;
        }
        // unexpected does not return, so no value follows it.
        unexpected("a number or name");
    }
    int64_t unary() {
        // Counted here as well, so chains such as "- - - 1", which recurse without parentheses,
        // are bounded too.
        Nesting nest(*this);
        const Location loc = peek().loc;
        if (acceptPunct("-")) return checked(subOp, 0, unary(), loc);
        if (acceptPunct("+")) return unary();
        // Complements within 32 bits: ~0 gives 0xffffffff rather than -1, and ~0xffffffff gives 0.
        if (acceptPunct("~")) return ~unary() & 0xffffffffLL;
        return primary();
    }
    int64_t multiplicative() {
        int64_t v = unary();
        for (;;) {
            if (isPunct("*")) {
                Location loc = next().loc;
                v = checked(mulOp, v, unary(), loc);
            } else if (isPunct("/")) {
                Location loc = next().loc;
                int64_t d = unary();
                if (d == 0) fail(loc, "division by zero");
                // INT64_MIN / -1 is the one quotient that does not fit. Division truncates toward
                // zero, so -7 / 2 is -3.
                if (d == -1 && v == std::numeric_limits<int64_t>::min())
                    fail(loc, "value out of range in expression");
                v /= d;
            } else {
                return v;
            }
        }
    }
    int64_t additive() {
        int64_t v = multiplicative();
        for (;;) {
            if (isPunct("+")) {
                Location loc = next().loc;
                v = checked(addOp, v, multiplicative(), loc);
            } else if (isPunct("-")) {
                Location loc = next().loc;
                v = checked(subOp, v, multiplicative(), loc);
            } else {
                return v;
            }
        }
    }
    // & and | are not checked, because on 64-bit values they cannot overflow.
    int64_t bitAnd() {
        int64_t v = additive();
        while (acceptPunct("&")) v &= additive();
        return v;
    }
    // Precedence from loosest to tightest is |, &, + and -, * and /, then unary. All binary
    // operators group left, so 8 - 2 - 1 is 5.
    int64_t expr() {
        int64_t v = bitAnd();
        while (acceptPunct("|")) v |= bitAnd();
        return v;
    }
    // Evaluates a whole expression and rejects values outside lo..hi, reporting the location of
    // its first token.
    int64_t ranged(int64_t lo, int64_t hi, const char* what) {
        Location loc = peek().loc;
        int64_t v = expr();
        if (v < lo || v > hi)
            fail(loc, std::string(what) + " " + std::to_string(v) + " out of range " +
                          std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    }
    uint16_t u16(const char* what) { return static_cast<uint16_t>(ranged(0, 0xffff, what)); }
    int16_t i16(const char* what) { return static_cast<int16_t>(ranged(-32768, 32767, what)); }
    // Accepts -0x80000000 through 0xffffffff and keeps the low 32 bits, so -1 becomes 0xffffffff.
    uint32_t u32(const char* what) {
        return static_cast<uint32_t>(ranged(-0x80000000LL, 0xffffffffLL, what) & 0xffffffffLL);
    }

    // ---- statements ----------------------------------------------------
    void statement() {
        // Every statement starts with an identifier, and the dispatch is on its exact upper-case
        // text.
        const Token& kw = next();
        if (kw.kind != TokKind::Ident) fail(kw.loc, "expected a statement, found " + describe(kw));
        const std::string& k = kw.text;
        // Affects only templates parsed after it; each string records the code page in force as it
        // is read.
        if (k == "CODEPAGE") codepage_ = u16("code page");
        else if (k == "MENU") menu(kw.loc);
        else if (k == "ACCELTABLE") accelTable(kw.loc);
        else if (k == "STRINGTABLE") stringTable();
        else if (k == "DLGTEMPLATE") dlgTemplate(kw.loc);
        else if (k == "HELPTABLE") helpTable(kw.loc);
        else if (k == "HELPSUBTABLE") helpSubtable(kw.loc);
        else if (k == "BITMAP") image(kw.loc, rt::RT_BITMAP);
        else if (k == "POINTER") image(kw.loc, rt::RT_POINTER);
        else if (k == "CATALOGUE") catalogue(kw.loc);
        else fail(kw.loc, "unknown statement '" + k + "'");
    }

    // Rejects a second resource with the same type and id. The search is linear over all resources
    // so far.
    void add(uint16_t type, uint16_t id, std::vector<uint8_t> bytes, const Location& loc) {
        for (const auto& r : resources_)
            if (r.res.type == type && r.res.id == id)
                fail(loc, "resource " + std::to_string(id) + " of this type is already defined at " +
                              r.loc.str());
        resources_.push_back(Placed{Resource{type, id, std::move(bytes)}, loc});
    }

    void menu(const Location& loc) {
        uint16_t id = u16("menu id");
        std::vector<MenuItem> items;
        menuItems(items, 0);
        // Mnemonic clashes are checked over the finished item tree, before it is encoded.
        checkMnemonics(items, loc);
        add(rt::RT_MENU, id, writeMenu(codepage_, items), loc);
    }

    // Parses one BEGIN...END level into items and recurses with depth + 1 for each SUBMENU.
    void menuItems(std::vector<MenuItem>& items, int depth) {
        if (depth > kMaxMenuDepth) fail(peek().loc, "menus nested too deeply");
        begin();
        while (!acceptEnd()) {
            const Token& kw = next();
            if (kw.kind == TokKind::Ident && kw.text == "MENUITEM") {
                if (acceptKeyword("SEPARATOR")) {
                    // Separators get fixed fields; no text, id or style may follow SEPARATOR.
                    items.push_back(MenuItem{MIS_SEPARATOR, MIA_DISABLED, kSeparatorId, "", {}});
                    continue;
                }
                MenuItem item = itemHeader(MIS_TEXT);
                // A MENUITEM cannot set MIS_SUBMENU through its style, because it has no block to
                // fill the submenu.
                if (item.style & MIS_SUBMENU) fail(kw.loc, "use SUBMENU for an item with a submenu");
                // Records the bitmap id, so finish() can check that a matching BITMAP exists.
                if (item.style & MIS_BITMAP) bitmapRef(item.text, kw.loc);
                items.push_back(std::move(item));
            } else if (kw.kind == TokKind::Ident && kw.text == "SUBMENU") {
                MenuItem item = itemHeader(MIS_TEXT);
                // Added to whatever style was given, so SUBMENU "x", 5, MIS_TEXT still gets its
                // submenu.
                item.style |= MIS_SUBMENU;
                menuItems(item.submenu, depth + 1);
                items.push_back(std::move(item));
            } else if (kw.kind == TokKind::Ident && kw.text == "EPISODES") {
                if (!catalogueMenu_) fail(kw.loc, "EPISODES before the CATALOGUE statement");
                // Each EPISODES inserts a full copy of the catalogue submenu. CATALOGUE must come
                // earlier in the script.
                items.push_back(*catalogueMenu_);
            } else {
                fail(kw.loc, "expected MENUITEM, SUBMENU, EPISODES or END, found " + describe(kw));
            }
        }
    }

    // Parses "text", id [, style [, attribute]]. An explicit style replaces defaultStyle instead
    // of adding to it, and an attribute can only follow a style.
    MenuItem itemHeader(uint16_t defaultStyle) {
        MenuItem item;
        item.text = string();
        comma();
        item.id = u16("item id");
        item.style = defaultStyle;
        if (acceptPunct(",")) {
            item.style = u16("item style");
            if (acceptPunct(",")) item.attribute = u16("item attribute");
        }
        return item;
    }

    // The text must be "#" followed by 1 to 5 decimal digits, e.g. "#101". The length bound keeps
    // stol in range before the 0xffff check.
    void bitmapRef(const std::string& text, const Location& loc) {
        if (text.size() < 2 || text[0] != '#' ||
            text.find_first_not_of("0123456789", 1) != std::string::npos || text.size() > 6)
            fail(loc, "a MIS_BITMAP item's text must be \"#<bitmap id>\"");
        long id = std::stol(text.substr(1));
        if (id > 0xffff) fail(loc, "bitmap id out of range");
        bitmapRefs_.emplace_back(static_cast<uint16_t>(id), loc);
    }

    // Mnemonics only need to be unique within one level: seen is local to each call, and the
    // recursion into a submenu starts a new map. Items that are not text, bitmap items, and text
    // whose mnemonicOf is zero are not counted. Every error reports the menu's location.
    static void checkMnemonics(const std::vector<MenuItem>& items, const Location& loc) {
        std::map<char, const MenuItem*> seen;
        for (const auto& item : items) {
            if (!(item.style & MIS_TEXT) || (item.style & MIS_BITMAP)) continue;
            if (const char m = pm::res::mnemonicOf(item.text)) {
                auto [it, fresh] = seen.emplace(m, &item);
                if (!fresh)
                    fail(loc, "items \"" + it->second->text + "\" and \"" + item.text +
                                  "\" share the mnemonic '" + std::string(1, m) + "'");
            }
            checkMnemonics(item.submenu, loc);
        }
    }

    // Each entry is a key, a command, then one or more flags ORed together. A one-character string
    // key is stored as its byte value, e.g. "l" becomes 0x6c.
    void accelTable(const Location& loc) {
        uint16_t id = u16("accelerator table id");
        std::vector<AccelEntry> entries;
        begin();
        while (!acceptEnd()) {
            AccelEntry e{};
            if (peek().kind == TokKind::String) {
                Location kloc = peek().loc;
                std::string key = string();
                if (key.size() != 1) fail(kloc, "a character key is one character");
                e.key = static_cast<unsigned char>(key[0]);
            } else {
                e.key = u16("key");
            }
            comma();
            e.cmd = u16("command");
            comma();
            e.fs = u16("accelerator flags");
            while (acceptPunct(",")) e.fs = static_cast<uint16_t>(e.fs | u16("accelerator flags"));
            entries.push_back(e);
        }
        add(rt::RT_ACCELTABLE, id, writeAccelTable(codepage_, entries), loc);
    }

    // Entries from every STRINGTABLE collect in strings_. They are encoded only in finish(),
    // because one bundle may take ids from several tables.
    void stringTable() {
        begin();
        while (!acceptEnd()) {
            Location loc = peek().loc;
            uint16_t id = u16("string id");
            // The comma between id and text is optional.
            acceptPunct(",");
            std::string text = string();
            // 254 characters plus the terminating zero make 255, the largest value the bundle's u8
            // length byte can hold.
            if (text.size() > 254) fail(loc, "string longer than 254 characters");
            // A zero byte would end the string early once it is stored zero-terminated.
            if (text.find('\0') != std::string::npos) fail(loc, "string holds a zero byte");
            auto [it, fresh] = strings_.emplace(id, std::make_pair(text, loc));
            if (!fresh) fail(loc, "string " + std::to_string(id) + " already defined at " +
                                      it->second.second.str());
            // Each string overwrites this entry, so a bundle uses the code page in force for the
            // last of its strings parsed.
            stringCodepages_[rt::format::stringBundleId(id)] = codepage_;
        }
    }

    // The frame gets class WC_FRAME. Its optional frame creation flags become its 4 bytes of
    // control data, low byte first, e.g. 0x00000401 gives 01 04 00 00.
    void dlgTemplate(const Location& loc) {
        uint16_t id = u16("dialog template id");
        begin();
        expectKeyword("DIALOG");
        DialogItem frame;
        frame.classCode = kClassFrame;
        frame.text = string();
        comma();
        geometry(frame);
        comma();
        frame.style = u32("dialog style");
        if (acceptPunct(",")) {
            uint32_t fcf = u32("frame creation flags");
            for (int i = 0; i < 4; ++i) frame.ctlData.push_back(static_cast<uint8_t>(fcf >> (8 * i)));
        }
        // Child controls are optional; without a BEGIN block the dialog has none.
        if (atBegin()) controls(frame.children, 0);
        // Anything but END after the dialog, such as a second DIALOG, is rejected.
        if (!acceptEnd()) fail(peek().loc, "a DLGTEMPLATE holds exactly one DIALOG");
        add(rt::RT_DIALOG, id, writeDialog(codepage_, frame), loc);
    }

    // id, x, y, cx, cy
    void geometry(DialogItem& item) {
        item.id = u16("control id");
        comma();
        item.x = i16("x");
        comma();
        item.y = i16("y");
        comma();
        item.cx = i16("cx");
        comma();
        item.cy = i16("cy");
    }

    // Parses the CONTROL and ICON items of one level. Each may be followed by its own block of
    // children, parsed one level deeper.
    void controls(std::vector<DialogItem>& out, int depth) {
        if (depth > kMaxMenuDepth) fail(peek().loc, "controls nested too deeply");
        begin();
        while (!acceptEnd()) {
            const Token& kw = next();
            DialogItem item;
            if (kw.kind == TokKind::Ident && kw.text == "CONTROL") {
                item.text = string();
                comma();
                geometry(item);
                comma();
                if (peek().kind == TokKind::String) {
                    item.className = string();
                    if (item.className.empty()) fail(kw.loc, "empty class name");
                } else {
                    Location cloc = peek().loc;
                    item.classCode = u32("window class");
                    // A numeric class needs 0xffff in its high word and a nonzero low word:
                    // 0xffff0005 passes, while 5 and 0xffff0000 fail.
                    if ((item.classCode & 0xffff0000u) != 0xffff0000u || (item.classCode & 0xffff) == 0)
                        fail(cloc, "class must be a WC_* constant or a quoted class name");
                }
                comma();
                item.style = u32("control style");
            } else if (kw.kind == TokKind::Ident && kw.text == "ICON") {
                uint16_t pointer = u16("pointer id");
                comma();
                geometry(item);
                comma();
                item.style = u32("control style");
                item.classCode = kClassStatic;
                // The text is 0xff followed by the pointer id, low byte first, e.g. pointer 300
                // gives ff 2c 01.
                item.text = std::string{'\xff', static_cast<char>(pointer & 0xff),
                                        static_cast<char>(pointer >> 8)};
                // Recorded so finish() can check that a POINTER with this id exists.
                pointerRefs_.emplace_back(pointer, kw.loc);
            } else {
                fail(kw.loc, "expected CONTROL, ICON or END, found " + describe(kw));
            }
            if (atBegin()) controls(item.children, depth + 1);
            out.push_back(std::move(item));
        }
    }

    // Writes each HELPITEM as four u16 words (window, subtable, 0xffff, panel) and ends the table
    // with one zero word; that is why a window id of 0 is refused.
    void helpTable(const Location& loc) {
        uint16_t id = u16("help table id");
        std::vector<uint8_t> bytes;
        auto put16 = [&](uint32_t v) {
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        };
        begin();
        while (!acceptEnd()) {
            expectKeyword("HELPITEM");
            uint16_t window = u16("window id");
            if (window == 0) fail(loc, "window id 0 would end the help table");
            comma();
            uint16_t subtable = u16("help subtable id");
            comma();
            uint16_t panel = u16("extended help panel");
            put16(window);
            put16(subtable);  // as a resource reference: 0xffff in the high word
            put16(0xffff);
            put16(panel);
        }
        put16(0);
        add(rt::RT_HELPTABLE, id, std::move(bytes), loc);
    }

    // Starts with the SUBITEMSIZE word, then SUBITEMSIZE u16 values per HELPSUBITEM, then a zero
    // word. With size 3, "HELPSUBITEM 10, 20, 30" adds 0a 00 14 00 1e 00.
    void helpSubtable(const Location& loc) {
        uint16_t id = u16("help subtable id");
        uint16_t size = 2;
        if (acceptKeyword("SUBITEMSIZE")) {
            Location sloc = peek().loc;
            size = u16("SUBITEMSIZE");
            if (size < 2) fail(sloc, "SUBITEMSIZE is at least 2");
        }
        std::vector<uint8_t> bytes;
        auto put16 = [&](uint16_t v) {
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        };
        put16(size);
        begin();
        while (!acceptEnd()) {
            Location iloc = peek().loc;
            expectKeyword("HELPSUBITEM");
            for (uint16_t i = 0; i < size; ++i) {
                if (i) comma();
                uint16_t v = u16("help subitem value");
                if (i == 0 && v == 0) fail(iloc, "item id 0 would end the help subtable");
                put16(v);
            }
        }
        put16(0);
        add(rt::RT_HELPSUBTABLE, id, std::move(bytes), loc);
    }

    // The id is recorded even when images are turned off, but finish() runs its reference checks
    // only when images are on. The file is stored unchanged once its first two bytes match an
    // accepted signature; "BA" is accepted for both types.
    void image(const Location& loc, uint16_t type) {
        uint16_t id = u16("image id");
        acceptPunct(",");
        Location floc = peek().loc;
        std::string name = string();
        (type == rt::RT_BITMAP ? bitmaps_ : pointers_).insert(id);
        // With images off, no file is read and no resource is added.
        if (!options_.images) return;
        fs::path path = pp_.resolve(name, fs::path(*floc.file), floc);
        std::string data = pp_.read(path, floc);
        // A file shorter than two bytes gives a shorter magic, which matches no signature.
        std::string magic = data.substr(0, 2);
        static const std::set<std::string> bitmapMagic{"BM", "BA"};
        static const std::set<std::string> pointerMagic{"CI", "IC", "PT", "CP", "BA"};
        const auto& ok = type == rt::RT_BITMAP ? bitmapMagic : pointerMagic;
        if (!ok.count(magic))
            fail(floc, "'" + path.string() + "' is not an OS/2 " +
                           (type == rt::RT_BITMAP ? "bitmap" : "icon or pointer") + " file");
        add(type, id, std::vector<uint8_t>(data.begin(), data.end()), loc);
    }

    // Builds the episode submenu once and keeps it in catalogueMenu_ for later EPISODES items.
    void catalogue(const Location& loc) {
        if (catalogueMenu_) fail(loc, "only one CATALOGUE is allowed");
        Catalogue cat;
        cat.loc = loc;
        cat.text = string();
        comma();
        cat.id = u16("submenu id");
        comma();
        Location floc = peek().loc;
        std::string file = string();
        begin();
        while (!acceptEnd()) {
            Season s;
            s.loc = peek().loc;
            expectKeyword("SEASON");
            s.text = string();
            comma();
            s.submenuId = u16("submenu id");
            expectKeyword("COMMANDS");
            s.first = u16("command");
            expectKeyword("TO");
            s.last = u16("command");
            expectKeyword("WIDTH");
            s.width = u16("label width");
            if (acceptKeyword("RUN")) {
                s.runFirst = u16("row");
                expectKeyword("TO");
                s.runLast = u16("row");
            }
            // For a reversed range, rows comes out zero or negative, but the next line then fails
            // before rows is used.
            int rows = s.last - s.first + 1;
            if (s.first > s.last) fail(s.loc, "empty command range");
            // RUN is optional, and runFirst 0 means none. With 20 rows, RUN 5 TO 14 passes and RUN
            // 5 TO 21 fails.
            if (s.runFirst && (s.runFirst > s.runLast || s.runLast > rows))
                fail(s.loc, "RUN rows must lie within the season's " + std::to_string(rows) + " rows");
            // At most ten rows, one per decimal digit. Without RUN both values are 0 and the count
            // is 1.
            if (s.runLast - s.runFirst + 1 > 10) fail(s.loc, "a digit run has at most ten rows");
            // Seasons must be contiguous: each season's first command is the previous season's
            // last plus one.
            if (!cat.seasons.empty() && s.first != cat.seasons.back().last + 1)
                fail(s.loc, "season commands must follow on from the previous season's");
            cat.seasons.push_back(std::move(s));
        }
        if (cat.seasons.empty()) fail(loc, "a CATALOGUE needs at least one SEASON");
        std::vector<EpisodeTitle> titles;
        if (options_.standInEpisodes) {
            titles = standInTitles(cat);
        } else {
            fs::path path = pp_.resolve(file, fs::path(*floc.file), floc);
            titles = parseEpisodeFile(pp_.read(path, floc), path.string(), cat);
        }
        catalogueMenu_ = buildCatalogueMenu(cat, titles);
    }

    // ---- after the last statement -------------------------------------
    void finish() {
        // Groups strings by stringBundleId, putting each in slot id % kStringsPerBundle; unused
        // slots stay empty.
        std::map<uint16_t, StringBundle> bundles;
        for (const auto& [id, entry] : strings_)
            bundles[rt::format::stringBundleId(id)][id % rt::format::kStringsPerBundle] = entry.first;
        // Every bundle is added at the location of the lowest-numbered string, strings_ being
        // ordered by id.
        for (const auto& [bundleId, bundle] : bundles)
            add(rt::RT_STRING, bundleId, writeStringBundle(stringCodepages_[bundleId], bundle),
                strings_.begin()->second.second);
        // The reference checks need every defined id, so they run only here, and only when images
        // are on.
        if (!options_.images) return;
        for (const auto& [id, loc] : bitmapRefs_)
            if (!bitmaps_.count(id)) fail(loc, "no BITMAP " + std::to_string(id));
        for (const auto& [id, loc] : pointerRefs_)
            if (!pointers_.count(id)) fail(loc, "no POINTER " + std::to_string(id));
    }

    // Held by reference, so the caller's Options must outlive the Compiler.
    const Options& options_;
    Preprocessor pp_;
    std::vector<Token> toks_;
    size_t pos_ = 0;
    // Current expression nesting depth, maintained by Nesting.
    int exprDepth_ = 0;
    // Code page for the templates parsed next.
    uint16_t codepage_ = kDefaultCodepage;
    std::vector<Placed> resources_;
    std::map<uint16_t, std::pair<std::string, Location>> strings_;
    // Code page per string bundle id; the last string parsed for a bundle sets it.
    std::map<uint16_t, uint16_t> stringCodepages_;
    std::optional<MenuItem> catalogueMenu_;
    // Ids defined by BITMAP and POINTER statements.
    std::set<uint16_t> bitmaps_, pointers_;
    // References from MIS_BITMAP items and ICON controls, checked against the ids in finish().
    std::vector<std::pair<uint16_t, Location>> bitmapRefs_, pointerRefs_;
};

}  // namespace

// Returns nullopt if the path is not a regular file, cannot be opened, or gives a read error;
// otherwise returns the whole file, read in 64 KiB chunks.
std::optional<std::string> readDiskFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return data;
}

// Each call uses a new Compiler, so no state carries over from one script to the next.
Result compile(const fs::path& script, const Options& options, const FileReader& reader) {
    return Compiler(options, reader).run(script);
}

}  // namespace telvane::rc
