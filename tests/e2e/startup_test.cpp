// Start-up, painting and shutdown of the real program on the headless desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "e2e/program.h"

using e2e::Program;
using pm::testing::Driver;

namespace {

// Returns the names from the first occurrence of first to the end, or an empty vector if first
// never occurs.
std::vector<std::string> after(const std::vector<std::string>& names, const std::string& first) {
    auto it = std::find(names.begin(), names.end(), first);
    return std::vector<std::string>(it, names.end());
}

}  // namespace

TEST(Startup, MainFrameHasTitleControlsAndIsActive) {
    Program p;
    HWND frame = p.frame();
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(p.driver.activeWindow(), frame);
    EXPECT_EQ(p.driver.hostTitle(), "OS/2 PM Skyrael: KVL Telvane v1.1");  // task list entry
    for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_CLIENT})
        EXPECT_NE(p.driver.child(frame, id), 0u) << "frame control " << std::hex << id;
    EXPECT_EQ(p.driver.text(p.driver.child(frame, FID_TITLEBAR)), FRAME_TITLE);
    // The client fills the frame below the action bar.
    RECTL c = p.driver.screenRect(p.client()), m = p.driver.screenRect(p.menu());
    // The client's top edge meets the action bar's bottom edge exactly.
    EXPECT_EQ(c.yTop, m.yBottom);
    EXPECT_GT(c.xRight - c.xLeft, 300);
}

TEST(Startup, StartupCallsComeInOrder) {
    Driver d;
    d.traceOn();
    d.start(TelvaneMain);
    auto names = e2e::callNames(d.trace());
    std::vector<std::string> expected{"WinInitialize", "WinCreateMsgQueue", "WinRegisterClass",
                                      "WinCreateStdWindow"};
    // Each expected name is kept only at its first appearance, so repeated calls such as a second
    // WinRegisterClass do not affect the order checked.
    std::vector<std::string> firsts;
    for (const auto& n : names)
        if (std::find(expected.begin(), expected.end(), n) != expected.end() &&
            std::find(firsts.begin(), firsts.end(), n) == firsts.end())
            firsts.push_back(n);
    EXPECT_EQ(firsts, expected);
}

TEST(Startup, MenuBarIsSubclassedBeforeTheLoopWithThePreviousProcedureInItsUserWord) {
    Driver d;
    d.traceOn();
    d.start(TelvaneMain);
    auto trace = d.trace();
    auto it = std::find_if(trace.begin(), trace.end(), [](const pm::TraceEntry& e) {
        return e.kind == pm::TraceEntry::Kind::Call && e.name == "WinSubclassWindow";
    });
    // The entry before the subclass call is checked too, so the call must not be the first entry
    // in the trace.
    ASSERT_NE(it, trace.end());
    ASSERT_NE(it, trace.begin());
    ASSERT_LT(std::distance(it, trace.end()), static_cast<long>(trace.size()));
    HWND frame = d.findWindow(FRAME_TITLE);
    HWND menu = d.child(frame, FID_MENU);
    EXPECT_EQ((it - 1)->name, "WinWindowFromID");
    EXPECT_EQ((it - 1)->hwnd, frame);
    EXPECT_EQ(it->hwnd, menu);
    EXPECT_EQ((it + 1)->name, "WinWindowFromID");
    EXPECT_EQ((it + 2)->name, "WinSetWindowULong");
    EXPECT_EQ((it + 2)->hwnd, menu);
    EXPECT_EQ((it + 2)->args.rfind("0, ", 0), 0u);  // QWL_USER
    // No message reached any window before the subclass was in place.
    for (auto e = trace.begin(); e != it; ++e) EXPECT_NE(e->kind, pm::TraceEntry::Kind::Dispatched);
    ULONG stored = 0;
    d.run([&] { stored = WinQueryWindowULong(menu, QWL_USER); });
    // Nonzero shows that a previous procedure was stored in the user word.
    EXPECT_NE(stored, 0u);
}

TEST(Startup, ClientPaintsExactlyTheUpdateRectangleWithTheWindowColour) {
    Program p;
    HWND client = p.client();
    p.driver.traceOn();
    p.driver.run([client] {
        RECTL r{10, 20, 110, 70};
        WinInvalidateRect(client, &r, FALSE);
    });
    p.driver.waitIdle();
    std::vector<pm::TraceEntry> fills;
    for (const auto& e : p.driver.trace())
        if (e.kind == pm::TraceEntry::Kind::Call && e.name == "WinFillRect") fills.push_back(e);
    ASSERT_EQ(fills.size(), 1u);
    // Skips the first argument and compares the rest of the traced arguments, the update rectangle
    // and the colour, as text.
    EXPECT_EQ(fills[0].args.substr(fills[0].args.find(',') + 2), "10, 20, 110, 70, -20");
    RECTL c = p.driver.screenRect(client);
    // Rectangles exclude their right and top edges, so for 10, 20, 110, 70 the corner pixels
    // inside are (10, 20) and (109, 69), both white.
    EXPECT_EQ(p.driver.pixel(c.xLeft + 10, c.yBottom + 20), 0xFFFFFFu);
    EXPECT_EQ(p.driver.pixel(c.xLeft + 109, c.yBottom + 69), 0xFFFFFFu);
}

TEST(Startup, CloseFromTheSystemMenuEndsWithZeroAndShutsDownInOrder) {
    Program p;
    HWND frame = p.frame();
    HWND sys = p.driver.child(frame, FID_SYSMENU);
    RECTL r = p.driver.screenRect(sys);
    p.driver.traceOn();
    p.driver.click((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    // The click on the system menu icon must leave a shown pull-down holding SC_CLOSE.
    HWND pulldown = p.shownMenuWith(SC_CLOSE);
    ASSERT_NE(pulldown, 0u) << "the system menu did not open";
    POINTL close = p.itemCentre(pulldown, SC_CLOSE);
    p.driver.click(close.x, close.y);
    EXPECT_EQ(p.driver.join(), 0);
    auto shutdown = after(e2e::callNames(p.driver.trace()), "WinDestroyWindow");
    // Keeps only the shutdown calls, counting from the first WinDestroyWindow.
    shutdown.erase(std::remove_if(shutdown.begin(), shutdown.end(),
                                  [](const std::string& n) {
                                      return n != "WinDestroyWindow" && n != "WinDestroyMsgQueue" &&
                                             n != "WinTerminate" && n != "WinReleaseHook" &&
                                             n != "WinDestroyHelpInstance";
                                  }),
                   shutdown.end());
    // The frame's own children are destroyed inside the first call.
    std::vector<std::string> expected{"WinDestroyWindow", "WinDestroyMsgQueue", "WinTerminate"};
    // At least three calls are required before repeats are collapsed.
    ASSERT_GE(shutdown.size(), 3u);
    // This collapses runs of the same call, so several WinDestroyWindow calls in a row count once;
    // a WinReleaseHook or WinDestroyHelpInstance call after the first destroy would make the list
    // differ from expected.
    shutdown.erase(std::unique(shutdown.begin(), shutdown.end()), shutdown.end());
    EXPECT_EQ(shutdown, expected);
}

// Each way to close gets a fresh program, and each must end with exit code zero.
TEST(Startup, SystemMenuCloseByKeyboardAndHostCloseButtonBothEndTheProgram) {
    {
        Program p;
        p.driver.key(VK_SPACE, KC_ALT);  // opens the system menu
        ASSERT_NE(p.shownMenuWith(SC_CLOSE), 0u);
        p.driver.chr('c');
        EXPECT_EQ(p.driver.join(), 0);
    }
    {
        Program p;
        p.driver.closeRequest();
        EXPECT_EQ(p.driver.join(), 0);
    }
    {
        Program p;
        p.driver.key(VK_F4, KC_ALT);
        EXPECT_EQ(p.driver.join(), 0);
    }
}

TEST(Startup, ArgumentsChangeNothing) {
    Driver d;
    d.start(TelvaneMain, {"--help", "kvlpmdt", "-x"});
    EXPECT_NE(d.findWindow(FRAME_TITLE), 0u);
    d.closeRequest();
    EXPECT_EQ(d.join(), 0);
}

// The display fails before start, and stderr is captured across start and join so that the message
// and the nonzero exit code can both be checked.
TEST(Startup, NoDisplayIsReportedAndEndsWithAnError) {
    Driver d;
    d.failDisplay();
    testing::internal::CaptureStderr();
    d.start(TelvaneMain);
    int rc = d.join();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find("telvane: cannot create the main window"), std::string::npos) << err;
    EXPECT_NE(err.find("display"), std::string::npos) << err;
}

TEST(Startup, MinimiseMaximiseAndRestoreFromTheButtons) {
    Program p;
    HWND frame = p.frame();
    RECTL before = p.driver.screenRect(frame);
    RECTL mm = p.driver.screenRect(p.driver.child(frame, FID_MINMAX));
    // The height of the min/max control serves as the width of one button, so th / 2 in from
    // either edge hits the middle of the outer buttons.
    const LONG th = mm.yTop - mm.yBottom;
    // Right button: maximise.
    p.driver.click(mm.xRight - th / 2, (mm.yBottom + mm.yTop) / 2);
    RECTL max = p.driver.screenRect(frame);
    EXPECT_LE(max.xLeft, 0);
    // A maximised frame must cover at least the horizontal span from 0 to 1024.
    EXPECT_GE(max.xRight, 1024);
    // Now the same button restores.
    mm = p.driver.screenRect(p.driver.child(frame, FID_MINMAX));
    p.driver.click(mm.xRight - th / 2, (mm.yBottom + mm.yTop) / 2);
    RECTL back = p.driver.screenRect(frame);
    // After restoring, the left, top and right edges return; the bottom edge is not checked.
    EXPECT_EQ(back.xLeft, before.xLeft);
    EXPECT_EQ(back.yTop, before.yTop);
    EXPECT_EQ(back.xRight, before.xRight);
    // Left button: minimise hides the client.
    mm = p.driver.screenRect(p.driver.child(frame, FID_MINMAX));
    p.driver.click(mm.xLeft + th / 2, (mm.yBottom + mm.yTop) / 2);
    EXPECT_FALSE(p.driver.showing(p.client()));
}

TEST(Startup, SizingBorderResizesWithTheMouse) {
    Program p;
    HWND frame = p.frame();
    RECTL r = p.driver.screenRect(frame);
    // The press lands 2 pixels inside the right edge and the release 48 pixels outside it, a drag
    // of 50 pixels, so the right edge is expected to move by 50.
    p.driver.buttonDown(r.xRight - 2, (r.yBottom + r.yTop) / 2);
    p.driver.mouseMove(r.xRight + 48, (r.yBottom + r.yTop) / 2);
    p.driver.buttonUp(r.xRight + 48, (r.yBottom + r.yTop) / 2);
    RECTL after = p.driver.screenRect(frame);
    EXPECT_EQ(after.xRight, r.xRight + 50);
    EXPECT_EQ(after.xLeft, r.xLeft);
    // The client followed.
    EXPECT_EQ(p.driver.screenRect(p.client()).xRight, after.xRight - 4);
}

TEST(Startup, SizingTheFrameTellsEachFrameControlThroughItsOwnProcedure) {
    // Keyboard sizing moves the bottom edge down: the frame grows and moves,
    // its controls keep their places on the screen, which inside the frame
    // means a move, and the client grows.  The menu bar hears it through the
    // tooltips' subclass, which passes every message on.
    Program p;
    const HWND frame = p.frame();
    const std::vector<std::pair<HWND, const char*>> names = {
        {frame, "frame"},
        {p.driver.child(frame, FID_SYSMENU), "system menu"},
        {p.driver.child(frame, FID_TITLEBAR), "title bar"},
        {p.driver.child(frame, FID_MINMAX), "min/max"},
        {p.menu(), "menu bar"},
        {p.client(), "client"},
    };
    struct Step {
        const char* window;
        ULONG msg;
    };
    const Step expected[] = {
        {"frame", WM_WINDOWPOSCHANGED},       {"frame", WM_SIZE},
        {"system menu", WM_WINDOWPOSCHANGED}, {"system menu", WM_MOVE},
        {"min/max", WM_WINDOWPOSCHANGED},     {"min/max", WM_MOVE},
        {"title bar", WM_WINDOWPOSCHANGED},   {"title bar", WM_MOVE},
        {"menu bar", WM_WINDOWPOSCHANGED},    {"menu bar", WM_MOVE},
        {"client", WM_WINDOWPOSCHANGED},      {"client", WM_SIZE},
        {"frame", WM_MOVE},
    };
    // Alt+F8 starts keyboard sizing before tracing is on, so the trace holds only the messages
    // caused by Down; the Enter at the end finishes the sizing.
    p.driver.key(VK_F8, KC_ALT);
    p.driver.traceOn();
    p.driver.key(VK_DOWN);
    // Turns a window and message into a line of text such as "menu bar WM_MOVE", using "?" for a
    // window not in the list.
    auto line = [&](HWND hwnd, ULONG msg) {
        std::string who = "?";
        for (const auto& [h, n] : names)
            if (h == hwnd) who = n;
        return who + (msg == WM_WINDOWPOSCHANGED ? " WM_WINDOWPOSCHANGED" : msg == WM_SIZE ? " WM_SIZE" : " WM_MOVE");
    };
    std::vector<std::string> want, got;
    for (const Step& s : expected) {
        for (const auto& [h, n] : names)
            if (std::string(n) == s.window) want.push_back(line(h, s.msg));
    }
    // Only sent messages of the three kinds are compared, in the order they were sent.
    for (const auto& e : p.driver.trace())
        if (e.kind == pm::TraceEntry::Kind::Sent &&
            (e.msg == WM_WINDOWPOSCHANGED || e.msg == WM_SIZE || e.msg == WM_MOVE))
            got.push_back(line(e.hwnd, e.msg));
    // Builds a two-column table of expected and actual lines, padding the shorter list with "-",
    // which is printed only if the lists differ.
    std::ostringstream o;
    o << std::left << std::setw(36) << "expected" << "actual\n";
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i)
        o << std::setw(36) << (i < want.size() ? want[i] : "-") << (i < got.size() ? got[i] : "-") << "\n";
    EXPECT_EQ(want, got) << o.str();
    p.driver.key(VK_ENTER);
}
