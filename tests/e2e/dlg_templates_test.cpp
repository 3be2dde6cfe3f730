// The program's own dialog templates, run through WinDlgBox from a small
// owner program: placement, icons from the pointer resources, and that every
// item shows.
#include <gtest/gtest.h>

#include "ids.h"
#include "unit/dlg_program.h"

using pm::testing::Driver;
using namespace dlgtest;

namespace {

HWND shownDialog = 0;
ULONG dialogResult = 0;

// Ends on any command with 1, like the program's information dialogs.
MRESULT EXPENTRY EndOnCommandDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) shownDialog = hwnd;
    if (msg == WM_COMMAND) {
        WinDismissDlg(hwnd, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

struct Template {
    ULONG id;
    const char* title;
    std::vector<USHORT> icons;      // items that show a pointer resource
    std::vector<USHORT> texts;      // items with text that must show
};

TEST(DlgTemplates, ShowEveryItemAndTheirIconsAndEndWithOne) {
    const std::vector<Template> templates = {
        {DLG_ABOUT, "About The PM Telvane", {101, 102}, {103, 106, 107, 108, 109, 104}},
        {DLG_OTHER_PROGRAMS, "Other Programs By Quill-Moth Incorporated ", {103, 104},
         {102, 108, 113, 118, 123, 105, 128, 133, 138, 143, 150, 151, 149}},
        {DLG_EPISODE, "The OS/2 PM Skyrael: KVL Telvane v1.1", {}, {102, 103, 104, 105, 107, 109, 110, 116, 128, 130, 127}},
    };
    for (const Template& t : templates) {
        SCOPED_TRACE(t.title);
        Driver d;
        start(d);
        shownDialog = 0;
        dialogResult = 0;
        const ULONG id = t.id;
        open(d, [id](HWND client) {
            dialogResult = WinDlgBox(HWND_DESKTOP, client, EndOnCommandDlgProc, 0, id, nullptr);
        });
        ASSERT_NE(shownDialog, 0u);
        EXPECT_EQ(d.findWindow(t.title), shownDialog);
        EXPECT_EQ(d.activeWindow(), shownDialog);
        d.snapshot("/tmp/dlg_template_" + std::to_string(t.id) + ".png");

        const uint32_t grey = sys(SYSCLR_DIALOGBACKGROUND);
        const RECTL dlg = d.screenRect(shownDialog);
        for (USHORT item : t.icons) {
            SCOPED_TRACE(item);
            const HWND h = d.child(shownDialog, item);
            ASSERT_NE(h, 0u);
            const Pixels p = grab(d, d.screenRect(h));
            const Ink k = ink(p, grey);
            ASSERT_TRUE(k.any);
            EXPECT_EQ(k.x0 + k.y0 < 8, true);  // drawn from the top-left corner
        }
        for (USHORT item : t.texts) {
            SCOPED_TRACE(item);
            const HWND h = d.child(shownDialog, item);
            ASSERT_NE(h, 0u);
            const RECTL r = d.screenRect(h);
            EXPECT_GE(r.xLeft, dlg.xLeft);
            EXPECT_LE(r.xRight, dlg.xRight);
            EXPECT_TRUE(ink(grab(d, r), grey).any);
        }
        // Nothing of the dialog hides under its title bar.
        const RECTL title = d.screenRect(d.child(shownDialog, FID_TITLEBAR));
        for (USHORT item : t.texts) EXPECT_LE(d.screenRect(d.child(shownDialog, item)).yTop, title.yBottom);

        d.key(VK_ENTER);
        EXPECT_EQ(dialogResult, 1u);
        EXPECT_EQ(d.activeWindow(), ownerFrame);
    }
}

}  // namespace
