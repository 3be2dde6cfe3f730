// Message sequences of the core, written as tables: what a window receives,
// in order, for one action.  On a mismatch both sequences are printed.
#include <gtest/gtest.h>

#include <sstream>

#include "core_harness.h"

using core_test::App;
using core_test::seen;

namespace {

struct Step {
    HWND hwnd;
    ULONG msg;
};

// The recorded messages of the given windows, minus painting, which follows
// its own schedule.
std::vector<Step> recorded(std::initializer_list<HWND> windows) {
    // Walks seen() in arrival order and keeps each entry whose window is in the list, so the
    // result interleaves the listed windows exactly as their messages came; for windows {child,
    // client} a child WM_CREATE is kept and a client WM_PAINT is dropped.
    std::vector<Step> out;
    for (const auto& s : seen()) {
        // Painting messages are dropped before the window match, so no expected table here ever
        // lists WM_PAINT or WM_ERASEBACKGROUND.
        if (s.msg == WM_PAINT || s.msg == WM_ERASEBACKGROUND) continue;
        for (HWND w : windows)
            if (s.hwnd == w) out.push_back({s.hwnd, s.msg});
    }
    return out;
}

// One line per step: the window's name from the table ("?" if it has none, the last match if a
// handle is listed twice), then the message id in hex.
std::string describe(const std::vector<Step>& steps, const std::vector<std::pair<HWND, const char*>>& names) {
    std::ostringstream o;
    for (const auto& s : steps) {
        const char* who = "?";
        for (const auto& [h, n] : names)
            if (h == s.hwnd) who = n;
        // The hex flag is sticky on the stream, so it is switched back to decimal after each id.
        o << "  " << who << " 0x" << std::hex << s.msg << std::dec << "\n";
    }
    return o.str();
}

// Sequences match only when the lengths agree and every position holds the same window and
// message; parameters are not compared.
void expectSequence(const std::vector<Step>& expected, const std::vector<Step>& actual,
                    const std::vector<std::pair<HWND, const char*>>& names) {
    bool same = expected.size() == actual.size();
    // The loop stops at the first differing position because of the "same &&" test.
    for (size_t i = 0; same && i < expected.size(); ++i)
        same = expected[i].hwnd == actual[i].hwnd && expected[i].msg == actual[i].msg;
    // A non-fatal expectation, so a mismatch prints both tables and the test carries on.
    EXPECT_TRUE(same) << "expected:\n" << describe(expected, names) << "actual:\n" << describe(actual, names);
}

}  // namespace

// The log is cleared just before makeChild, so only the messages of this one creation are
// compared.
TEST(Sequences, CreatingAVisibleChildSendsCreateThenSize) {
    App app;
    seen().clear();
    HWND child = app.makeChild(1, 2, 30, 40, 7);
    // The client is listed as well, so any message the creation sends to it would make the
    // sequences differ.
    expectSequence({{child, WM_CREATE}, {child, WM_SIZE}}, recorded({child, app.client}),
                   {{child, "child"}, {app.client, "client"}});
}

TEST(Sequences, DestroyingAParentTellsItBeforeItsChildrenAndTheChildrenInOrder) {
    App app;
    // The parent is made first and then given two children of its own, created inside driver.run
    // with the parent as both parent and owner.
    HWND parent = app.makeChild(0, 0, 100, 100, 1);
    HWND a = 0, b = 0;
    app.driver.run([&] {
        a = WinCreateWindow(parent, "Recording", "", WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 2, nullptr, nullptr);
        b = WinCreateWindow(parent, "Recording", "", WS_VISIBLE, 10, 0, 10, 10, parent, HWND_TOP, 3, nullptr, nullptr);
    });
    // Cleared after the children exist, so their creation messages are left out and only the
    // destruction is compared.
    seen().clear();
    app.driver.run([&] { WinDestroyWindow(parent); });
    // The expected order is parent first, then a before b, the order the children were created in.
    expectSequence({{parent, WM_DESTROY}, {a, WM_DESTROY}, {b, WM_DESTROY}}, recorded({parent, a, b}),
                   {{parent, "parent"}, {a, "a"}, {b, "b"}});
    // After the destruction none of the three handles is a window any more.
    app.driver.run([&] { EXPECT_FALSE(WinIsWindow(1, a) || WinIsWindow(1, b) || WinIsWindow(1, parent)); });
}

TEST(Sequences, SetWindowPosReportsTheChangeThenSizeThenMoveThenShow) {
    App app;
    HWND w = 0;
    app.driver.run([&] {
        // Created with style 0, so it starts hidden and SWP_SHOW really changes its visibility;
        // that is why WM_SHOW is expected.
        w = WinCreateWindow(app.client, "Recording", "", 0, 0, 0, 10, 10, app.client, HWND_TOP, 4, nullptr, nullptr);
    });
    seen().clear();
    app.driver.run([&] { WinSetWindowPos(w, 0, 5, 6, 20, 30, SWP_SIZE | SWP_MOVE | SWP_SHOW); });
    // The one call reports WM_WINDOWPOSCHANGED first and then WM_SIZE, WM_MOVE and WM_SHOW for the
    // three changes it names.
    expectSequence({{w, WM_WINDOWPOSCHANGED}, {w, WM_SIZE}, {w, WM_MOVE}, {w, WM_SHOW}}, recorded({w}), {{w, "w"}});
}

TEST(Sequences, FocusMovesWithLoseBeforeGain) {
    App app;
    HWND a = app.makeChild(0, 0, 10, 10, 1);
    HWND b = app.makeChild(20, 0, 10, 10, 2);
    // a gets the focus first, so the later move to b has a window that loses it.
    app.driver.run([&] { WinSetFocus(HWND_DESKTOP, a); });
    seen().clear();
    app.driver.run([&] { WinSetFocus(HWND_DESKTOP, b); });
    expectSequence({{a, WM_SETFOCUS}, {b, WM_SETFOCUS}}, recorded({a, b}), {{a, "a"}, {b, "b"}});
    // seenOf filters by message, and the log was cleared after a got the focus, so exactly the two
    // messages of the change remain.
    auto s = core_test::seenOf(WM_SETFOCUS);
    ASSERT_EQ(s.size(), 2u);
    // The losing window a gets FALSE in mp2 and the window gaining the focus, b, in mp1; b then
    // gets TRUE and a in mp1.
    EXPECT_EQ(s[0].mp2, static_cast<ULONG>(FALSE));
    EXPECT_EQ(s[0].mp1, b);
    EXPECT_EQ(s[1].mp2, static_cast<ULONG>(TRUE));
    EXPECT_EQ(s[1].mp1, a);
}

TEST(Sequences, AClickIsMoveDownUpAndAKeyIsDownUp) {
    App app;
    HWND w = app.makeChild(10, 10, 50, 50, 1);
    // screenRect is in desktop coordinates, so (xLeft + 5, yBottom + 5) lies 5 pixels inside w's
    // lower left corner.
    RECTL r = app.driver.screenRect(w);
    // w gets the focus so the key below goes to it.
    app.driver.run([&] { WinSetFocus(HWND_DESKTOP, w); });
    seen().clear();
    app.driver.click(r.xLeft + 5, r.yBottom + 5);
    app.driver.chr('a');
    // The click gives move, down and up; the key gives two WM_CHAR messages, one for the press and
    // one for the release.
    expectSequence({{w, WM_MOUSEMOVE}, {w, WM_BUTTON1DOWN}, {w, WM_BUTTON1UP}, {w, WM_CHAR}, {w, WM_CHAR}},
                   recorded({w}), {{w, "w"}});
}
