// Online help of the real program: the hookup and shutdown order, the help
// hook, F1 everywhere, and the help window's links, history, keys help and
// search, all on the headless desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "app/help.h"
#include "e2e/episodes_fixture.h"
#include "e2e/program.h"
#include "ids.h"

using e2e::Program;
using pm::testing::Driver;
namespace fs = std::filesystem;

namespace {

// Child ids of the help client's list and entry field. The tests also reach its scroll bar as
// child 3 and its label as child 4.
constexpr USHORT kHelpList = 1, kHelpEntry = 2;

// The calls that make up the help hookup and the shutdown, in order; only
// the main frame's own destruction counts among the window destructions.
std::vector<std::string> helpCalls(Driver& d, HWND frame, HWND menu) {
    // Keeps only the listed names, in trace order, plus WinDestroyWindow of the main frame.
    // WinSubclassWindow counts only for the menu handle passed in, so windows subclassed later add
    // nothing to the expected lists.
    std::vector<std::string> out;
    static const std::set<std::string> names{"WinCreateStdWindow", "WinCreateHelpInstance", "WinDestroyHelpInstance",
                                              "WinAssociateHelpInstance", "WinSetHook", "WinReleaseHook",
                                              "WinSubclassWindow", "WinDestroyMsgQueue", "WinTerminate"};
    for (const auto& e : d.trace()) {
        if (e.kind != pm::TraceEntry::Kind::Call) continue;
        if (e.name == "WinSubclassWindow" && e.hwnd != menu) continue;  // dialogs subclass too
        if (names.count(e.name) || (e.name == "WinDestroyWindow" && e.hwnd == frame)) out.push_back(e.name);
    }
    return out;
}

// Returns the arguments of the first call of that name, or "" when the trace has none.
std::string argsOf(Driver& d, const std::string& name) {
    for (const auto& e : d.trace())
        if (e.kind == pm::TraceEntry::Kind::Call && e.name == name) return e.args;
    return "";
}

// The help window is found by its title, so this returns 0 once help is closed.
HWND helpFrame(const Driver& d) { return d.findWindow(HELP_WINDOW_TITLE); }

// The panel the help window shows, 0 when it is closed.
ULONG shownPanel(Driver& d) {
    HWND frame = helpFrame(d);
    if (!frame) return 0;
    HWND client = d.child(frame, FID_CLIENT);
    ULONG res = 0;
    // The help client keeps the number of the panel on show in its QWL_USER window word. It is
    // read inside run, on the program's side.
    d.run([&] { res = WinQueryWindowULong(client, QWL_USER); });
    return res;
}

void closeHelp(Driver& d) {
    // Sends F3 only when a help frame exists, so a test may call this whether or not help is still
    // open.
    if (helpFrame(d)) d.key(VK_F3);
}

// A folder that holds a damaged help library, for the current directory.
fs::path damagedLibraryFolder() {
    // The folder has a fixed name and the file is rewritten on each call. The test that uses it
    // expects the help instance to be created and destroyed again, never associated.
    fs::path dir = fs::temp_directory_path() / "telvane-help-damaged";
    fs::create_directories(dir);
    std::ofstream(dir / HELP_LIBRARY, std::ios::binary) << "THLP this is no library";
    return dir;
}

// A folder whose help library holds one panel, the one F1 shows, far
// taller than 32767 pixels: `lines` plain paragraphs, then one in the red
// of highlight 8.  Written byte by byte in the library format.
fs::path tallLibraryFolder(uint16_t lines) {
    std::vector<uint8_t> body;
    // put16 appends a 16-bit value, low byte first. put32 overwrites four bytes, low byte first,
    // at an offset that must already exist in the vector.
    const auto put16 = [](std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto put32 = [](std::vector<uint8_t>& out, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Each call appends two records, a paragraph and then a text carrying the highlight, a zero
    // 16-bit field, the length and the bytes. So every line costs two records.
    const auto text = [&](const std::string& t, uint8_t highlight) {
        body.push_back(1);  // paragraph
        body.push_back(0);
        body.push_back(3);  // text
        body.push_back(highlight);
        put16(body, 0);
        put16(body, static_cast<uint16_t>(t.size()));
        body.insert(body.end(), t.begin(), t.end());
    };
    put16(body, 4);
    body.insert(body.end(), {'T', 'a', 'l', 'l'});
    // The record count: two per text() call, with lines + 1 calls. So 5000 filler lines give
    // 10002.
    put16(body, static_cast<uint16_t>(2 * (lines + 1)));
    for (uint16_t i = 0; i < lines; ++i) text("Filler", 0);
    text("The end", 8);
    std::vector<uint8_t> lib{'T', 'H', 'L', 'P', 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'T'};
    put16(lib, PANEL_EXTENDED_HELP);
    lib.insert(lib.end(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The header is 33 bytes when this runs (21 listed, 2 from put16, 10 inserted), so the body's
    // start offset written at 25 is 33. The body's length goes at 29. Both overwrite zeros of the
    // block inserted just above.
    put32(lib, 25, static_cast<uint32_t>(lib.size()));
    put32(lib, 29, static_cast<uint32_t>(body.size()));
    lib.insert(lib.end(), body.begin(), body.end());
    // The total size is written only after the body is appended, and the checksum comes last. The
    // checksum covers every byte from offset 20 on, including the values at 25 and 29. Offsets 12
    // and 16 lie before it and are not summed.
    put32(lib, 12, static_cast<uint32_t>(lib.size()));
    uint32_t sum = 2166136261u;
    for (size_t i = 20; i < lib.size(); ++i) sum = (sum ^ lib[i]) * 16777619u;
    put32(lib, 16, sum);
    // The process id in the folder name keeps concurrent test processes from writing into the same
    // folder.
    fs::path dir = fs::temp_directory_path() / ("telvane-help-tall-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / HELP_LIBRARY, std::ios::binary)
        .write(reinterpret_cast<const char*>(lib.data()), static_cast<std::streamsize>(lib.size()));
    return dir;
}

}  // namespace

// Highlight 8 is used only in the last paragraph, so any 0xB00000 pixel in the client means the
// panel's end is in view.
TEST(Help, APanelTallerThanTheScrollBarCountsScrollsToItsEnd) {
    const fs::path dir = tallLibraryFolder(5000);
    {
        // The inner scope ends the program and restores the current directory before the folder is
        // removed.
        eptest::InDirectory in(dir);
        Program p;
        p.driver.key(VK_F1);
        HWND frame = helpFrame(p.driver);
        ASSERT_NE(frame, 0u);
        const RECTL r = p.driver.screenRect(p.driver.child(frame, FID_CLIENT));
        const auto redShown = [&] {
            const std::vector<uint32_t> px = p.driver.pixels(r);
            return std::count(px.begin(), px.end(), 0xB00000u) > 0;
        };
        EXPECT_FALSE(redShown());
        p.driver.key(VK_END);
        EXPECT_TRUE(redShown()) << "End did not bring the panel's last line into view";
        p.driver.key(VK_HOME);
        EXPECT_FALSE(redShown());
        closeHelp(p.driver);
    }
    fs::remove_all(dir);
}

TEST(Help, HookupAndShutdownComeInOrderWithAWorkingLibrary) {
    // A bare Driver running TelvaneMain, so tracing is on from the very first call and the
    // shutdown after closeRequest is recorded too. join returns the program's exit code.
    Driver d;
    d.traceOn();
    d.start(TelvaneMain);
    HWND frame = d.findWindow(FRAME_TITLE);
    ASSERT_NE(frame, 0u);
    HWND menu = d.child(frame, FID_MENU);
    d.closeRequest();
    EXPECT_EQ(d.join(), 0);
    // With a working library, the hook is set after the association and released before the help
    // instance is destroyed, and the instance goes before the frame.
    EXPECT_EQ(helpCalls(d, frame, menu),
              (std::vector<std::string>{"WinCreateStdWindow", "WinCreateHelpInstance", "WinAssociateHelpInstance",
                                        "WinSetHook", "WinSubclassWindow", "WinReleaseHook", "WinDestroyHelpInstance",
                                        "WinDestroyWindow", "WinDestroyMsgQueue", "WinTerminate"}));
    // The hook is set on the program's queue as HK_HELP with module 0, and released with the same arguments.
    const std::string set = argsOf(d, "WinSetHook");
    EXPECT_EQ(set.rfind("0x1, 0x1, 5, ", 0), 0u) << set;
    EXPECT_EQ(set.substr(set.size() - 5), ", 0x0") << set;
    EXPECT_EQ(argsOf(d, "WinReleaseHook"), set);
}

TEST(Help, ADamagedLibraryLeavesTheProgramWithoutHelpAndEverythingElseWorking) {
    // The current directory holds the damaged file, so the program opens it under HELP_LIBRARY's
    // name.
    eptest::InDirectory in(damagedLibraryFolder());
    Driver d;
    d.traceOn();
    d.start(TelvaneMain);
    HWND frame = d.findWindow(FRAME_TITLE);
    ASSERT_NE(frame, 0u);
    HWND menu = d.child(frame, FID_MENU);
    d.key(VK_F1);
    EXPECT_EQ(helpFrame(d), 0u);
    d.key(VK_F2);  // the help notice still opens ...
    ASSERT_NE(d.findWindow("Totally Useless Help"), 0u);
    d.key(VK_F1);  // ... and F1 in it still shows nothing
    EXPECT_EQ(helpFrame(d), 0u);
    d.key(VK_ENTER);
    d.closeRequest();
    EXPECT_EQ(d.join(), 0);
    // The instance is still created and later destroyed, but never associated, so no hook is set
    // or released. The menu is still subclassed.
    EXPECT_EQ(helpCalls(d, frame, menu),
              (std::vector<std::string>{"WinCreateStdWindow", "WinCreateHelpInstance", "WinDestroyHelpInstance",
                                        "WinSubclassWindow", "WinDestroyWindow", "WinDestroyMsgQueue",
                                        "WinTerminate"}));
}

TEST(Help, WithoutAnInstanceNothingIsAssociatedHookedReleasedOrDestroyed) {
    Driver d;
    // With help creation failing, the expected list lacks WinDestroyHelpInstance as well.
    d.failHelpInstances();
    d.traceOn();
    d.start(TelvaneMain);
    HWND frame = d.findWindow(FRAME_TITLE);
    ASSERT_NE(frame, 0u);
    HWND menu = d.child(frame, FID_MENU);
    d.key(VK_F1);
    EXPECT_EQ(helpFrame(d), 0u);
    d.closeRequest();
    EXPECT_EQ(d.join(), 0);
    EXPECT_EQ(helpCalls(d, frame, menu),
              (std::vector<std::string>{"WinCreateStdWindow", "WinCreateHelpInstance", "WinSubclassWindow",
                                        "WinDestroyWindow", "WinDestroyMsgQueue", "WinTerminate"}));
}

TEST(Help, HelpHookTakesOnlyWindowModeWithSubtopicOne) {
    Program p;
    struct Case {
        SHORT mode;
        USHORT topic, subtopic;
        BOOL taken;
        const char* sent;  // HM_DISPLAY_HELP arguments, or null
    };
    const std::vector<Case> cases{
        {HLPM_WINDOW, 42, 1, TRUE, "0x222, 0x2a, 0x0"},
        {HLPM_WINDOW, 0x8005, 1, TRUE, "0x222, 0x8005, 0x0"},  // 32773, not sign-extended
        {HLPM_WINDOW, 42, 2, FALSE, nullptr},
        {HLPM_WINDOW, 42, 0, FALSE, nullptr},
        {HLPM_FRAME, 42, 1, FALSE, nullptr},
        {HLPM_MENU, 42, 1, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        // The trace is cleared for each case, so the sends collected below belong to this hook
        // call alone.
        p.driver.traceOn();
        p.driver.clearTrace();
        // 2 is neither TRUE nor FALSE, so a result that was never stored cannot match any
        // expectation.
        BOOL taken = 2;
        p.driver.run([&] { taken = HelpHook(anchorBlock, c.mode, c.topic, c.subtopic, nullptr); });
        // Only sends whose first argument is 0x222 are kept: the message the Case's sent field
        // describes.
        std::vector<std::string> sent;
        for (const auto& e : p.driver.trace())
            if (e.kind == pm::TraceEntry::Kind::Call && e.name == "WinSendMsg" && e.args.rfind("0x222,", 0) == 0)
                sent.push_back(e.args);
        EXPECT_EQ(taken, c.taken) << c.mode << "/" << c.topic << "/" << c.subtopic;
        EXPECT_EQ(sent, c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{})
            << c.mode << "/" << c.topic << "/" << c.subtopic;
    }
    // The panel a taken request names is shown.
    p.driver.run([&] { HelpHook(anchorBlock, HLPM_WINDOW, PANEL_KEYS_HELP, 1, nullptr); });
    // The named panel shows only after the program has handled what the hook sent, so the test
    // waits for it to go idle.
    p.driver.waitIdle();
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_KEYS_HELP});
    closeHelp(p.driver);
    // An active window without a help instance: nothing is shown, the request is still taken.
    HWND other = 0;
    BOOL taken = FALSE;
    // A second frame with no help instance is made active on the program's thread, and the hook
    // then runs with it active.
    p.driver.run([&] {
        ULONG fl = FCF_TITLEBAR;
        HWND client = 0;
        other = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, nullptr, "Stranger", 0, 0, 0, &client);
        WinSetActiveWindow(HWND_DESKTOP, other);
        taken = HelpHook(anchorBlock, HLPM_WINDOW, PANEL_KEYS_HELP, 1, nullptr);
    });
    EXPECT_TRUE(taken);
    EXPECT_EQ(helpFrame(p.driver), 0u);
}

TEST(Help, F1OpensTheRightPanelWhereverItIsPressed) {
    Program p;
    // The main window: its extended help.
    p.driver.key(VK_F1);
    EXPECT_EQ(p.driver.text(p.driver.child(helpFrame(p.driver), FID_TITLEBAR)), HELP_WINDOW_TITLE);
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
    p.driver.snapshot("/tmp/telvane_help_window.png");
    closeHelp(p.driver);
    EXPECT_EQ(p.driver.activeWindow(), p.frame());  // closing help leaves the program where it was

    // Exit highlighted in its pull-down: panel 30.
    p.driver.key(VK_F10);
    p.driver.key(VK_DOWN);
    p.driver.key(VK_END);
    p.driver.key(VK_F1);
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_QUIT});
    closeHelp(p.driver);

    // Any other item: the extended help.
    p.driver.key(VK_F10);
    p.driver.key(VK_DOWN);
    p.driver.key(VK_F1);
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
    closeHelp(p.driver);

    // A notice: panel 75, through the hook.
    p.driver.key(VK_F2);
    ASSERT_NE(p.driver.findWindow("Totally Useless Help"), 0u);
    p.driver.key(VK_F1);
    EXPECT_EQ(shownPanel(p.driver), ULONG{ID_NOTICE_BOX});
    closeHelp(p.driver);
    p.driver.key(VK_ENTER);

    // The About and Other Programs dialogs: the frame's extended help, through the owner chain.
    for (USHORT vk : {VK_F5, VK_F7}) {
        p.driver.key(vk);
        // The dialog F5 or F7 opened must be the active window and not the frame, or the checks
        // below would test the frame.
        HWND dialog = p.driver.activeWindow();
        ASSERT_NE(dialog, p.frame());
        // A hook call with another subtopic changes nothing.
        BOOL taken = TRUE;
        // Subtopic 2 is refused, so no help frame opens.
        p.driver.run([&] { taken = HelpHook(anchorBlock, HLPM_WINDOW, 51, 2, nullptr); });
        EXPECT_FALSE(taken);
        EXPECT_EQ(helpFrame(p.driver), 0u);
        p.driver.key(VK_F1);
        EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP}) << vk;
        closeHelp(p.driver);
        // Closing help gives activation back to the dialog, and Enter then closes it.
        EXPECT_EQ(p.driver.activeWindow(), dialog);
        p.driver.key(VK_ENTER);
    }
}

TEST(Help, F1InTheEpisodeDialogAndInTheErrorBox) {
    {
        // The source directory holds the real kvlpmdt/ files. Ctrl+R from the start state opens
        // episode 101's dialog, as the navigation table's first case shows.
        eptest::InDirectory in(eptest::sourceDir());
        Program p;
        p.driver.chr('r', KC_CTRL);  // the next episode opens its dialog
        ASSERT_NE(p.driver.activeWindow(), p.frame());
        p.driver.key(VK_F1);
        EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
    }
    {
        eptest::DataDir empty;  // an empty kvlpmdt/ of one's own: the file is missing
        eptest::InDirectory in(empty.root());
        Program p;
        p.driver.chr('r', KC_CTRL);
        ASSERT_NE(p.driver.findWindow("Error!"), 0u);
        p.driver.key(VK_F1);
        // F1 in the error box shows the ID_NOTICE_BOX panel, like F1 in the F2 notice.
        EXPECT_EQ(shownPanel(p.driver), ULONG{ID_NOTICE_BOX});
    }
}

TEST(Help, LinksPreviousKeysHelpAndCopyInTheHelpWindow) {
    Program p;
    p.driver.key(VK_F1);
    ASSERT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
    p.driver.key(VK_TAB);    // the first link: the episode information dialog
    p.driver.key(VK_ENTER);
    EXPECT_EQ(shownPanel(p.driver), 401u);
    p.driver.key(VK_TAB);
    p.driver.key(VK_TAB);    // the second link: the Error! box
    p.driver.key(VK_ENTER);
    EXPECT_EQ(shownPanel(p.driver), 76u);
    // Esc walks back through the panels shown, one per press: from 76 to 401, then to the extended
    // help, where it stops.
    p.driver.key(VK_ESC);
    EXPECT_EQ(shownPanel(p.driver), 401u);
    p.driver.key(VK_ESC);
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
    p.driver.key(VK_ESC);    // nothing further back: stays
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});

    p.driver.key(VK_F9);     // keys help asks the client window
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_KEYS_HELP});
    p.driver.snapshot("/tmp/telvane_help_keys.png");
    // A page longer than the window scrolls with the keys and the scroll bar follows.
    HWND client = p.driver.child(helpFrame(p.driver), FID_CLIENT);
    // Child 3 of the help client is its scroll bar, whose position is read with SBM_QUERYPOS.
    HWND scroll = p.driver.child(client, 3);
    auto position = [&] {
        SHORT pos = -1;
        p.driver.run([&] { pos = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(scroll, SBM_QUERYPOS, 0, 0))); });
        return pos;
    };
    HWND frame = helpFrame(p.driver);
    // Shrinking the frame to 500 by 300 makes the keys help longer than the window, so there is
    // something to scroll.
    p.driver.run([&] { WinSetWindowPos(frame, 0, 0, 0, 500, 300, SWP_SIZE); });
    p.driver.key(VK_DOWN);
    const SHORT oneLine = position();
    EXPECT_GT(oneLine, 0);
    p.driver.key(VK_PAGEDOWN);
    EXPECT_GT(position(), oneLine);
    p.driver.key(VK_END);
    const SHORT end = position();
    // At the end, PageDown leaves the position where End put it.
    p.driver.key(VK_PAGEDOWN);
    EXPECT_EQ(position(), end);
    p.driver.key(VK_HOME);
    EXPECT_EQ(position(), 0);
    p.driver.key(VK_TAB);
    p.driver.key(VK_TAB);
    p.driver.snapshot("/tmp/telvane_help_small.png");

    // Ctrl+C copies the shown page to the clipboard as text, heading first. The keys help page
    // starts with "Keys help" and a newline, and names F9.
    p.driver.chr('c', KC_CTRL);
    std::string copied;
    p.driver.run([&] {
        WinOpenClipbrd(anchorBlock);
        // The CF_TEXT handle is read as a pointer to a zero-terminated string, and only when it is
        // nonzero.
        if (ULONG text = WinQueryClipbrdData(anchorBlock, CF_TEXT)) copied = reinterpret_cast<const char*>(text);
        WinCloseClipbrd(anchorBlock);
    });
    EXPECT_EQ(copied.rfind("Keys help\n", 0), 0u) << copied;
    EXPECT_NE(copied.find("F9"), std::string::npos);

    p.driver.key(VK_F1);  // help in the help window: Using help
    EXPECT_EQ(shownPanel(p.driver), 700u);
    p.driver.key(VK_F10);  // ... also from its own menus
    p.driver.key(VK_DOWN);
    p.driver.key(VK_F1);
    EXPECT_EQ(shownPanel(p.driver), 700u);
}

TEST(Help, LinksFollowTheMouse) {
    Program p;
    p.driver.key(VK_F1);
    HWND client = p.driver.child(helpFrame(p.driver), FID_CLIENT);
    // The client is scanned from the top down in 2-pixel steps, leaving out its rightmost 20
    // pixels. The first pixel in the link colour is clicked and the test returns there, so
    // reaching FAIL means no such pixel was found.
    RECTL r = p.driver.screenRect(client);
    // Find a link's colour on screen and click it.
    for (LONG y = r.yTop - 1; y > r.yBottom; y -= 2)
        for (LONG x = r.xLeft; x < r.xRight - 20; x += 2)
            if (p.driver.pixel(x, y) == 0x008080u) {
                p.driver.click(x, y);
                EXPECT_NE(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
                p.driver.key(VK_ESC);
                EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
                return;
            }
    FAIL() << "no link drawn";
}

TEST(Help, SearchListsExactlyThePanelsThatHoldTheWordAndMarksIt) {
    Program p;
    p.driver.key(VK_F1);
    p.driver.chr('s', KC_CTRL);
    // The word is typed key by key into the search entry that Ctrl+S opened.
    for (char c : std::string("farewell")) p.driver.chr(c);
    p.driver.key(VK_ENTER);
    HWND client = p.driver.child(helpFrame(p.driver), FID_CLIENT);
    HWND list = p.driver.child(client, kHelpList);
    ASSERT_TRUE(p.driver.showing(list));
    EXPECT_EQ(p.driver.text(p.driver.child(client, kHelpEntry)), "farewell");
    std::vector<std::string> found;
    p.driver.run([&] {
        const auto n = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
        for (USHORT i = 0; i < n; ++i) {
            char text[80] = {};
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            found.push_back(text);
        }
    });
    // Exactly these two panel titles, in this order. Enter then opens the first, Exit's panel.
    EXPECT_EQ(found, (std::vector<std::string>{"Exit", "Notices"}));
    p.driver.snapshot("/tmp/telvane_help_search.png");
    p.driver.key(VK_ENTER);  // opens the first
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_QUIT});
    // The word is marked in the panel.
    RECTL r = p.driver.screenRect(client);
    int marked = 0;
    // Every third pixel in each direction is sampled. More than four yellow samples count as the
    // word being marked.
    for (LONG y = r.yBottom; y < r.yTop; y += 3)
        for (LONG x = r.xLeft; x < r.xRight; x += 3) marked += p.driver.pixel(x, y) == 0xFFFF00u;
    EXPECT_GT(marked, 4);
    p.driver.snapshot("/tmp/telvane_help_search_hit.png");
    p.driver.key(VK_ESC);  // back to the panel before the search
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
}

TEST(Help, ContentsListsEveryPanelByLevelAndIndexIsAlphabetical) {
    Program p;
    p.driver.key(VK_F1);
    p.driver.chr('t', KC_CTRL);
    HWND client = p.driver.child(helpFrame(p.driver), FID_CLIENT);
    HWND list = p.driver.child(client, kHelpList);
    auto items = [&] {
        std::vector<std::string> out;
        p.driver.run([&] {
            const auto n = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
            for (USHORT i = 0; i < n; ++i) {
                char text[120] = {};
                WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
                out.push_back(text);
            }
        });
        return out;
    };
    // At first only the top level shows, each folded subtree marked "+".
    auto contents = items();
    // Seven top-level rows, each a mark, a tab and the title. Each deeper level adds a leading
    // tab, as the unfolded rows below show.
    ASSERT_EQ(contents.size(), 7u);
    EXPECT_EQ(contents[0].rfind("+\tTelvane", 0), 0u);
    EXPECT_EQ(contents[2], "\tKeys help");
    p.driver.key(VK_RIGHT);  // opens the selected entry
    contents = items();
    EXPECT_EQ(contents[0].rfind("-\tTelvane", 0), 0u);
    EXPECT_EQ(contents[1], "\t+\tThe action bar");
    // Down selects "The action bar" and '+' unfolds it, so its first child, three tabs deep,
    // becomes row 2.
    p.driver.key(VK_DOWN);
    p.driver.chr('+');
    EXPECT_EQ(items()[2], "\t\t\tThe Exit pull-down");
    p.driver.snapshot("/tmp/telvane_help_contents.png");
    // Enter opens the selected row's page.
    p.driver.key(VK_ENTER);
    EXPECT_EQ(shownPanel(p.driver), 201u);
    p.driver.key(VK_DOWN);  // the panel has the keys again
    p.driver.chr('t', KC_CTRL);
    p.driver.key(VK_LEFT);  // folds the entry of the page on show
    EXPECT_EQ(items()[1], "\t+\tThe action bar");
    p.driver.key(VK_ESC);   // back to the page
    EXPECT_EQ(shownPanel(p.driver), 201u);
    p.driver.chr('i', KC_CTRL);
    auto index = items();
    ASSERT_GT(index.size(), 30u);
    // The comparison ignores case. tolower gets the byte as unsigned char because a negative char
    // is not a valid argument to it.
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Each of the more than 30 entries must be no greater than the next.
    for (size_t i = 1; i < index.size(); ++i) EXPECT_LE(lower(index[i - 1]), lower(index[i]));
}

TEST(Help, CreateHelpInstanceReportsWhatIsWrongAndStillReturnsTheInstance) {
    Program p;
    struct Case {
        const char* what;
        ULONG cb;
        ULONG table;
        const char* library;
        bool instance;
        ULONG rc;
    };
    // Only the 40-byte record, shorter than the 44 of the other cases, gives no instance. Each
    // other failure still returns one, with the error in ulReturnCode.
    const std::vector<Case> cases{
        {"working", 44, 0xFFFF00FF, HELP_LIBRARY, true, HMERR_NO_ERROR},
        {"library missing", 44, 0xFFFF00FF, "NOSUCH.HLP", true, HMERR_OPEN_LIB_FILE},
        {"no library name", 44, 0xFFFF00FF, nullptr, true, HMERR_OPEN_LIB_FILE},
        {"help table missing", 44, 0xFFFF0001, HELP_LIBRARY, true, HMERR_HELPTABLE_NOT_FOUND},
        {"record too short", 40, 0xFFFF00FF, HELP_LIBRARY, false, HMERR_INVALID_INIT},
    };
    for (const Case& c : cases) {
        HELPINIT hi{};
        hi.cb = c.cb;
        hi.phtHelpTable = reinterpret_cast<PHELPTABLE>(c.table);
        hi.pszHelpWindowTitle = const_cast<PSZ>("T");
        hi.pszHelpLibraryName = const_cast<PSZ>(c.library);
        HWND instance = 0;
        p.driver.run([&] { instance = WinCreateHelpInstance(anchorBlock, &hi); });
        EXPECT_EQ(instance != 0, c.instance) << c.what;
        EXPECT_EQ(hi.ulReturnCode, c.rc) << c.what;
        if (!instance) continue;
        // Each instance is destroyed twice: the first call succeeds, and the second, on a handle
        // already gone, must return FALSE.
        BOOL destroyed = FALSE, again = TRUE;
        p.driver.run([&] {
            destroyed = WinDestroyHelpInstance(instance);
            again = WinDestroyHelpInstance(instance);
        });
        EXPECT_TRUE(destroyed) << c.what;
        EXPECT_FALSE(again) << c.what;
    }
    // The program's own instance is untouched by all that.
    p.driver.key(VK_F1);
    EXPECT_EQ(shownPanel(p.driver), ULONG{PANEL_EXTENDED_HELP});
}

namespace {

// Reads each row's text inside run, indexed from 0 up to the count, at most 119 characters per row
// into a zeroed 120-byte buffer.
std::vector<std::string> listItems(Driver& d, HWND list) {
    std::vector<std::string> out;
    d.run([&] {
        const auto n = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
        for (USHORT i = 0; i < n; ++i) {
            char text[120] = {};
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            out.push_back(text);
        }
    });
    return out;
}

}  // namespace

// The help window's views one after the other, each step checked for the
// view it leaves on show: Search's list and word, and the Contents tree
// under the mouse (a click on a mark folds, a double-click on the text
// opens the page).
TEST(Help, ViewerModesAndContentsMouse) {
    Program p;
    p.driver.key(VK_F1);
    const HWND client = p.driver.child(helpFrame(p.driver), FID_CLIENT);
    const HWND list = p.driver.child(client, kHelpList), entry = p.driver.child(client, kHelpEntry);
    // Child 4 of the help client is the label over the list, which Search fills with its prompt or
    // its result line.
    const HWND label = p.driver.child(client, 4);
    const RECTL lr = p.driver.screenRect(list);
    // row0 is 6 pixels below the list's top, inside its first row. mark and text are x positions
    // over that row's "+" and over its title.
    const LONG row0 = lr.yTop - 6, mark = lr.xLeft + 6, text = lr.xLeft + 90;
    const auto type = [&](const std::string& s) {
        for (char c : s) p.driver.chr(c);
    };
    // The cases run in order, each starting from the view the previous one left.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string title;           // the client's text: the view or the page's heading
        int items;                   // in the list, -1 for any
        std::string first;           // the list's first item, "" for any
        std::string labelText;       // "" for any
    };
    // Filled inside the star case's action from the whole-word result still on show. Every case
    // with items -2 demands this count, while -1 accepts any count.
    int wholeWord = 0;
    const Case cases[] = {
        {"Index", [&] { p.driver.chr('i', KC_CTRL); }, "Index", -1, "", ""},
        {"Search before any search: an empty list", [&] { p.driver.chr('s', KC_CTRL); }, "Search", 0, "",
         "Search for a word in every page (word* for words that start so):"},
        {"a whole word: \"season\" but not \"seasons\"", [&] { type("season"); p.driver.key(VK_ENTER); }, "Search",
         -1, "", "hold \"season\":"},
        {"with a star, the words that start so",
         [&] {
             // The star case records the whole-word count, appends "*" to the entry and checks
             // that the prefix search finds more. It then deletes the star and searches again, so
             // the list returns to the whole-word result.
             wholeWord = static_cast<int>(listItems(p.driver, list).size());
             p.driver.key(VK_TAB);
             p.driver.key(VK_END);
             type("*");
             p.driver.key(VK_ENTER);
             EXPECT_GT(listItems(p.driver, list).size(), static_cast<size_t>(wholeWord));
             p.driver.key(VK_TAB);
             p.driver.key(VK_END);
             p.driver.key(VK_BACKSPACE);
             p.driver.key(VK_ENTER);
         },
         "Search", -2, "", "hold \"season\":"},
        {"Contents", [&] { p.driver.chr('t', KC_CTRL); }, "Contents", 7, "+\tTelvane", ""},
        {"Search again: the last pages under their title", [&] { p.driver.chr('s', KC_CTRL); }, "Search", -2, "",
         "hold \"season\":"},
        {"typing replaces the selected word", [&] { type("farewell"); p.driver.key(VK_ENTER); }, "Search", 2,
         "Exit", "2 pages hold \"farewell\":"},
        {"a click on the text only selects", [&] {
             p.driver.chr('t', KC_CTRL);
             p.driver.click(text, row0);
         }, "Contents", 7, "+\tTelvane", ""},
        {"a click on \"+\" unfolds", [&] { p.driver.click(mark, row0); }, "Contents", -1, "-\tTelvane", ""},
        {"a click on \"-\" folds", [&] { p.driver.click(mark, row0); }, "Contents", 7, "+\tTelvane", ""},
        {"a double-click on the mark opens no page", [&] { p.driver.doubleClick(mark, row0); }, "Contents", 7,
         "+\tTelvane", ""},
        {"a double-click on the text opens the page", [&] { p.driver.doubleClick(text, row0); }, "", -1, "", ""},
    };
    for (const Case& c : cases) {
        c.act();
        const std::vector<std::string> items = listItems(p.driver, list);
        if (!c.title.empty()) {
            EXPECT_EQ(p.driver.text(client), c.title) << c.what;
        }
        if (c.items >= 0) {
            EXPECT_EQ(items.size(), static_cast<size_t>(c.items)) << c.what;
        }
        if (c.items == -2) {
            EXPECT_EQ(items.size(), static_cast<size_t>(wholeWord)) << c.what;
        }
        if (!c.first.empty()) {
            ASSERT_FALSE(items.empty()) << c.what;
            EXPECT_EQ(items[0].rfind(c.first, 0), 0u) << c.what << ": " << items[0];
        }
        if (!c.labelText.empty()) {
            EXPECT_NE(p.driver.text(label).find(c.labelText), std::string::npos) << c.what << ": " << p.driver.text(label);
        }
        // On returning to Search, the entry's selection runs from 0 to 6, all of "season", so the
        // next case's typing replaces it.
        if (std::string(c.what).starts_with("Search again")) {
            MRESULT sel = 0;
            p.driver.run([&] { sel = WinSendMsg(entry, EM_QUERYSEL, 0, 0); });
            EXPECT_EQ(SHORT1FROMMR(sel), 0) << c.what;
            EXPECT_EQ(SHORT2FROMMR(sel), 6) << c.what;
        }
    }
    // After the last double-click, a page is on show and the list is hidden.
    EXPECT_FALSE(p.driver.showing(list));
    EXPECT_NE(shownPanel(p.driver), 0u);
}

// A step of the wheel is a step of the arrow keys: a line of the page, an
// item of a list (whose selection stays); nothing where nothing scrolls.
TEST(Help, TheWheelScrollsThePageAndTheListsUnderThePointer) {
    Program p;
    p.driver.key(VK_F1);
    HWND frame = helpFrame(p.driver);
    p.driver.key(VK_F9);  // keys help: longer than the window
    p.driver.run([&] { WinSetWindowPos(frame, 0, 0, 0, 500, 300, SWP_SIZE); });
    const HWND client = p.driver.child(frame, FID_CLIENT);
    const HWND scroll = p.driver.child(client, 3), list = p.driver.child(client, kHelpList);
    const auto position = [&](HWND bar) {
        SHORT pos = -1;
        p.driver.run([&] { pos = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0))); });
        return pos;
    };
    // One Down gives the scroll distance of a single line. Home returns to the top before the
    // wheel steps.
    p.driver.key(VK_DOWN);
    const SHORT oneLine = position(scroll);
    ASSERT_GT(oneLine, 0);
    p.driver.key(VK_HOME);
    const RECTL c = p.driver.screenRect(client);
    const LONG cx = (c.xLeft + c.xRight) / 2, cy = (c.yBottom + c.yTop) / 2;
    // One wheel step over the client's centre moves as far as one Down. +2 then -2 returns to the
    // same place, and -1 goes back to the top.
    p.driver.wheel(cx, cy, 1);
    EXPECT_EQ(position(scroll), oneLine);
    p.driver.wheel(cx, cy, 2);
    p.driver.wheel(cx, cy, -2);
    EXPECT_EQ(position(scroll), oneLine);
    p.driver.wheel(cx, cy, -1);
    EXPECT_EQ(position(scroll), 0);
    const RECTL s = p.driver.screenRect(scroll);  // over the bar itself too
    p.driver.wheel((s.xLeft + s.xRight) / 2, cy, 1);
    EXPECT_EQ(position(scroll), oneLine);

    p.driver.chr('i', KC_CTRL);
    const auto topAndSelection = [&] {
        std::pair<SHORT, SHORT> out;
        p.driver.run([&] {
            out = {static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0))),
                   static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, 0, 0)))};
        });
        return out;
    };
    const auto before = topAndSelection();
    // Three steps move the index list's top row down by three and leave its selection alone. One
    // step back leaves it two below where it began.
    p.driver.wheel(cx, cy, 3);
    EXPECT_EQ(topAndSelection(), std::make_pair(static_cast<SHORT>(before.first + 3), before.second));
    p.driver.wheel(cx, cy, -1);
    EXPECT_EQ(topAndSelection().first, before.first + 2);
    p.driver.wheel(cx, cy, 0, 1);  // sideways: no horizontal bar here
    EXPECT_EQ(topAndSelection().first, before.first + 2);

    // Over the main window nothing scrolls, and nothing else happens.
    const RECTL m = p.driver.screenRect(p.client());
    // The alarm count before and after shows that a wheel over the main window sounds nothing, and
    // the help window stays open.
    const size_t alarms = p.driver.alarms().size();
    p.driver.wheel(m.xLeft + 5, m.yBottom + 5, 1);
    EXPECT_EQ(p.driver.alarms().size(), alarms);
    EXPECT_NE(helpFrame(p.driver), 0u);
}

// Ctrl+V and Shift+Insert paste the clipboard's first line into the search
// field, in place of the selected word.
TEST(Help, TheSearchFieldPastesTheClipboardsFirstLine) {
    Program p;
    p.driver.key(VK_F1);
    p.driver.chr('c', KC_CTRL);  // the page: its heading, then its text
    // The client's text is the page heading, the first line that Ctrl+C put on the clipboard, so
    // it is what a paste must leave in the entry.
    const std::string heading = p.driver.text(p.driver.child(helpFrame(p.driver), FID_CLIENT));
    HWND entry = p.driver.child(p.driver.child(helpFrame(p.driver), FID_CLIENT), kHelpEntry);
    for (const auto& [what, paste] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"Ctrl+V", [&] { p.driver.chr('v', KC_CTRL); }},
             {"Shift+Insert", [&] { p.driver.key(VK_INSERT, KC_SHIFT); }}}) {
        p.driver.chr('s', KC_CTRL);
        // "old" is typed, then Home and Shift+End select all of it, so the paste replaces it
        // instead of adding to it.
        for (char ch : std::string("old")) p.driver.chr(ch);
        p.driver.key(VK_HOME);
        p.driver.key(VK_END, KC_SHIFT);
        paste();
        EXPECT_EQ(p.driver.text(entry), heading) << what;
        // Esc ends the round; the next round opens Search again with Ctrl+S.
        p.driver.key(VK_ESC);
    }
}
