// The episode information dialog of the real program: how it is run, its
// layout from the template, and the ways it closes.
#include <cstdio>

#include "e2e/episodes_fixture.h"

using eptest::EpisodeProgram;
using eptest::InDirectory;

namespace {

// The dialog manager's conversion: each value on its own, rounded down.
LONG floorDiv(LONG a, LONG b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Converts dialog units to pixels, x with cxChar/4 and y with cyChar/8, rounded toward minus
// infinity. For example, with cxChar 8, 350 units give 700 pixels; with cyChar 16, -40 gives -80.
struct Units {
    LONG cxChar = 0, cyChar = 0;
    LONG x(LONG du) const { return floorDiv(du * cxChar, 4); }
    LONG y(LONG du) const { return floorDiv(du * cyChar, 8); }
};

// The character cell is queried inside driver.run, where the program's window calls are made.
Units unitsOf(pm::testing::Driver& d) {
    Units u;
    d.run([&] {
        u.cxChar = WinQuerySysValue(HWND_DESKTOP, SV_CXCHAR);
        u.cyChar = WinQuerySysValue(HWND_DESKTOP, SV_CYCHAR);
    });
    return u;
}

TEST(EpisodeDialog, RunsModallyFromTheTemplateOwnedByTheClient) {
    InDirectory in(eptest::sourceDir());
    EpisodeProgram p;
    p.driver.traceOn();
    // 1028 is the second identifier of season 2, so it opens episode 202.
    p.command(1028);  // "Season ~2", second row

    HWND dlg = p.dialog();
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(p.cursor(), 1028);
    EXPECT_EQ(p.selected(), 202);
    EXPECT_EQ(p.field(ID_FIELD_NUMBER), "202\n");
    const auto boxes = p.calls("WinDlgBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].hwnd, HWND_DESKTOP);
    char args[96];
    // Expected WinDlgBox arguments as the trace prints them: the client as owner, the dialog
    // procedure's address, module 0 and the template id in hex.
    std::snprintf(args, sizeof args, "0x%lx, %p, 0x0, 0x5dc", p.client(), reinterpret_cast<const void*>(EpisodeDlgProc));
    EXPECT_EQ(boxes[0].args, args);

    HWND owner = 0;
    p.driver.run([&] { owner = WinQueryWindow(dlg, QW_OWNER); });
    EXPECT_EQ(owner, p.client());
    EXPECT_EQ(p.driver.activeWindow(), dlg);
    EXPECT_EQ(p.driver.focusWindow(), p.driver.child(dlg, 127)) << "the focus starts on OK";
    const HWND frame = p.frame();
    BOOL frameEnabled = TRUE;
    p.driver.run([&] { frameEnabled = WinIsWindowEnabled(frame); });
    // The frame is disabled while the modal dialog runs and must be enabled again once it closes.
    EXPECT_FALSE(frameEnabled);
    p.driver.snapshot("/tmp/telvane_episode_dialog.png");

    p.driver.key(VK_ENTER);
    EXPECT_EQ(p.dialog(), 0u);
    EXPECT_EQ(p.selected(), 202) << "kept after the dialog has closed";
    p.driver.run([&] { frameEnabled = WinIsWindowEnabled(frame); });
    EXPECT_TRUE(frameEnabled);
}

TEST(EpisodeDialog, ControlsSitWhereTheTemplatePutsThemDirectorAboveWriter) {
    InDirectory in(eptest::sourceDir());
    EpisodeProgram p;
    p.command(1027);
    HWND dlg = p.dialog();
    ASSERT_NE(dlg, 0u);
    const Units u = unitsOf(p.driver);
    ASSERT_GT(u.cxChar, 0);
    ASSERT_GT(u.cyChar, 0);

    const RECTL d = p.driver.screenRect(dlg);
    EXPECT_EQ(d.xRight - d.xLeft, u.x(350));
    // Placed from the owner's lower-left corner (9, -40), kept on the screen.
    const RECTL owner = p.driver.screenRect(p.client());
    EXPECT_EQ(d.xLeft, owner.xLeft + u.x(9));
    // The offset of -40 units lies below the owner, and max clamps the dialog's bottom edge to
    // screen row 0.
    EXPECT_EQ(d.yBottom, std::max<LONG>(0, owner.yBottom + u.y(-40)));

    struct Control {
        ULONG id;
        LONG x, y, cx, cy;
    };
    // Template positions in dialog units, measured from the dialog's lower-left corner with y
    // counting upward, so Director at 109 sits above Writer at 100.
    const Control controls[] = {
        {101, 5, 131, 339, 40},   // " EPISODE INFORMATION "
        {105, 80, 154, 255, 8},   // episode number
        {109, 12, 109, 53, 8},    // "Director:"
        {112, 80, 109, 255, 8},   // director
        {110, 12, 100, 53, 8},    // "Writer:"
        {113, 80, 100, 255, 8},   // writer
        {122, 5, 22, 339, 58},    // " PLOT INFORMATION "
        {376, 80, 27, 255, 8},    // last summary line
        {127, 155, 4, 40, 14},    // OK
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.id);
        const RECTL r = p.driver.screenRect(p.driver.child(dlg, c.id));
        EXPECT_EQ(r.xLeft - d.xLeft, u.x(c.x));
        EXPECT_EQ(r.yBottom - d.yBottom, u.y(c.y));
        // Sizes are converted on their own, not as the difference of two converted edges, matching
        // how the dialog manager rounds each value.
        EXPECT_EQ(r.xRight - r.xLeft, u.x(c.cx));
        EXPECT_EQ(r.yTop - r.yBottom, u.y(c.cy));
    }
    const RECTL director = p.driver.screenRect(p.driver.child(dlg, ID_FIELD_DIRECTOR));
    const RECTL writer = p.driver.screenRect(p.driver.child(dlg, ID_FIELD_WRITER));
    EXPECT_GT(director.yBottom, writer.yBottom);
    EXPECT_EQ(p.driver.text(p.driver.child(dlg, 109)), "Director:");
    EXPECT_EQ(p.driver.text(p.driver.child(dlg, 110)), "Writer:");
    p.driver.key(VK_ENTER);
}

// OK by mouse, Enter, Esc and Close from the keyboard each end the dialog;
// the main window then takes commands again.
TEST(EpisodeDialog, EveryWayOfClosingGivesTheMainWindowBackItsInput) {
    InDirectory in(eptest::sourceDir());
    EpisodeProgram p;
    // Turns on recording of WM_COMMAND identifiers into e2e::commandsSeen, which is checked after
    // each Ctrl+r.
    p.recordCommands(true);
    p.driver.traceOn();
    struct Way {
        const char* name;
        std::function<void(HWND dlg)> close;
    };
    const Way ways[] = {
        {"OK button", [&](HWND dlg) {
             const RECTL r = p.driver.screenRect(p.driver.child(dlg, 127));
             // Clicks the centre of the OK button's screen rectangle.
             p.driver.click((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
         }},
        {"Enter", [&](HWND) { p.driver.key(VK_ENTER); }},
        {"Esc", [&](HWND) { p.driver.key(VK_ESC); }},
        {"Alt+F4", [&](HWND) { p.driver.key(VK_F4, KC_ALT); }},
    };
    // The first Ctrl+r lands on 1002, and each later one moves the cursor one identifier on.
    LONG expected = 1002;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        e2e::commandsSeen().clear();
        p.driver.chr('r', KC_CTRL);  // next episode
        // Ctrl+r must reach the program as a single CMD_NEXT_EPISODE command.
        EXPECT_EQ(e2e::commandsSeen(), std::vector<USHORT>{CMD_NEXT_EPISODE});
        HWND dlg = p.dialog();
        ASSERT_NE(dlg, 0u);
        EXPECT_EQ(p.cursor(), expected);
        p.driver.clearTrace();
        w.close(dlg);
        EXPECT_EQ(p.dialog(), 0u);
        const auto dismissals = p.calls("WinDismissDlg");
        ASSERT_EQ(dismissals.size(), 1u);
        EXPECT_EQ(dismissals[0].hwnd, dlg);
        // Whichever way the dialog is closed, WinDismissDlg is called exactly once, on the dialog
        // itself, with result 1.
        EXPECT_EQ(dismissals[0].args, "0x1") << "every command ends the dialog with 1";
        EXPECT_EQ(p.driver.activeWindow(), p.frame());
        ++expected;
    }
    p.driver.chr('r', KC_CTRL);
    EXPECT_NE(p.dialog(), 0u);
    EXPECT_EQ(p.cursor(), expected);
    p.driver.key(VK_ENTER);
    // Alt+F4 in the loop closed only the dialog; the program must still be running.
    EXPECT_FALSE(p.driver.finished());
}

}  // namespace
