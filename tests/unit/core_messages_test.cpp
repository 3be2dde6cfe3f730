// Message queue, sending, nested loops, timers, hooks and subclassing.
#include <gtest/gtest.h>

#include "core_harness.h"

using core_test::App;
using core_test::seen;
using core_test::seenOf;

// Posts go to the queue and wait for the loop, while WinSendMsg calls the procedure at once.
// Inside the lambda only the send is logged, and its 21 comes back doubled.
TEST(Messages, PostedMessagesArriveInOrderAndSendsAreDirect) {
    App app;
    HWND c = app.client;
    ULONG reply = 0;
    app.driver.run([&] {
        // Cleared on the program's thread so that the log holds just these three messages.
        core_test::seen().clear();
        WinPostMsg(c, WM_USER + 2, MPFROMLONG(1), 0);
        WinPostMsg(c, WM_USER + 3, MPFROMLONG(2), 0);
        reply = LONGFROMMR(WinSendMsg(c, WM_USER + 1, MPFROMLONG(21), 0));
        // The send ran before either posted message was dispatched.
        EXPECT_EQ(seen().size(), 1u);
    });
    EXPECT_EQ(reply, 42u);
    // A copy, taken after run returned and the two posts were dispatched in the order they were
    // posted.
    auto s = seen();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].msg, static_cast<ULONG>(WM_USER + 2));
    EXPECT_EQ(s[2].msg, static_cast<ULONG>(WM_USER + 3));
}

// The inner loop dispatches the two posts, then stops on the WM_QUIT queued behind them, which it
// leaves in q.
TEST(Messages, WinGetMsgReturnsFalseOnQuitAndNestedLoopsKeepDispatching) {
    App app;
    HWND c = app.client;
    bool sawQuitInNested = false;
    size_t dispatchedInside = 0;
    app.driver.run([&] {
        // A modal loop of our own: runs until a message says stop.
        WinPostMsg(c, WM_USER + 5, 0, 0);
        WinPostMsg(c, WM_USER + 6, 0, 0);
        WinPostQueueMsg(1, WM_QUIT, 0, 0);
        QMSG q;
        size_t before = seen().size();
        while (WinGetMsg(1, &q, 0, 0, 0)) WinDispatchMsg(1, &q);
        sawQuitInNested = q.msg == WM_QUIT;
        dispatchedInside = seen().size() - before;
        // The inner loop used up the first quit, so another is needed for harnessMain's loop to
        // end and for join to return 0.
        WinPostQueueMsg(1, WM_QUIT, 0, 0);  // hand the quit on to the outer loop
    });
    EXPECT_TRUE(sawQuitInNested);
    EXPECT_EQ(dispatchedInside, 2u);
    EXPECT_EQ(app.driver.join(), 0);
}

TEST(Messages, WmCloseReachingTheDefaultProcedureEndsTheLoop) {
    App app;
    HWND c = app.client;
    // The recording procedure hands WM_CLOSE to WinDefWindowProc, and the test expects that alone
    // to finish harnessMain.
    app.driver.run([&] { WinPostMsg(c, WM_CLOSE, 0, 0); });
    EXPECT_TRUE(app.driver.finished());
    EXPECT_EQ(app.driver.join(), 0);
}

// Timer 7 at 50 ms: nothing at 49, one tick at 50 carrying the id in mp1, and five ticks by 250.
TEST(Timers, TickAtTheirIntervalRestartOnTheSameIdAndStop) {
    App app;
    HWND c = app.client;
    auto ticks = [] { return seenOf(WM_TIMER).size(); };
    app.driver.run([&] { WinStartTimer(1, c, 7, 50); });
    app.driver.advance(49);
    EXPECT_EQ(ticks(), 0u);
    app.driver.advance(1);
    ASSERT_EQ(ticks(), 1u);
    EXPECT_EQ(seenOf(WM_TIMER)[0].mp1, 7u);
    app.driver.advance(200);
    EXPECT_EQ(ticks(), 5u);
    // Restarting puts the next tick a whole interval away.
    app.driver.advance(40);
    // Restarting at 290 moves the next tick from 300 to 340, so at 339 the count is still five and
    // at 340 it is six.
    app.driver.run([&] { WinStartTimer(1, c, 7, 50); });
    app.driver.advance(49);
    EXPECT_EQ(ticks(), 5u);
    app.driver.advance(1);
    EXPECT_EQ(ticks(), 6u);
    // A second id runs on its own; stopping one leaves the other.
    app.driver.run([&] { WinStartTimer(1, c, 8, 100); });
    app.driver.run([&] { EXPECT_TRUE(WinStopTimer(1, c, 7)); });
    // Timer 7 was stopped before its tick at 390, so these 100 ms give only timer 8's first tick:
    // seven ticks in all, the last with id 8.
    app.driver.advance(100);
    auto all = seenOf(WM_TIMER);
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all.back().mp1, 8u);
    app.driver.run([&] {
        // A stopped id is gone, so stopping it again fails.
        EXPECT_FALSE(WinStopTimer(1, c, 7));
        EXPECT_TRUE(WinStopTimer(1, c, 8));
    });
    app.driver.advance(1000);
    EXPECT_EQ(seenOf(WM_TIMER).size(), 7u);
}

namespace {
std::vector<std::string> g_hookCalls;
// Logs the mode and topic, and always declines the request.
BOOL EXPENTRY FirstHook(HAB, SHORT mode, USHORT topic, USHORT, PRECTL) {
    g_hookCalls.push_back("first " + std::to_string(mode) + " " + std::to_string(topic));
    return FALSE;
}
// Takes the request only when its fourth argument is 1.
BOOL EXPENTRY SecondHook(HAB, SHORT, USHORT topic, USHORT sub, PRECTL) {
    g_hookCalls.push_back("second " + std::to_string(topic));
    return sub == 1;
}
}  // namespace

// SecondHook, set last, runs first. It takes topic 42, so FirstHook never sees it; it declines 43,
// so FirstHook gets it and declines too; after its release only FirstHook sees 44.
TEST(Hooks, HelpHookChainRunsNewestFirstUntilOneTakesTheRequest) {
    App app;
    app.driver.run([&] {
        g_hookCalls.clear();
        EXPECT_FALSE(WinCallHelpHook(1, HLPM_WINDOW, 42, 1, nullptr));  // no hook yet
        EXPECT_TRUE(WinSetHook(1, 1, HK_HELP, reinterpret_cast<PFN>(FirstHook), 0));
        EXPECT_TRUE(WinSetHook(1, 1, HK_HELP, reinterpret_cast<PFN>(SecondHook), 0));
        EXPECT_TRUE(WinCallHelpHook(1, HLPM_WINDOW, 42, 1, nullptr));
        EXPECT_FALSE(WinCallHelpHook(1, HLPM_WINDOW, 43, 2, nullptr));
        // Release needs the very same arguments.
        EXPECT_FALSE(WinReleaseHook(1, 1, HK_INPUT, reinterpret_cast<PFN>(SecondHook), 0));
        EXPECT_TRUE(WinReleaseHook(1, 1, HK_HELP, reinterpret_cast<PFN>(SecondHook), 0));
        EXPECT_FALSE(WinCallHelpHook(1, HLPM_FRAME, 44, 1, nullptr));
    });
    std::vector<std::string> expected{"second 42", "second 43", "first -2 43", "first -1 44"};
    EXPECT_EQ(g_hookCalls, expected);
}

namespace {
PFNWP g_previous = nullptr;
int g_subclassCalls = 0;
// Finds the procedure to chain to in the window's QWL_USER word, so that word has to hold it
// before any message arrives.
MRESULT EXPENTRY CountingSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto prev = reinterpret_cast<PFNWP>(WinQueryWindowULong(hwnd, QWL_USER));
    if (msg == WM_USER + 1) ++g_subclassCalls;
    return prev(hwnd, msg, mp1, mp2);
}
}  // namespace

TEST(Subclass, ReturnsThePreviousProcedureWhichTheSubclassCallsFromItsUserWord) {
    App app;
    HWND c = app.client;
    ULONG reply = 0;
    app.driver.run([&] {
        g_subclassCalls = 0;
        g_previous = WinSubclassWindow(c, CountingSubclass);
        EXPECT_EQ(g_previous, core_test::RecordingWndProc);
        EXPECT_TRUE(WinSetWindowULong(c, QWL_USER, reinterpret_cast<ULONG>(g_previous)));
        reply = LONGFROMMR(WinSendMsg(c, WM_USER + 1, MPFROMLONG(5), 0));
    });
    // The 5 went through the subclass once and came back doubled by the recording procedure, which
    // logged it once.
    EXPECT_EQ(reply, 10u);
    EXPECT_EQ(g_subclassCalls, 1);
    EXPECT_EQ(seenOf(WM_USER + 1).size(), 1u);
}

namespace {
// One peek: a window filter, a message range (0..0 means any), the flags, and what the peek should
// return and cause.
struct PeekCase {
    const char* filter;  // "", "client" or "child"
    ULONG first, last;
    ULONG fl;
    const char* expected;  // "window message", or "none"
    bool erases;           // the client's background is erased on the way
};

// The client has a pending WM_PAINT, its child a posted WM_USER + 7.
const PeekCase kPeekCases[] = {
    {"", 0, 0, PM_NOREMOVE, "child WM_USER+7", false},
    {"", WM_TIMER, WM_TIMER, PM_NOREMOVE, "none", false},
    {"", WM_PAINT, WM_PAINT, PM_NOREMOVE, "client WM_PAINT", false},
    {"", WM_USER, WM_USER + 10, PM_NOREMOVE, "child WM_USER+7", false},
    {"child", 0, 0, PM_NOREMOVE, "child WM_USER+7", false},
    {"child", WM_PAINT, WM_PAINT, PM_NOREMOVE, "none", false},
    {"client", 0, 0, PM_NOREMOVE, "client WM_PAINT", false},
    {"client", WM_USER, WM_USER + 10, PM_NOREMOVE, "none", false},
    {"", 0, 0, PM_REMOVE, "child WM_USER+7", false},
    {"", WM_TIMER, WM_TIMER, PM_REMOVE, "none", false},
    {"", WM_PAINT, WM_PAINT, PM_REMOVE, "client WM_PAINT", true},
    {"", WM_USER, WM_USER + 10, PM_REMOVE, "child WM_USER+7", false},
    {"child", 0, 0, PM_REMOVE, "child WM_USER+7", false},
    {"child", WM_PAINT, WM_PAINT, PM_REMOVE, "none", false},
    {"client", 0, 0, PM_REMOVE, "client WM_PAINT", true},
    {"client", WM_USER, WM_USER + 10, PM_REMOVE, "none", false},
};
}  // namespace

// Each case rebuilds the same queue, a pending client WM_PAINT and a posted child WM_USER + 7.
// Without a filter the posted message comes first, and only removing a WM_PAINT erases the
// client's background.
TEST(Messages, PeekHonoursWindowFilterAndRangeForEveryKindAndOnlyRemovingHasEffects) {
    App app;
    HWND c = app.client;
    HWND b = app.makeChild(10, 10, 50, 50, 5);
    auto name = [&](HWND h) { return h == c ? "client" : h == b ? "child" : "other"; };
    auto describe = [&](BOOL got, const QMSG& q) {
        if (!got) return std::string("none");
        std::string m = q.msg == WM_PAINT ? "WM_PAINT" : "WM_USER+" + std::to_string(q.msg - WM_USER);
        return std::string(name(q.hwnd)) + " " + m;
    };
    for (const PeekCase& t : kPeekCases) {
        SCOPED_TRACE(std::string("filter '") + t.filter + "' range " + std::to_string(t.first) + ".." +
                     std::to_string(t.last) + (t.fl & PM_REMOVE ? " PM_REMOVE" : " PM_NOREMOVE"));
        // An empty filter becomes 0, meaning no window filter.
        const HWND filter = std::string(t.filter) == "client" ? c : std::string(t.filter) == "child" ? b : 0;
        std::string actual, again;
        bool erased = false;
        app.driver.run([&] {
            WinInvalidateRect(c, nullptr, FALSE);
            WinPostMsg(b, WM_USER + 7, 0, 0);
            // Cleared after the setup so that the log shows only what the peeks do.
            seen().clear();
            QMSG q{};
            actual = describe(WinPeekMsg(1, &q, filter, t.first, t.last, t.fl), q);
            // Read before the drain below, whose dispatches add to the log.
            erased = !seenOf(WM_ERASEBACKGROUND).empty();
            // A second peek without PM_REMOVE must give the same answer if the first left the
            // queue unchanged.
            if (!(t.fl & PM_REMOVE)) again = describe(WinPeekMsg(1, &q, filter, t.first, t.last, t.fl), q);
            while (WinPeekMsg(1, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(1, &q);  // back to a quiet queue
        });
        EXPECT_EQ(t.expected, actual);
        EXPECT_EQ(t.erases, erased);
        if (!(t.fl & PM_REMOVE)) {
            EXPECT_EQ(actual, again) << "a peek without PM_REMOVE changed the queue";
        }
    }
}
