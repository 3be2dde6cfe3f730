// The real program on a desktop whose top-level windows are windows of the
// host, as on X11: what the backend is told about them, and how moves,
// activation, close requests and restores from the host reach PM.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/telvane.h"
#include "e2e/episodes_fixture.h"
#include "ids.h"
#include "pm/driver.h"
#include "unit/dlg_program.h"

namespace {

using pm::testing::Driver;
using HostWindow = Driver::HostWindow;

constexpr const char* kAbout = "About The PM Telvane";

struct HostProgram {
    Driver driver;
    HostProgram() {
        driver.hostWindows();
        driver.start(TelvaneMain);
    }
    HWND frame() const { return driver.findWindow(FRAME_TITLE); }
    std::vector<HostWindow> showing(HostWindow::Kind kind) const {
        std::vector<HostWindow> out;
        for (const HostWindow& w : driver.hostWindowList())
            if (w.showing && w.kind == kind) out.push_back(w);
        return out;
    }
};

bool sameRect(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST(HostWindows, EveryTopLevelWindowIsAHostWindowOfItsKind) {
    HostProgram p;
    const HWND frame = p.frame();
    ASSERT_NE(frame, 0u);

    auto frames = p.showing(HostWindow::Frame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].hwnd, frame);
    EXPECT_EQ(frames[0].title, FRAME_TITLE);
    EXPECT_TRUE(sameRect(frames[0].rect, p.driver.screenRect(frame)));
    EXPECT_TRUE(p.showing(HostWindow::Menu).empty());  // the hidden pull-downs are not shown
    // Nothing shows the desktop itself, so it is never painted.
    const RECTL f = p.driver.screenRect(frame);
    EXPECT_EQ(p.driver.pixel(f.xRight + 20, 10), 0u);
    EXPECT_EQ(p.driver.pixel(f.xLeft + 10, f.yBottom + 20), 0xFFFFFFu);

    // A dialog: transient for the frame.
    p.driver.key(VK_F5);
    const HWND about = p.driver.findWindow(kAbout);
    ASSERT_NE(about, 0u);
    auto dialogs = p.showing(HostWindow::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].hwnd, about);
    EXPECT_EQ(dialogs[0].owner, frame);
    EXPECT_TRUE(sameRect(dialogs[0].rect, p.driver.screenRect(about)));
    // While it runs, the host activating its owner changes nothing.
    p.driver.hostActivate(frame);
    EXPECT_EQ(p.driver.activeWindow(), about);
    // The host's close button on the dialog closes only the dialog.
    p.driver.hostClose(about);
    EXPECT_EQ(p.driver.findWindow(kAbout), 0u);
    EXPECT_TRUE(p.driver.showing(frame));
    EXPECT_FALSE(p.driver.finished());
    EXPECT_EQ(p.driver.activeWindow(), frame);

    // A pull-down: a menu window that holds the pointer while it is open.
    p.driver.key(VK_F10);
    p.driver.key(VK_DOWN);
    EXPECT_EQ(p.showing(HostWindow::Menu).size(), 1u);
    EXPECT_TRUE(p.driver.hostPointerGrab());
    p.driver.key(VK_ESC);
    p.driver.key(VK_ESC);
    EXPECT_TRUE(p.showing(HostWindow::Menu).empty());
    EXPECT_FALSE(p.driver.hostPointerGrab());

    // Closing the frame on the host ends the program with 0.
    p.driver.hostClose(frame);
    EXPECT_EQ(p.driver.join(), 0);
}

// The host took the pointer or the keyboard away from an open menu (another
// client's grab, a Wayland window clicked under XWayland): the menu closes
// as on a click outside; with no menu open it changes nothing.
TEST(HostWindows, AMenuClosesWhenTheHostTakesItsGrab) {
    HostProgram p;
    const HWND frame = p.frame();
    ASSERT_NE(frame, 0u);
    p.driver.key(VK_F10);
    p.driver.key(VK_DOWN);
    ASSERT_EQ(p.showing(HostWindow::Menu).size(), 1u);
    p.driver.hostGrabLost();
    EXPECT_TRUE(p.showing(HostWindow::Menu).empty());
    EXPECT_FALSE(p.driver.hostPointerGrab());
    EXPECT_EQ(p.driver.activeWindow(), frame);
    // Menu mode is over: a key goes to the program again (F5, About).
    p.driver.key(VK_F5);
    ASSERT_NE(p.driver.findWindow(kAbout), 0u);
    p.driver.hostGrabLost();
    EXPECT_NE(p.driver.findWindow(kAbout), 0u);
    p.driver.key(VK_ENTER);
    EXPECT_EQ(p.driver.findWindow(kAbout), 0u);
    p.driver.hostClose(frame);
    EXPECT_EQ(p.driver.join(), 0);
}

TEST(HostWindows, EachTopLevelWindowDrawsIntoASurfaceOfItsOwnSize) {
    HostProgram p;
    const HWND frame = p.frame();
    const RECTL f = p.driver.screenRect(frame);
    EXPECT_EQ(p.driver.surfaceSize(frame), std::make_pair(int(f.xRight - f.xLeft), int(f.yTop - f.yBottom)));

    // A dialog over the frame: the frame's own pixels beneath it stay
    // painted, so the host can show them again at once when the dialog moves.
    p.driver.key(VK_F5);
    const HWND about = p.driver.findWindow(kAbout);
    ASSERT_NE(about, 0u);
    const RECTL a = p.driver.screenRect(about);
    EXPECT_EQ(p.driver.surfaceSize(about), std::make_pair(int(a.xRight - a.xLeft), int(a.yTop - a.yBottom)));
    const LONG x = (a.xLeft + a.xRight) / 2, y = a.yBottom + 4;  // under the dialog, inside the frame's client
    ASSERT_TRUE(x > f.xLeft && x < f.xRight && y > f.yBottom && y < f.yTop);
    EXPECT_EQ(p.driver.surfacePixel(frame, x - f.xLeft, y - f.yBottom), 0xFFFFFFu);
    EXPECT_EQ(p.driver.pixel(x, y), p.driver.surfacePixel(about, x - a.xLeft, y - a.yBottom));
    EXPECT_NE(p.driver.pixel(x, y), 0xFFFFFFu);

    // A window that goes gives its surface back.
    p.driver.key(VK_ESC);
    ASSERT_EQ(p.driver.findWindow(kAbout), 0u);
    EXPECT_EQ(p.driver.surfaceSize(about), std::make_pair(0, 0));
    p.driver.closeRequest();
    p.driver.join();
}

TEST(HostWindows, TheWindowManagerMovesActivatesMinimisesAndRestoresTheFrame) {
    HostProgram p;
    const HWND frame = p.frame();
    ASSERT_NE(frame, 0u);
    const RECTL before = p.driver.screenRect(frame);
    p.driver.key(VK_F5);
    const RECTL aboutBefore = p.driver.screenRect(p.driver.findWindow(kAbout));
    p.driver.key(VK_ENTER);

    // Moved and sized by the window manager: PM's frame follows, its client
    // is laid out anew, and a dialog opens at the same offset from its
    // lower left corner.
    const RECTL moved{before.xLeft + 60, before.yBottom - 40, before.xRight + 100, before.yTop - 20};
    const RECTL clientBefore = p.driver.screenRect(p.driver.child(frame, FID_CLIENT));
    p.driver.hostMove(frame, moved);
    EXPECT_TRUE(sameRect(p.driver.screenRect(frame), moved));
    const RECTL client = p.driver.screenRect(p.driver.child(frame, FID_CLIENT));
    EXPECT_EQ(client.xRight - client.xLeft, clientBefore.xRight - clientBefore.xLeft + 40);
    EXPECT_TRUE(sameRect(p.showing(HostWindow::Frame).at(0).rect, moved));
    p.driver.key(VK_F5);
    const RECTL aboutAfter = p.driver.screenRect(p.driver.findWindow(kAbout));
    EXPECT_EQ(aboutAfter.xLeft - aboutBefore.xLeft, 60);
    EXPECT_EQ(aboutAfter.yBottom - aboutBefore.yBottom, -40);
    p.driver.key(VK_ENTER);

    // Dragging the title bar or a border is the window manager's job.
    const RECTL f = p.driver.screenRect(frame);
    const LONG titleY = f.yTop - 4 - 8;
    p.driver.buttonDown((f.xLeft + f.xRight) / 2, titleY);
    p.driver.mouseMove((f.xLeft + f.xRight) / 2 + 50, titleY - 50);
    p.driver.buttonUp((f.xLeft + f.xRight) / 2 + 50, titleY - 50);
    p.driver.buttonDown(f.xRight - 2, f.yBottom + 2);
    p.driver.buttonUp(f.xRight - 2, f.yBottom + 2);
    const auto drags = p.driver.hostMoveResizes();
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[0], std::make_pair(frame, static_cast<unsigned>(TF_MOVE)));
    EXPECT_EQ(drags[1], std::make_pair(frame, static_cast<unsigned>(TF_RIGHT | TF_BOTTOM)));
    EXPECT_TRUE(sameRect(p.driver.screenRect(frame), f));  // PM did not track the drag itself

    // Activation follows the host.
    p.driver.hostFocus(false);
    EXPECT_EQ(p.driver.activeWindow(), 0u);
    p.driver.hostActivate(frame);
    EXPECT_EQ(p.driver.activeWindow(), frame);

    // Minimised by PM, restored by the window manager to where it was.
    p.driver.key(VK_F9, KC_ALT);
    ASSERT_TRUE(p.showing(HostWindow::Frame).at(0).minimized);
    p.driver.hostRestore(frame);
    EXPECT_FALSE(p.showing(HostWindow::Frame).at(0).minimized);
    EXPECT_TRUE(sameRect(p.driver.screenRect(frame), f));
}

// What the host is told is modal: a dialog or message box while it runs in
// its modal loop (its owner disabled), and nothing else, however the window
// came and whatever else is open.
TEST(HostWindows, DialogsAndMessageBoxesInTheirModalLoopAreModalForTheirOwner) {
    struct Case {
        const char* what;
        bool emptyDataFolder;  // else the repository's episode data
        std::vector<std::pair<USHORT, USHORT>> keys;               // (vk or char, KC_ flags)
        std::vector<std::pair<std::string, bool>> expected;        // showing dialogs: title, modal
    };
    const std::string episode = eptest::kDialogTitle;
    const std::vector<Case> cases = {
        {"About (WinDlgBox)", false, {{VK_F5, 0}}, {{kAbout, true}}},
        {"notice (WinMessageBox)", false, {{VK_F2, 0}}, {{"Totally Useless Help", true}}},
        {"episode dialog", false, {{'r', KC_CTRL}}, {{episode, true}}},
        {"help window over the episode dialog", false, {{'r', KC_CTRL}, {VK_F1, 0}},
         {{episode, true}, {"Telvane Help", false}}},
        // From the episode dialog's WM_INITDLG, before that shows.
        {"error box of the episode dialog", true, {{'r', KC_CTRL}}, {{"Error!", true}}},
        {"help window alone", false, {{VK_F1, 0}}, {{"Telvane Help", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eptest::DataDir empty;
        eptest::InDirectory in(c.emptyDataFolder ? empty.root() : eptest::sourceDir());
        HostProgram p;
        for (auto [key, flags] : c.keys) {
            if (flags & KC_CTRL) p.driver.chr(static_cast<char>(key), flags);
            else p.driver.key(key, flags);
        }
        std::vector<std::pair<std::string, bool>> shown;
        for (const HostWindow& w : p.showing(HostWindow::Dialog)) shown.emplace_back(w.title, w.modal);
        std::sort(shown.begin(), shown.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        for (const HostWindow& w : p.showing(HostWindow::Frame)) EXPECT_FALSE(w.modal) << w.title;
    }
}

// The same dialog loaded without a loop, run in one, and shown again after it.
TEST(HostWindows, ADialogIsModalOnlyWhileItsLoopRuns) {
    Driver d;
    d.hostWindows();
    dlgtest::start(d);
    auto told = [&d](HWND hwnd) {
        for (const HostWindow& w : d.hostWindowList())
            if (w.hwnd == hwnd) return std::make_pair(w.showing, w.modal);
        return std::make_pair(false, false);
    };
    static HWND dlg = 0;
    dlgtest::open(d, [](HWND client) {
        dlg = pm::testing::loadDialog(
            HWND_DESKTOP, client, WinDefDlgProc,
            dlgtest::dialog("Loop", 20, 20, 200, 80, {dlgtest::item(WC_BUTTON, dlgtest::kOkStyle, 70, 8, 50, 14, DID_OK, "OK")}),
            nullptr);
    });
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(told(dlg), std::make_pair(true, false));

    dlgtest::open(d, [](HWND) {
        WinProcessDlg(dlg);
        WinShowWindow(dlg, TRUE);
    });
    EXPECT_EQ(told(dlg), std::make_pair(true, true));
    EXPECT_EQ(told(dlgtest::ownerFrame), std::make_pair(true, false));

    d.key(VK_ENTER);  // OK ends the loop
    EXPECT_EQ(told(dlg), std::make_pair(true, false));
}

TEST(HostWindows, ASecondRunInTheSameProcessUsesTheDesktopWindowAgain) {
    { HostProgram first; }
    Driver plain;
    plain.start(TelvaneMain);
    EXPECT_EQ(plain.pixel(1020, 10), 0x008080u);  // the teal desktop is painted again
    EXPECT_TRUE(plain.hostWindowList().empty());
}

}  // namespace
