// Notices, the information dialogs, the quit sequence and the context menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "e2e/program.h"
#include "ids.h"
#include "mainwnd/notices.h"

using e2e::Program;

namespace {

// Box is a snapshot of one top-level window, read on the program's thread: its handle, its title,
// the text of its message-box text control (empty when it has none) and the captions of its
// children of class "#3", which the tests compare against exact strings.
struct Box {
    HWND hwnd = 0;
    std::string title, text;
    std::vector<std::string> buttons;
};

// The message box or dialog that is showing now (the top-level window with the given id).
std::optional<Box> shownWindow(pm::testing::Driver& d, USHORT id) {
    // Every top-level window is checked inside d.run so that the PM queries happen on the
    // program's thread. A later match overwrites an earlier one, so if several windows carry the
    // id, the last one in topLevelWindows order wins. The result is empty when none matches.
    std::optional<Box> found;
    for (HWND top : d.topLevelWindows()) {
        d.run([&] {
            if (WinQueryWindowUShort(top, QWS_ID) != id) return;
            Box b;
            b.hwnd = top;
            // WinQueryWindowText is given sizeof buf, so a title or text longer than 1023
            // characters comes back cut short and would then fail the exact comparisons below.
            char buf[1024];
            WinQueryWindowText(top, sizeof buf, buf);
            b.title = buf;
            if (HWND t = WinWindowFromID(top, pm::kMessageBoxTextId)) {
                WinQueryWindowText(t, sizeof buf, buf);
                b.text = buf;
            }
            // Siblings are walked from QW_BOTTOM through QW_PREV, so captions are listed bottom to
            // top in z-order. A box with a single OK button gives {"OK"}.
            for (HWND c = WinQueryWindow(top, QW_BOTTOM); c; c = WinQueryWindow(c, QW_PREV)) {
                // Sixteen bytes hold short class names such as "#3". A longer name is cut off and
                // simply fails the comparison.
                char cls[16];
                WinQueryClassName(c, sizeof cls, cls);
                if (std::string(cls) == "#3") {
                    WinQueryWindowText(c, sizeof buf, buf);
                    b.buttons.push_back(buf);
                }
            }
            found = b;
        });
    }
    return found;
}

// The notice is found by its window id ID_NOTICE_BOX alone. Title and text are checked by the
// callers.
std::optional<Box> notice(pm::testing::Driver& d) { return shownWindow(d, ID_NOTICE_BOX); }

// An expected pair of title and exact text, compared whole against Box::title and Box::text.
struct Expected {
    const char* title;
    const char* text;
};

// The texts as the user must see them, written out here rather than taken
// from the program's constants, so that a slip in a constant shows.
const char kHelpText[] =
    "Basically, if you found this Help Section,\n"
    "you don't really need any help.\n"
    "\n"
    "Use the drop down menus on the menu\n"
    "bar and choose from any of the various \n"
    "program options.\n"
    "\n"
    "You can also use the buttons on the toolbar to perform some of the same actions.\n"
    "\n"
    "Oh! And a right mouse click anywhere inside the window pops up a Context Sensitive menu with the same options!\n"
    "\n"
    "The F1 Key will open the online help file which has some more detailed help.\n";
const char kDisclaimerText[] =
    "Skyrael: KVL and all of its characters and situations are trademarks of Halvard-Tresk "
    "Television Studios. All rights reserved.\n"
    "\n"
    "The use of any of these protected character names or situations in this program is "
    "strictly for entertainment purposes only!\n";
const char kDataText[] = "I used: < Data Not Available > in any of the data fields that were incomplete.\n";
const char kSharewareText[] =
    "This program took quite a bit of hard\n"
    "work to program (THOUSANDS of lines of\n"
    "C++ code).\n"
    "\n"
    "\n"
    "\n"
    "            Corwin J. Pelletree\n"
    "            1482 Tamarack Hollow Road\n"
    "            Wrenfield Falls, VT 05987\n";

}  // namespace

// One Program serves all cases, and each notice is raised first by its function key and then by
// its toolbar button. Each round must end with the box gone and the frame active again, or the
// next round's notice lookup and activation checks would see a stale window.
TEST(Notices, FunctionKeysAndToolbarButtonsShowTheirNotice) {
    struct Case {
        USHORT vk, cmd;
        Expected box;
    };
    const Case cases[] = {
        {VK_F2, CMD_HELP_TEXT, {"Totally Useless Help", kHelpText}},
        {VK_F3, CMD_DISCLAIMER, {"Standard Weasely Disclaimer", kDisclaimerText}},
        {VK_F4, CMD_INFO, {"The Info In This Program", kDataText}},
        {VK_F6, CMD_SHAREWARE, {"Obnoxious Shareware Notice", kSharewareText}},
    };
    Program p;
    for (const Case& c : cases) {
        for (bool byButton : {false, true}) {
            if (byButton) {
                POINTL b = p.barItemCentre(c.cmd);
                p.driver.click(b.x, b.y);
            } else {
                p.driver.key(c.vk);
            }
            auto box = notice(p.driver);
            ASSERT_TRUE(box) << c.box.title;
            EXPECT_EQ(box->title, c.box.title);
            EXPECT_EQ(box->text, c.box.text);
            EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
            // While the box is up, the window titled FRAME_TITLE must not be the active one.
            EXPECT_FALSE(p.driver.findWindow(FRAME_TITLE) == p.driver.activeWindow());
            p.driver.key(VK_ENTER);
            EXPECT_FALSE(notice(p.driver));
            EXPECT_EQ(p.driver.activeWindow(), p.frame());
        }
    }
}

// These checks read the program's constants directly, not the shown boxes. rfind(prefix, 0) == 0
// holds only when SHAREWARE_TEXT starts with that prefix.
TEST(Notices, FixedTextsKeepTheirExactForm) {
    EXPECT_EQ(std::string(FAREWELL_TEXT), "Thanks for using the T.L.V.!");
    const std::string help = HELP_TEXT;
    EXPECT_NE(help.find("various \nprogram options."), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
    EXPECT_EQ(std::string(DATA_TEXT).back(), '\n');
    EXPECT_EQ(std::string(DISCLAIMER_TEXT).back(), '\n');
    const std::string share = SHAREWARE_TEXT;
    EXPECT_EQ(share.rfind("This program took quite a bit of hard\nwork to program (THOUSANDS of lines of\nC++ code).\n", 0), 0u);
    EXPECT_EQ(share.back(), '\n');
    // Three address lines, each indented by twelve blanks.
    size_t indented = 0, pos = 0;
    // Counts newlines followed by at least twelve blanks. pos moves one past each hit so the
    // search goes on after it and no hit is counted twice. The three indented address lines give
    // 3.
    while ((pos = share.find("\n            ", pos)) != std::string::npos) {
        ++indented;
        ++pos;
    }
    EXPECT_EQ(indented, 3u);
}

// The trace records every PM call the program makes. After F3 and Enter, exactly one WinMessageBox
// call must appear, so the disclaimer is one box and no further box or dialog follows.
TEST(Notices, EveryNoticeIsOneMessageBoxWithTheNoticeIdAndOnlyMoveable) {
    Program p;
    p.driver.traceOn();
    p.driver.key(VK_F3);
    p.driver.key(VK_ENTER);
    std::vector<pm::TraceEntry> boxes;
    for (const auto& e : p.driver.trace())
        if (e.kind == pm::TraceEntry::Kind::Call && e.name == "WinMessageBox") boxes.push_back(e);
    ASSERT_EQ(boxes.size(), 1u);
    // parent HWND_DESKTOP, owner the client, text, title, id 75, style 0x4000
    char client[32];
    // The client handle is formatted as "0x" plus lowercase hex, as the trace writes handles, so
    // that it can be matched at the start of the recorded argument text.
    std::snprintf(client, sizeof client, "0x%lx", p.client());
    EXPECT_EQ(boxes[0].hwnd, static_cast<unsigned long>(HWND_DESKTOP));
    // The argument text must begin with the owner handle followed by the opening quote of the
    // message text.
    EXPECT_EQ(boxes[0].args.rfind(std::string(client) + ", \"", 0), 0u) << boxes[0].args;
    EXPECT_NE(boxes[0].args.find("\"Standard Weasely Disclaimer\", 0x4b, 0x4000"), std::string::npos) << boxes[0].args;
}

// Each trigger gets a fresh Program because every check ends with join. The triggers are F9, the
// toolbar's quit button, Alt+X followed by the x mnemonic of the Exit pull-down, and a right click
// followed by x in the context menu.
TEST(QuitSequence, FarewellThenSharewareThenTheProgramEnds) {
    auto check = [](const std::function<void(Program&)>& trigger, const char* how) {
        Program p;
        trigger(p);
        auto first = notice(p.driver);
        ASSERT_TRUE(first) << how;
        EXPECT_EQ(first->title, "Quill-Moth Incorporated");
        EXPECT_EQ(first->text, "Thanks for using the T.L.V.!");
        EXPECT_EQ(first->buttons.size(), 1u);
        p.driver.key(VK_ENTER);
        auto second = notice(p.driver);
        ASSERT_TRUE(second) << how;
        EXPECT_EQ(second->title, "Obnoxious Shareware Notice");
        EXPECT_EQ(second->text, kSharewareText);
        // Between the two boxes the program must still be running; it ends only once the shareware
        // notice is dismissed.
        EXPECT_FALSE(p.driver.finished()) << how;
        p.driver.key(VK_ENTER);
        EXPECT_EQ(p.driver.join(), 0) << how;
    };
    check([](Program& p) { p.driver.key(VK_F9); }, "F9");
    check([](Program& p) {
        POINTL b = p.barItemCentre(CMD_QUIT);
        p.driver.click(b.x, b.y);
    }, "toolbar");
    check([](Program& p) {
        p.driver.chr('x', KC_ALT);
        p.driver.chr('x');
    }, "Exit item");
    check([](Program& p) {
        RECTL c = p.driver.screenRect(p.client());
        p.driver.click(c.xLeft + 100, c.yBottom + 100, 2);
        p.driver.chr('x');
    }, "context menu");
}

// Alt+F4 closes the frame without going through the quit command. The trace must then hold no
// WinMessageBox call, so neither the farewell nor the shareware box appears on this path.
TEST(QuitSequence, CloseFromTheSystemMenuShowsNoNotice) {
    Program p;
    p.driver.traceOn();
    p.driver.key(VK_F4, KC_ALT);
    EXPECT_EQ(p.driver.join(), 0);
    for (const auto& name : e2e::callNames(p.driver.trace())) EXPECT_NE(name, "WinMessageBox");
}

TEST(InfoDialogs, AboutAndOtherProgramsShowTheirTemplatesAndAnyCommandClosesThem) {
    Program p;
    p.driver.key(VK_F5);
    HWND about = p.driver.findWindow("About The PM Telvane");
    ASSERT_NE(about, 0u);
    EXPECT_EQ(p.driver.text(p.driver.child(about, 103)), "Skyrael: KVL Telvane");
    EXPECT_EQ(p.driver.text(p.driver.child(about, 106)), "32 bit OS/2 P.M. Version 1.1");
    EXPECT_EQ(p.driver.text(p.driver.child(about, 109)), "Quill-Moth Incorporated");
    p.driver.snapshot("/tmp/telvane_about.png");
    p.driver.key(VK_ESC);
    EXPECT_EQ(p.driver.findWindow("About The PM Telvane"), 0u);
    // A command that belongs to no control still closes it, with 1.
    ULONG result = 0;
    HWND client = p.client();
    p.driver.run([&] { result = WinDlgBox(HWND_DESKTOP, client, InfoDlgProc, 0, DLG_ABOUT, nullptr); });
    about = p.driver.findWindow("About The PM Telvane");
    ASSERT_NE(about, 0u);
    p.driver.run([&] { WinPostMsg(about, WM_COMMAND, MPFROMSHORT(4711), 0); });
    EXPECT_EQ(p.driver.findWindow("About The PM Telvane"), 0u);
    EXPECT_EQ(result, 1u);

    // Room to the left and below, so that the dialog is not held inside the screen.
    HWND frame = p.frame();
    // With the frame moved to 200,200 and sized 700 by 500, the dialog's offset of -50,-35 dialog
    // units from the client's lower-left corner still lies on screen, so its position is not
    // pushed back inside the screen.
    p.driver.run([&] { WinSetWindowPos(frame, 0, 200, 200, 700, 500, SWP_MOVE | SWP_SIZE); });
    p.driver.key(VK_F7);
    HWND other = p.driver.findWindow("Other Programs By Quill-Moth Incorporated ");
    ASSERT_NE(other, 0u);
    EXPECT_EQ(p.driver.text(p.driver.child(other, 101)), " DOS/OS2/Win16/Win32 Telvanes ");
    EXPECT_EQ(p.driver.text(p.driver.child(other, 148)), " ALSO BY QUILL-MOTH INCORPORATED ");
    // It starts 50 units left of and 35 below the client's lower-left corner.
    RECTL c = p.driver.screenRect(p.client()), r = p.driver.screenRect(other);
    // Both offsets are converted with the test library's dialog-unit helpers, so the expectation
    // follows the same font metrics the dialog is laid out with.
    EXPECT_EQ(r.xLeft, c.xLeft + pm::testing::dialogUnitsToPixelsX(-50));
    EXPECT_EQ(r.yBottom, c.yBottom + pm::testing::dialogUnitsToPixelsY(-35));
    p.driver.snapshot("/tmp/telvane_other.png");
    p.driver.key(VK_ESC);
    EXPECT_EQ(p.driver.findWindow("Other Programs By Quill-Moth Incorporated "), 0u);
    EXPECT_EQ(p.driver.activeWindow(), p.frame());
}

TEST(ContextMenu, RightClickPopsItUpAtThePointerAndItsCommandsActLikeTheBars) {
    // The episode that Next Episode opens needs the data files.
    const char* src = std::getenv("TELVANE_SOURCE_DIR");
    // Next Episode opens data files found from the current directory. That directory is
    // TELVANE_SOURCE_DIR when it is set, otherwise three parent_path steps up from this source
    // file. The old directory is restored at the end.
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(src ? std::filesystem::path(src)
                                      : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path());
    Program p;
    p.recordCommands(true);
    RECTL c = p.driver.screenRect(p.client());
    p.driver.click(c.xLeft + 100, c.yBottom + 100, 2);
    HWND popup = p.shownMenuWith(CMD_NEXT_EPISODE);
    ASSERT_NE(popup, 0u);
    RECTL r = p.driver.screenRect(popup);
    // The popup's lower-left corner lands exactly on the click point, 100 pixels right of and
    // above the client's lower-left corner.
    EXPECT_EQ(r.xLeft, c.xLeft + 100);
    EXPECT_EQ(r.yBottom, c.yBottom + 100);
    p.driver.run([&] {  // nothing preselected
        // MM_QUERYSELITEMID answering 0 means no item is selected when the menu opens.
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(popup, MM_QUERYSELITEMID, 0, 0)), 0);
    });
    p.driver.snapshot("/tmp/telvane_context.png");
    POINTL next = p.itemCentre(popup, CMD_NEXT_EPISODE);
    p.driver.click(next.x, next.y);
    EXPECT_EQ(e2e::commandsSeen(), std::vector<USHORT>{CMD_NEXT_EPISODE});
    // Like Ctrl+R: the first episode opens.
    HWND dlg = p.driver.findWindow("The OS/2 PM Skyrael: KVL Telvane v1.1");
    EXPECT_NE(dlg, 0u);
    p.driver.key(VK_ENTER);
    std::filesystem::current_path(saved);
}

TEST(ContextMenu, RequestsNearEveryEdgeShowTheWholeMenu) {
    Program p;
    HWND client = p.client();
    // The requested points lie beyond every edge: below and left, far above and right, left while
    // high, and right while low. For each, the whole popup must still land within the 1024 by 768
    // screen.
    const POINTL corners[] = {{-5, -5}, {2000, 2000}, {-300, 700}, {900, -200}};
    for (POINTL at : corners) {
        p.driver.run([&] { WinSendMsg(client, WM_CONTEXTMENU, MPFROM2SHORT(at.x, at.y), MPFROM2SHORT(TRUE, 0)); });
        HWND popup = p.shownMenuWith(CMD_QUIT);
        ASSERT_NE(popup, 0u);
        RECTL r = p.driver.screenRect(popup);
        EXPECT_GE(r.xLeft, 0);
        EXPECT_GE(r.yBottom, 0);
        EXPECT_LE(r.xRight, 1024);
        EXPECT_LE(r.yTop, 768);
        p.driver.key(VK_ESC);
        EXPECT_FALSE(p.driver.showing(popup));
    }
}

TEST(ContextMenu, KeyboardRequestsAndNegativeCoordinates) {
    Program p;
    HWND client = p.client();
    RECTL c = p.driver.screenRect(client);
    // Shift+F10 asks for the menu, which opens at the centre wherever the
    // pointer was last seen: outside, or inside (the last place a host
    // window saw it before it left).
    p.driver.key(VK_F10, KC_SHIFT);
    HWND popup = p.shownMenuWith(CMD_QUIT);
    ASSERT_NE(popup, 0u);
    // For a keyboard request the popup's left edge sits at the client's horizontal centre. A
    // client from 0 to 700 gives 350.
    EXPECT_EQ(p.driver.screenRect(popup).xLeft, c.xLeft + (c.xRight - c.xLeft) / 2);
    const RECTL atCentre = p.driver.screenRect(popup);
    p.driver.key(VK_ESC);
    p.driver.mouseMove(c.xLeft + 5, c.yTop - 5);
    p.driver.key(VK_F10, KC_SHIFT);
    ASSERT_TRUE(p.driver.showing(popup));
    const RECTL again = p.driver.screenRect(popup);
    EXPECT_EQ(again.xLeft, atCentre.xLeft);
    EXPECT_EQ(again.yTop, atCentre.yTop);
    p.driver.key(VK_ESC);
    // A position left of and below the client stays negative: the menu is
    // moved to the screen edge, not to a huge positive position.
    p.driver.run([&] { WinSendMsg(client, WM_CONTEXTMENU, MPFROM2SHORT(-10, -10), 0); });
    RECTL r = p.driver.screenRect(popup);
    EXPECT_EQ(r.xLeft, c.xLeft - 10);
    p.driver.key(VK_ESC);
}

TEST(ContextMenu, TwentyRequestsLeaveTheWindowCountWhereItWas) {
    Program p;
    HWND client = p.client();
    // One request is made and closed before counting, so whatever the first popup leaves in place
    // is already in before. Twenty more requests must then add no windows.
    p.driver.run([&] { WinSendMsg(client, WM_CONTEXTMENU, MPFROM2SHORT(50, 50), 0); });
    p.driver.key(VK_ESC);
    const size_t before = p.driver.windowCount();
    for (int i = 0; i < 20; ++i) {
        p.driver.run([&] { WinSendMsg(client, WM_CONTEXTMENU, MPFROM2SHORT(50 + i, 50), 0); });
        p.driver.key(VK_ESC);
    }
    EXPECT_EQ(p.driver.windowCount(), before);
}

TEST(InfoDialogs, EveryControlStandsWhereItsTemplatePutsIt) {
    struct Case {
        USHORT key;
        ULONG dialogId;
        const char* title;
    };
    const Case cases[] = {{VK_F5, DLG_ABOUT, "About The PM Telvane"},
                          {VK_F7, DLG_OTHER_PROGRAMS, "Other Programs By Quill-Moth Incorporated "}};
    Program p;
    HWND frame = p.frame();
    p.driver.run([&] { WinSetWindowPos(frame, 0, 200, 200, 700, 500, SWP_MOVE | SWP_SIZE); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // programDialog returns the dialog template the program was built with, and every child it
        // lists must be found by id in the shown dialog.
        auto tpl = pm::testing::programDialog(c.dialogId);
        ASSERT_TRUE(tpl);
        p.driver.key(c.key);
        HWND dlg = p.driver.findWindow(c.title);
        ASSERT_NE(dlg, 0u);
        const RECTL d = p.driver.screenRect(dlg);
        for (const auto& item : tpl->children) {
            SCOPED_TRACE(item.id);
            HWND h = p.driver.child(dlg, item.id);
            ASSERT_NE(h, 0u);
            const RECTL r = p.driver.screenRect(h);
            // Positions are taken from the dialog's lower-left corner and converted from the
            // template's dialog units. Texts are compared only when the template text is non-empty
            // and its first byte is not 0xFF.
            EXPECT_EQ(r.xLeft - d.xLeft, pm::testing::dialogUnitsToPixelsX(item.x));
            EXPECT_EQ(r.yBottom - d.yBottom, pm::testing::dialogUnitsToPixelsY(item.y));
            EXPECT_EQ(r.xRight - r.xLeft, pm::testing::dialogUnitsToPixelsX(item.cx));
            EXPECT_EQ(r.yTop - r.yBottom, pm::testing::dialogUnitsToPixelsY(item.cy));
            if (!item.text.empty() && static_cast<unsigned char>(item.text[0]) != 0xFF) {
                EXPECT_EQ(p.driver.text(h), item.text);
            }
        }
        p.driver.key(VK_ENTER);
        EXPECT_EQ(p.driver.findWindow(c.title), 0u);
    }
}

TEST(ContextMenu, ShiftF10WorksAgainAfterMinimiseAndRestore) {
    Program p;
    HWND frame = p.frame();
    // Minimise and restore are posted one after the other through run. Focus must then be back on
    // the client, or Shift+F10 would not reach it and no menu would open.
    p.driver.run([&] { WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), 0); });
    p.driver.run([&] { WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0); });
    EXPECT_EQ(p.driver.focusWindow(), p.client());
    p.driver.key(VK_F10, KC_SHIFT);
    EXPECT_NE(p.shownMenuWith(CMD_QUIT), 0u);
    p.driver.key(VK_ESC);
}
