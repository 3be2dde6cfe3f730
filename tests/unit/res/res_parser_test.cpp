// The resource parsers on damaged input: every truncation of a real
// template and a set of hand-made malformed ones must be rejected without
// reading outside the given bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ids.h"
#include "res/resources.h"

using namespace pm::res;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v little-endian, low byte first: put16(b, 0x1234) adds 0x34 and then 0x12.
void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Low half first, so the whole value is little-endian: 17 becomes 11 00 00 00.
void put32(Bytes& b, uint32_t v) {
    put16(b, uint16_t(v));
    put16(b, uint16_t(v >> 16));
}

// Each parse copies the prefix into its own buffer so that a read past the
// end is a heap overflow that the sanitizers (and the fuzz target) see.
bool accepts(const std::function<bool(std::span<const uint8_t>)>& parse, const Bytes& bytes,
             size_t length) {
    // length must not exceed bytes.size(); the copy holds exactly length bytes, so reading byte
    // length or beyond leaves its allocation.
    Bytes copy(bytes.begin(), bytes.begin() + long(length));
    return parse(copy);
}

// One real resource: the type and id findResource looks up and a predicate that is true when
// parsing succeeds.
struct Case {
    const char* name;
    uint16_t type, id;
    bool leadingSize;  // starts with a u32 byte count of the whole template
    std::function<bool(std::span<const uint8_t>)> parse;
};

// Templates taken from the program's own resources; the string case asks for string 40, inside the
// range its name gives.
const Case kRealResources[] = {
    {"context menu", RT_MENU, ID_CONTEXT_MENU, true, [](auto b) { return parseMenu(b).has_value(); }},
    {"action bar", RT_MENU, ID_MAIN, true, [](auto b) { return parseMenu(b).has_value(); }},
    {"accelerators", RT_ACCELTABLE, ID_MAIN, false,
     [](auto b) { return parseAccelTable(b).has_value(); }},
    {"episode dialog", RT_DIALOG, DLG_EPISODE, true, [](auto b) { return parseDialog(b).has_value(); }},
    {"about dialog", RT_DIALOG, DLG_ABOUT, true, [](auto b) { return parseDialog(b).has_value(); }},
    {"strings 32-47", RT_STRING, 3, false, [](auto b) { return stringFromBundle(b, 40).has_value(); }},
};

}  // namespace

// For each real resource the whole template must parse, while every shorter prefix, each prefix
// whose leading size is patched to match, and the template plus one zero byte must all be refused.
TEST(ResParsers, RejectEveryTruncationAndTrailingBytes) {
    for (const auto& c : kRealResources) {
        SCOPED_TRACE(c.name);
        auto found = findResource(c.type, c.id);
        ASSERT_TRUE(found);
        Bytes bytes(found->begin(), found->end());
        ASSERT_TRUE(accepts(c.parse, bytes, bytes.size()));
        // n starts at 0, so the empty input is tried too, and stops one byte short of the whole.
        for (size_t n = 0; n < bytes.size(); ++n)
            ASSERT_FALSE(accepts(c.parse, bytes, n)) << "accepted the first " << n << " bytes";
        // A size field that agrees with the cut must not fool the item walk.
        for (size_t n = 4; c.leadingSize && n < bytes.size(); ++n) {
            Bytes cut(bytes.begin(), bytes.begin() + long(n));
            // A cut at 10 bytes gets 0A 00 00 00, so its size field claims exactly its own length.
            for (int i = 0; i < 4; ++i) cut[size_t(i)] = uint8_t(n >> (8 * i));
            // cut already holds exactly n bytes in its own buffer, so calling parse directly keeps
            // an overread as visible as accepts does.
            ASSERT_FALSE(c.parse(cut)) << "accepted the first " << n << " bytes with cb " << n;
        }
        // One zero byte past the real end must be refused, so a parser has to account for every
        // byte.
        bytes.push_back(0);
        EXPECT_FALSE(accepts(c.parse, bytes, bytes.size())) << "accepted a trailing byte";
    }
}

TEST(ResParsers, RejectTruncatedModules) {
    Bytes module(pmAppResourceData, pmAppResourceData + pmAppResourceSize);
    // The intact module must be valid, or the cuts below would prove nothing.
    ASSERT_TRUE(ResourceModule(module).valid());
    // Cutting into the directory, or into the data of the last resource.
    for (size_t n : {size_t(0), size_t(3), size_t(8), size_t(19), module.size() - 1}) {
        Bytes cut(module.begin(), module.begin() + long(n));
        ResourceModule m(cut);
        EXPECT_FALSE(m.valid()) << n;
        // A module that is not valid must also find nothing.
        EXPECT_FALSE(m.find(RT_MENU, ID_MAIN)) << n;
    }
}

namespace {

// Four magic bytes, two 16-bit header fields of 1 and one 12-byte directory entry put the four
// zero data bytes at 20 to 23. So (20, 4) covers them exactly, (20, 5) runs one byte past the end,
// and (20, 0xffffffff) makes offset plus length overflow 32 bits.
Bytes moduleWith(uint32_t offset, uint32_t length) {
    Bytes b{'P', 'M', 'R', 'M'};
    put16(b, 1);
    put16(b, 1);
    put16(b, RT_MENU);
    put16(b, 7);
    put32(b, offset);
    put32(b, length);
    b.resize(b.size() + 4, 0);
    return b;
}

// A menu template with one item; `cb` and `count` are as given.
Bytes menu(uint32_t cb, uint16_t count, uint16_t style = 1, const std::string& text = "x") {
    // With the default text "x" the template is 17 bytes: cb, two u16 header fields, four u16 item
    // fields and one text byte, so menu(17, 1) is the consistent form.
    Bytes b;
    put32(b, cb);
    put16(b, 437);
    put16(b, count);
    put16(b, style);
    put16(b, 0);
    put16(b, 5);
    put16(b, uint16_t(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// Nests `depth` submenus, each the only item of its parent.
Bytes nestedMenu(int depth) {
    // The innermost level is the consistent 17-byte one-item menu.
    Bytes inner = menu(17, 1);
    for (int i = 0; i < depth; ++i) {
        Bytes outer;
        // The cb counts this 8-byte header, the 8-byte item and the nested template: one level
        // gives 8 + 8 + 17 = 33, and each further level adds 16.
        put32(outer, uint32_t(8 + 8 + inner.size()));
        put16(outer, 437);
        put16(outer, 1);
        put16(outer, 0x11);  // MIS_TEXT | MIS_SUBMENU
        put16(outer, 0);
        put16(outer, 5);
        // A zero text length, so the nested template starts right after the item, at byte 16.
        put16(outer, 0);
        outer.insert(outer.end(), inner.begin(), inner.end());
        inner = outer;
    }
    return inner;
}

Bytes dialog(uint16_t count, uint16_t focus, uint16_t children, uint32_t classCode,
             const std::string& className) {
    // The cb is written as 0 here and patched below, once the size is known.
    Bytes b;
    put32(b, 0);
    put16(b, 0);
    put16(b, 437);
    put16(b, count);
    put16(b, focus);
    put16(b, children);
    put16(b, 100);
    put32(b, classCode);
    put32(b, 0);
    for (int i = 0; i < 4; ++i) put16(b, 0);
    put16(b, uint16_t(className.size()));
    put16(b, 0);
    put16(b, 0);
    b.insert(b.end(), className.begin(), className.end());
    // With an empty class name the template is 38 bytes, with "Mine" 42; that total is stored
    // little-endian over the placeholder.
    uint32_t cb = uint32_t(b.size());
    for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(cb >> (8 * i));
    return b;
}

}  // namespace

TEST(ResParsers, MalformedInputs) {
    // Each case builds its input and tells whether a parser took it; every case must give false.
    struct Bad {
        const char* name;
        std::function<bool()> accepted;
    };
    const Bad cases[] = {
        {"module entry past the end", [] { return ResourceModule(moduleWith(20, 5)).valid(); }},
        {"module entry length wraps", [] { return ResourceModule(moduleWith(20, 0xffffffff)).valid(); }},
        {"module with wrong magic", [] {
             // Only the first magic byte changes, on the module that is valid at the end of this
             // test.
             Bytes b = moduleWith(20, 4);
             b[0] = 'X';
             return ResourceModule(b).valid();
         }},
        {"menu cb larger than the data", [] { return parseMenu(menu(10, 1)).has_value(); }},
        {"menu cb smaller than the data", [] { return parseMenu(menu(8, 1)).has_value(); }},
        {"menu item count beyond the data", [] { return parseMenu(menu(17, 0xffff)).has_value(); }},
        {"menu nested without end", [] { return parseMenu(nestedMenu(200)).has_value(); }},
        {"submenu cb beyond its parent", [] {
             // nestedMenu(1) is 33 bytes with the inner cb, 17, at bytes 16 to 19; 0xff there
             // makes the inner template claim 255 bytes inside a 33-byte parent.
             Bytes b = nestedMenu(1);
             b[16] = 0xff;  // the nested template's cb
             return parseMenu(b).has_value();
         }},
        {"accelerator count mismatch", [] {
             // The first field says 2, but only one three-field entry follows.
             Bytes b;
             put16(b, 2);
             put16(b, 437);
             put16(b, 2), put16(b, 0x21), put16(b, 42);
             return parseAccelTable(b).has_value();
         }},
        {"dialog child count beyond item count", [] {
             return parseDialog(dialog(1, 0xffff, 1, 0xffff0001, "")).has_value();
         }},
        {"dialog item count beyond the items", [] {
             return parseDialog(dialog(2, 0xffff, 0, 0xffff0001, "")).has_value();
         }},
        {"dialog focus item out of range", [] {
             // With one item only focus 0 is in range, as the valid dialog at the end uses.
             return parseDialog(dialog(1, 1, 0, 0xffff0001, "")).has_value();
         }},
        {"dialog with class code and class name", [] {
             // Class code 0 with the name "Mine" passes at the end; here both are given, and in
             // the next case neither.
             return parseDialog(dialog(1, 0xffff, 0, 0xffff0001, "Mine")).has_value();
         }},
        {"dialog with neither class code nor name", [] {
             return parseDialog(dialog(1, 0xffff, 0, 0, "")).has_value();
         }},
        {"string without its terminating zero", [] {
             // The length byte is 2 and the two bytes after it are "ab", with no zero among them;
             // 15 zero bytes follow.
             Bytes b;
             put16(b, 437);
             b.push_back(2);
             b.push_back('a');
             b.push_back('b');
             b.resize(b.size() + 15, 0);
             return stringFromBundle(b, 16).has_value();
         }},
    };
    // c.name is printed only when a case was wrongly accepted.
    for (const auto& c : cases) EXPECT_FALSE(c.accepted()) << c.name;

    // The hand-made builders do produce valid input when asked to.
    EXPECT_TRUE(parseMenu(nestedMenu(3)));
    EXPECT_TRUE(parseMenu(menu(17, 1)));
    EXPECT_TRUE(parseDialog(dialog(1, 0, 0, 0, "Mine")));
    // moduleWith(20, 4) ends exactly at its last byte, where the (20, 5) case above runs one past.
    EXPECT_TRUE(ResourceModule(moduleWith(20, 4)).valid());
}

TEST(ResParsers, EmptyModuleFindsNothing) {
    // An empty span has no magic and no directory; find and loadString must both fail on it.
    ResourceModule empty(std::span<const uint8_t>{});
    EXPECT_FALSE(empty.valid());
    EXPECT_FALSE(empty.find(RT_MENU, ID_MAIN));
    EXPECT_FALSE(loadString(empty, CMD_QUIT));
}
