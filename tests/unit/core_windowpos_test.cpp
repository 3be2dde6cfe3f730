// WM_WINDOWPOSCHANGED: what a window hears when WinSetWindowPos, the frame's
// minimise and maximise or the host's window manager change its position,
// size, z-order or visibility.  Expected sequences are tables; on a
// mismatch they are printed beside what really came.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core_harness.h"
#include "pm/driver.h"

using core_test::App;

namespace {

// One positional message as a window saw it.
struct Msg {
    // Compared with the defaulted ==, which takes all three fields, so fl must match too; for
    // messages other than WM_WINDOWPOSCHANGED it stays 0.
    HWND hwnd;
    ULONG msg;
    ULONG fl = 0;  // WM_WINDOWPOSCHANGED: the flags of the new state
    bool operator==(const Msg&) const = default;
};

// Both SWP structures of one WM_WINDOWPOSCHANGED, the new state and the old, together with mp2.
struct Change {
    SWP now, old;
    ULONG awp;
};

// g_log keeps every positional message of every window in arrival order; g_changes keeps only the
// WM_WINDOWPOSCHANGED messages.
std::vector<Msg> g_log;
std::vector<Change> g_changes;
// Filled by subclass(); the two subclass procedures look their window up with at(), which throws
// for a window not entered here.
std::map<HWND, PFNWP> g_previous;  // subclassed windows

// Only these five messages are recorded; all others are ignored by record().
bool positional(ULONG msg) {
    return msg == WM_WINDOWPOSCHANGED || msg == WM_SIZE || msg == WM_MOVE || msg == WM_SHOW ||
           msg == WM_MINMAXFRAME;
}

void record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!positional(msg)) return;
    Msg m{hwnd, msg};
    if (msg == WM_WINDOWPOSCHANGED) {
        // mp1 points to two SWP structures side by side: index 0 is the new state, index 1 the old
        // one, as the test that checks their fields shows.
        const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
        m.fl = swp[0].fl;
        // mp2 is kept as awp; the minimise and maximise test compares it with AWP_ flags.
        g_changes.push_back({swp[0], swp[1], LONGFROMMP(mp2)});
    }
    g_log.push_back(m);
}

MRESULT EXPENTRY PassingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    record(hwnd, msg, mp1, mp2);
    // Records and then leaves every message to WinDefWindowProc, so any WM_SIZE and WM_MOVE that
    // follow come from there.
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Handles WM_WINDOWPOSCHANGED itself and does not pass it on.
MRESULT EXPENTRY SwallowingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    record(hwnd, msg, mp1, mp2);
    // Returning here keeps WM_WINDOWPOSCHANGED from WinDefWindowProc, so the test expects no
    // WM_SIZE or WM_MOVE after it.
    if (msg == WM_WINDOWPOSCHANGED) return 0;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A subclass that records and hands everything to the procedure it replaced.
MRESULT EXPENTRY RecordingSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    record(hwnd, msg, mp1, mp2);
    // Records first and then calls the replaced procedure, so a window subclassed this way gets
    // each positional message logged before its own procedure runs.
    return g_previous.at(hwnd)(hwnd, msg, mp1, mp2);
}

// A subclass that only passes messages on, as the program's tooltips do.
MRESULT EXPENTRY ForwardingSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return g_previous.at(hwnd)(hwnd, msg, mp1, mp2);
}

// Stores the procedure WinSubclassWindow returns, the one being replaced, under the window's
// handle.
void subclass(HWND hwnd, PFNWP proc) { g_previous[hwnd] = WinSubclassWindow(hwnd, proc); }

// Joins the names of the set bits with "|" in table order, so SWP_MOVE | SWP_SIZE reads
// "SIZE|MOVE"; bits not in the table are left out and 0 gives an empty string.
std::string flagNames(ULONG fl) {
    static const std::pair<ULONG, const char*> names[] = {
        {SWP_SIZE, "SIZE"},         {SWP_MOVE, "MOVE"},         {SWP_ZORDER, "ZORDER"},
        {SWP_SHOW, "SHOW"},         {SWP_HIDE, "HIDE"},         {SWP_NOREDRAW, "NOREDRAW"},
        {SWP_ACTIVATE, "ACTIVATE"}, {SWP_MINIMIZE, "MINIMIZE"}, {SWP_MAXIMIZE, "MAXIMIZE"},
        {SWP_RESTORE, "RESTORE"},
    };
    std::string s;
    for (auto [bit, name] : names)
        if (fl & bit) s += (s.empty() ? "" : "|") + std::string(name);
    return s;
}

using Names = std::vector<std::pair<HWND, const char*>>;

// The window's name comes from the table, the last match if a handle is listed twice, "?" if none;
// flags are shown only for WM_WINDOWPOSCHANGED.
std::string describe(const Msg& m, const Names& names) {
    std::string who = "?";
    for (const auto& [h, n] : names)
        if (h == m.hwnd) who = n;
    switch (m.msg) {
        case WM_WINDOWPOSCHANGED: return who + " WM_WINDOWPOSCHANGED " + flagNames(m.fl);
        case WM_SIZE: return who + " WM_SIZE";
        case WM_MOVE: return who + " WM_MOVE";
        case WM_SHOW: return who + " WM_SHOW";
        case WM_MINMAXFRAME: return who + " WM_MINMAXFRAME";
        default: return who + " ?";
    }
}

// The expected sequence in the left column, the actual one in the right.
void expectMessages(const std::vector<Msg>& expected, const std::vector<Msg>& actual, const Names& names,
                    const std::string& what) {
    // An exact match prints nothing.
    if (expected == actual) return;
    std::ostringstream o;
    // Two columns, each 48 characters wide: the expected messages on the left, the actual ones on
    // the right.
    o << what << ":\n  " << std::left << std::setw(48) << "expected" << "actual\n";
    // Runs to the longer of the two; a missing row reads "-" and every row that differs starts
    // with "! ".
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string e = i < expected.size() ? describe(expected[i], names) : "-";
        const std::string a = i < actual.size() ? describe(actual[i], names) : "-";
        o << (e == a ? "  " : "! ") << std::setw(48) << e << a << "\n";
    }
    // A non-fatal failure, so a table of cases goes on to its next case.
    ADD_FAILURE() << o.str();
}

// The messages of these windows only.
std::vector<Msg> logOf(std::initializer_list<HWND> windows) {
    // Keeps g_log's order, so messages of several windows stay interleaved as they came.
    std::vector<Msg> out;
    for (const Msg& m : g_log)
        if (std::find(windows.begin(), windows.end(), m.hwnd) != windows.end()) out.push_back(m);
    return out;
}

// Both logs are cleared together, so g_changes always belongs to the same messages as g_log.
void clearLog() {
    g_log.clear();
    g_changes.clear();
}

// Short name for the expected tables.
constexpr ULONG W = WM_WINDOWPOSCHANGED;

}  // namespace

TEST(WindowPosChanged, EachChangeIsReportedOnceThenSizeAndMoveFollowFromDefWindowProc) {
    // One call of WinSetWindowPos on a window w that starts at (10, 10), 40 x 30, with a sibling
    // placed above or below it.
    struct Case {
        const char* what;
        bool visible;       // before the call
        bool topmost;       // above its sibling before the call
        LONG x, y, cx, cy;  // the call
        HWND behind;
        ULONG fl;
        std::vector<std::pair<ULONG, ULONG>> expected;  // (message, WM_WINDOWPOSCHANGED flags)
    };
    // Each window starts at (10, 10), 40 x 30.
    const Case cases[] = {
        {"move only", true, false, 15, 16, 0, 0, 0, SWP_MOVE, {{W, SWP_MOVE}, {WM_MOVE, 0}}},
        {"size only", true, false, 0, 0, 50, 60, 0, SWP_SIZE, {{W, SWP_SIZE}, {WM_SIZE, 0}}},
        {"move and size", true, false, 15, 16, 50, 60, 0, SWP_MOVE | SWP_SIZE,
         {{W, SWP_SIZE | SWP_MOVE}, {WM_SIZE, 0}, {WM_MOVE, 0}}},
        {"size asked, only the position differs", true, false, 15, 16, 40, 30, 0, SWP_MOVE | SWP_SIZE,
         {{W, SWP_MOVE}, {WM_MOVE, 0}}},
        {"shown, moved and sized", false, false, 15, 16, 50, 60, 0, SWP_MOVE | SWP_SIZE | SWP_SHOW,
         {{W, SWP_SIZE | SWP_MOVE | SWP_SHOW}, {WM_SIZE, 0}, {WM_MOVE, 0}, {WM_SHOW, 0}}},
        {"shown", false, false, 0, 0, 0, 0, 0, SWP_SHOW, {{W, SWP_SHOW}, {WM_SHOW, 0}}},
        {"hidden", true, false, 0, 0, 0, 0, 0, SWP_HIDE, {{W, SWP_HIDE}, {WM_SHOW, 0}}},
        {"z-order only", true, false, 0, 0, 0, 0, HWND_TOP, SWP_ZORDER, {{W, SWP_ZORDER}}},
        {"z-order with the redraw flag passed on", true, true, 0, 0, 0, 0, HWND_BOTTOM,
         SWP_ZORDER | SWP_NOREDRAW, {{W, SWP_ZORDER | SWP_NOREDRAW}}},
        {"nothing changes", true, true, 10, 10, 40, 30, HWND_TOP, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW, {}},
        {"hiding a hidden window", false, false, 0, 0, 0, 0, 0, SWP_HIDE, {}},
        {"no flags", true, false, 99, 99, 99, 99, HWND_TOP, 0, {}},
    };
    App app;
    for (const Case& c : cases) {
        HWND w = 0, sibling = 0;
        app.driver.run([&] {
            WinRegisterClass(1, "Passing", PassingProc, 0, 0);
            // w's visibility before the call comes from the case.
            w = WinCreateWindow(app.client, "Passing", "", c.visible ? WS_VISIBLE : 0, 10, 10, 40, 30, app.client,
                                HWND_TOP, 1, nullptr, nullptr);
            // With topmost the sibling goes to the bottom, so w lies above it; otherwise the
            // sibling is placed on top, above w.
            sibling = WinCreateWindow(app.client, "Passing", "", WS_VISIBLE, 0, 0, 5, 5, app.client,
                                      c.topmost ? HWND_BOTTOM : HWND_TOP, 2, nullptr, nullptr);
            // Cleared after both windows exist, so only the messages of the call below are
            // compared.
            clearLog();
            // Only what really changes is reported: in "size asked, only the position differs" the
            // size 40 x 30 equals the current one, so the flags are SWP_MOVE alone and no WM_SIZE
            // follows.
            WinSetWindowPos(w, c.behind, c.x, c.y, c.cx, c.cy, c.fl);
        });
        std::vector<Msg> expected;
        // Every expected message belongs to w; fl is 0 for the follow-up messages, as record()
        // leaves it.
        for (auto [msg, fl] : c.expected) expected.push_back({w, msg, fl});
        // The sibling whose place in the z-order changed hears nothing.
        expectMessages(expected, logOf({w, sibling}), {{w, "w"}, {sibling, "sibling"}}, c.what);
        // Both windows are destroyed, so each case starts with new ones.
        app.driver.run([&] {
            WinDestroyWindow(w);
            WinDestroyWindow(sibling);
        });
    }
}

TEST(WindowPosChanged, CarriesTheNewStateFirstAndTheOldOneSecond) {
    App app;
    HWND w = 0, sibling = 0;
    app.driver.run([&] {
        WinRegisterClass(1, "Passing", PassingProc, 0, 0);
        // w starts at (10, 20), 40 x 30.
        w = WinCreateWindow(app.client, "Passing", "", WS_VISIBLE, 10, 20, 40, 30, app.client, HWND_TOP, 1, nullptr,
                            nullptr);
        // The sibling is created afterwards at HWND_TOP, so before the call it lies just above w.
        sibling = WinCreateWindow(app.client, "Passing", "", WS_VISIBLE, 0, 0, 5, 5, app.client, HWND_TOP, 2,
                                  nullptr, nullptr);
        clearLog();
        WinSetWindowPos(w, HWND_TOP, 11, 22, 33, 44, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
    });
    // A fatal assertion, so the reference below is only taken when exactly one change was seen.
    ASSERT_EQ(g_changes.size(), 1u);
    const Change& c = g_changes[0];
    // Both SWP structures are expected to carry the same flags, the ones of the change.
    const ULONG fl = SWP_SIZE | SWP_MOVE | SWP_ZORDER;
    // Every field is widened to long so coordinates, flags and handles can share one table, and
    // the name tells which row failed.
    struct Row {
        const char* field;
        long expected, actual;
    };
    const Row rows[] = {
        {"new x", 11, c.now.x},     {"new y", 22, c.now.y},     {"new cx", 33, c.now.cx},
        {"new cy", 44, c.now.cy},   {"old x", 10, c.old.x},     {"old y", 20, c.old.y},
        {"old cx", 40, c.old.cx},   {"old cy", 30, c.old.cy},   {"new fl", long(fl), long(c.now.fl)},
        {"old fl", long(fl), long(c.old.fl)},
        {"new hwnd", long(w), long(c.now.hwnd)},                {"old hwnd", long(w), long(c.old.hwnd)},
        // hwndInsertBehind names the sibling just above: none now, the other window before.
        {"new behind", long(HWND_TOP), long(c.now.hwndInsertBehind)},
        {"old behind", long(sibling), long(c.old.hwndInsertBehind)},
        {"awp", 0, long(c.awp)},
    };
    // One expectation per row, so all wrong fields are reported, not just the first.
    for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.field;
}

TEST(WindowPosChanged, OnlyAProcedureThatPassesItOnGetsSizeAndMove) {
    struct Case {
        const char* what;
        // The window procedure of the class the case registers.
        PFNWP proc;
        PFNWP subclassWith;  // null: not subclassed
        std::vector<std::pair<ULONG, ULONG>> expected;
    };
    // Every case moves and sizes the window, so the flags are always SWP_SIZE | SWP_MOVE.
    const ULONG both = SWP_SIZE | SWP_MOVE;
    const Case cases[] = {
        {"passes it to WinDefWindowProc", PassingProc, nullptr, {{W, both}, {WM_SIZE, 0}, {WM_MOVE, 0}}},
        {"keeps it to itself", SwallowingProc, nullptr, {{W, both}}},
        {"subclassed, the subclass passes it on", PassingProc, ForwardingSubclass,
         {{W, both}, {WM_SIZE, 0}, {WM_MOVE, 0}}},
        {"subclassed, the procedure below keeps it", SwallowingProc, ForwardingSubclass, {{W, both}}},
    };
    App app;
    for (const Case& c : cases) {
        HWND w = 0;
        // Zero-initialised, then filled inside run before the window is destroyed.
        SWP after{};
        app.driver.run([&] {
            // The class "Case" is registered with this case's procedure right before the window of
            // the case is created.
            WinRegisterClass(1, "Case", c.proc, 0, 0);
            w = WinCreateWindow(app.client, "Case", "", WS_VISIBLE, 10, 10, 40, 30, app.client, HWND_TOP, 1,
                                nullptr, nullptr);
            // The subclass goes on top of the class procedure, so the message passes through the
            // subclass before reaching it.
            if (c.subclassWith) subclass(w, c.subclassWith);
            clearLog();
            WinSetWindowPos(w, 0, 20, 25, 60, 70, SWP_MOVE | SWP_SIZE);
            // Queried before WinDestroyWindow, while the handle is still valid.
            WinQueryWindowPos(w, &after);
            WinDestroyWindow(w);
        });
        std::vector<Msg> expected;
        for (auto [msg, fl] : c.expected) expected.push_back({w, msg, fl});
        // Only ForwardingSubclass is used here, and it records nothing, so every entry in the log
        // comes from the class procedure.
        expectMessages(expected, logOf({w}), {{w, "w"}}, c.what);
        // Whatever the procedure does, the window has moved.
        EXPECT_EQ(after.x, 20) << c.what;
        EXPECT_EQ(after.cy, 70) << c.what;
    }
}

// Steps run one after another on the same frame, each from the state the step before left:
// maximised, restored, minimised, restored, restored again.
TEST(WindowPosChanged, MinimiseMaximiseAndRestoreOfAFrame) {
    App app;
    HWND frame = app.frame, client = app.client;
    app.driver.run([&] {
        // Both frame and client are subclassed so their messages are recorded before their own
        // procedures handle them.
        subclass(frame, RecordingSubclass);
        subclass(client, RecordingSubclass);
    });
    // Every min, max or restore step reports both size and move for the frame itself.
    const ULONG geometry = SWP_SIZE | SWP_MOVE;
    struct Step {
        const char* what;
        ULONG fl;
        std::vector<Msg> expected;
        // Taken from the last WM_WINDOWPOSCHANGED of the frame in g_changes.
        ULONG awp;  // of the frame's WM_WINDOWPOSCHANGED
    };
    const Step steps[] = {
        // The frame lays out its controls on WM_SIZE: the client hears of
        // its own change inside the frame's.
        {"maximise",
         SWP_MAXIMIZE,
         {{frame, WM_MINMAXFRAME},
          {frame, W, geometry | SWP_MAXIMIZE},
          {frame, WM_SIZE},
          {client, W, SWP_SIZE},
          {client, WM_SIZE},
          {frame, WM_MOVE}},
         AWP_MAXIMIZED},
        {"restore",
         SWP_RESTORE | SWP_ACTIVATE,
         {{frame, WM_MINMAXFRAME},
          {frame, W, geometry | SWP_RESTORE | SWP_ACTIVATE},
          {frame, WM_SIZE},
          {client, W, SWP_SIZE},
          {client, WM_SIZE},
          {frame, WM_MOVE}},
         AWP_RESTORED | AWP_ACTIVATE},
        // Minimised, the client is hidden, not sized.
        {"minimise",
         SWP_MINIMIZE,
         {{frame, WM_MINMAXFRAME},
          {frame, W, geometry | SWP_MINIMIZE},
          {frame, WM_SIZE},
          {client, W, SWP_HIDE},
          {client, WM_SHOW},
          {frame, WM_MOVE}},
         AWP_MINIMIZED},
        {"restore from minimised",
         SWP_RESTORE,
         {{frame, WM_MINMAXFRAME},
          {frame, W, geometry | SWP_RESTORE},
          {frame, WM_SIZE},
          {client, W, SWP_SHOW},
          {client, WM_SHOW},
          {frame, WM_MOVE}},
         AWP_RESTORED},
        // Restoring a frame that is neither changes nothing and says nothing.
        {"restore again", SWP_RESTORE, {{frame, WM_MINMAXFRAME}}, 0},
    };
    // The final step expects only WM_MINMAXFRAME and an awp of 0, because the frame is already
    // restored.
    for (const Step& s : steps) {
        app.driver.run([&] {
            clearLog();
            // Position and size are 0: the flags alone ask for the change.
            WinSetWindowPos(frame, 0, 0, 0, 0, 0, s.fl);
        });
        // Waits until the frame's posted work has been handled, so anything it would add is in the
        // log before the comparison.
        app.driver.waitIdle();  // the frame's posted re-layout changes nothing more
        expectMessages(s.expected, logOf({frame, client}), {{frame, "frame"}, {client, "client"}}, s.what);
        // Stays 0 when the frame had no WM_WINDOWPOSCHANGED, as in "restore again".
        ULONG awp = 0;
        for (const Change& c : g_changes)
            if (c.now.hwnd == frame) awp = c.awp;
        EXPECT_EQ(awp, s.awp) << s.what;
    }
}

namespace {

// Set by hostMain on the application's thread.
HWND g_hostFrame = 0, g_hostClient = 0;

int hostMain(int, char**) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Passing", PassingProc, 0, 0);
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    // The frame is a host window of its own, at (100, 100), 400 x 300, after the call below.
    g_hostFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "Passing", "Host", 0, 0, 1, &g_hostClient);
    WinSetWindowPos(g_hostFrame, HWND_TOP, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    // The subclass goes on after the first placement, so the messages of that placement are never
    // recorded.
    subclass(g_hostFrame, RecordingSubclass);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyWindow(g_hostFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

}  // namespace

TEST(WindowPosChanged, TheWindowManagersMovesAndSizesArriveAsChanges) {
    pm::testing::Driver driver;
    driver.hostWindows();
    driver.start(hostMain);
    // Copied once after start; the steps below use these copies.
    const HWND frame = g_hostFrame, client = g_hostClient;
    struct Step {
        const char* what;
        RECTL rect;  // desktop coordinates, as the window manager reports it
        std::vector<Msg> expected;
    };
    // The frame starts at (100, 100), 400 x 300; its client keeps its place inside.
    const Step steps[] = {
        {"moved", {150, 80, 550, 380}, {{frame, W, SWP_MOVE}, {frame, WM_MOVE}}},
        {"the top edge dragged up", {150, 80, 550, 420},
         {{frame, W, SWP_SIZE}, {frame, WM_SIZE}, {client, W, SWP_SIZE}, {client, WM_SIZE}}},
        {"the left edge dragged left", {120, 80, 550, 420},
         {{frame, W, SWP_SIZE | SWP_MOVE},
          {frame, WM_SIZE},
          {client, W, SWP_SIZE},
          {client, WM_SIZE},
          {frame, WM_MOVE}}},
        {"reported again where it is", {120, 80, 550, 420}, {}},
    };
    // Each step is traced against the state left by the one before: a move keeping 400 x 300
    // reports only SWP_MOVE; raising yTop from 380 to 420 keeps the origin (150, 80), so SIZE
    // only; lowering xLeft from 150 to 120 changes both; repeating the same rectangle reports
    // nothing.
    for (const Step& s : steps) {
        // The log is written on the application's thread, so it is also cleared there.
        driver.run([] { clearLog(); });
        driver.hostMove(frame, s.rect);
        const RECTL r = driver.screenRect(frame);
        // The frame must end exactly where the window manager put it.
        EXPECT_TRUE(r.xLeft == s.rect.xLeft && r.yBottom == s.rect.yBottom && r.xRight == s.rect.xRight &&
                    r.yTop == s.rect.yTop)
            << s.what << ": " << r.xLeft << "," << r.yBottom << "," << r.xRight << "," << r.yTop;
        driver.run([&] {
            // The comparison runs inside run, so g_log is read on the thread that writes it.
            expectMessages(s.expected, logOf({frame, client}), {{frame, "frame"}, {client, "client"}}, s.what);
        });
    }
    // Ends the host program's message loop; join then waits for it to return.
    driver.closeRequest();
    driver.join();
}
