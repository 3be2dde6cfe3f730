// The dialog manager: creation from a template, WM_INITDLG, focus, the modal
// loop and its owner, the keyboard interface and the ways a dialog ends.
#include <gtest/gtest.h>

#include <cmath>

#include "unit/dlg_program.h"

using pm::testing::Driver;
using namespace dlgtest;

namespace {

// State shared by the dialog procedure and runDialog; reset to defaults before each run so one
// dialog's observations cannot carry into the next, and read by the test after each driver call.
struct Record {
    HWND dlg = 0;
    int inits = 0;
    // Starts true, so the later EXPECT_FALSE only passes if WM_INITDLG really ran and found the
    // dialog hidden.
    bool visibleAtInit = true;
    bool everShown = false;
    HWND focusHint = 0;
    PVOID params = nullptr;
    std::vector<std::pair<USHORT, USHORT>> commands;  // id, source
    ULONG boxResult = 0;
    // Either WinProcessDlg's return value or DID_ERROR when loading the template gave no window.
    ULONG result = 0;
    bool returned = false;
};
// A global because RecordingDlgProc is a plain function pointer and cannot capture; runDialog also
// passes its address as the creation parameter, which comes back as mp2 of WM_INITDLG.
Record rec;

// What the dialog procedure does in WM_INITDLG besides recording.
enum class OnInit { Nothing, MessageBox, Dismiss };
OnInit onInit = OnInit::Nothing;

// Records what it sees, then always falls through to WinDefDlgProc, so a WM_COMMAND still
// dismisses the dialog with the command's id as its result.
MRESULT EXPENTRY RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            rec.dlg = hwnd;
            ++rec.inits;
            rec.visibleAtInit = WinIsWindowVisible(hwnd);
            // The first parameter of WM_INITDLG names the window due to get the focus; with
            // buttonsDialog it is the default button.
            rec.focusHint = HWNDFROMMP(mp1);
            rec.params = mp2;
            // The message box runs its own modal loop inside WM_INITDLG, so the dialog stays
            // hidden and disabled until the box returns.
            if (onInit == OnInit::MessageBox)
                rec.boxResult = WinMessageBox(HWND_DESKTOP, hwnd, "The file could not be read.", "Error!", 75, MB_MOVEABLE);
            // Dismissing before the modal loop starts makes WinProcessDlg return 7 without the
            // dialog ever receiving a WM_SHOW that shows it.
            if (onInit == OnInit::Dismiss) WinDismissDlg(hwnd, 7);
            break;
        case WM_SHOW:
            // Only a show (nonzero first short) sets the flag; a hide leaves it as it was.
            if (SHORT1FROMMP(mp1)) rec.everShown = true;
            break;
        case WM_COMMAND:
            rec.commands.emplace_back(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
            break;
        default:
            break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

constexpr USHORT kText = 201, kPlain = 202, kDefault = 203, kOther = 204;

// A text, a push button without tab stop that starts a group, the default
// button and one more tab stop in that group.
pm::testing::DialogItem buttonsDialog() {
    // Positions and sizes are in dialog units; the text and Plain each carry WS_GROUP, so the
    // arrow-key group runs Plain, OK, Other, and Tab reaches only OK and Other because Plain has
    // no WS_TABSTOP.
    return dialog("Buttons", 20, 20, 200, 80,
                  {item(WC_STATIC, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT, 8, 60, 180, 8, kText, "Pick one"),
                   item(WC_BUTTON, WS_VISIBLE | WS_GROUP | BS_PUSHBUTTON, 8, 8, 50, 14, kPlain, "~Plain"),
                   item(WC_BUTTON, kOkStyle, 70, 8, 50, 14, kDefault, "OK"),
                   item(WC_BUTTON, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 132, 8, 50, 14, kOther, "~Other")});
}

// Loads, runs and destroys the dialog from the owner's window procedure,
// as WinDlgBox does with a template from the resources.
void runDialog(Driver& d, const pm::testing::DialogItem& tpl, OnInit init = OnInit::Nothing) {
    // rec and onInit are globals, so both are reset before the owner opens the dialog.
    rec = {};
    onInit = init;
    // The lambda runs later on the program's side, after runDialog has returned, so the template
    // is captured by value rather than by reference to a temporary.
    open(d, [tpl](HWND client) {
        HWND dlg = pm::testing::loadDialog(HWND_DESKTOP, client, RecordingDlgProc, tpl, &rec);
        // WinProcessDlg blocks in the modal loop; open returns once the program is idle inside
        // that loop, so result and returned are set only after the dialog ends.
        rec.result = dlg ? WinProcessDlg(dlg) : DID_ERROR;
        // The dialog survives WinProcessDlg and is destroyed here; the WinIsWindow check keeps a
        // zero handle from a failed load away from WinDestroyWindow.
        if (WinIsWindow(1, dlg)) WinDestroyWindow(dlg);
        rec.returned = true;
    });
}

// Queries go through d.run so they execute on the program's side, not on the test's.
bool enabled(Driver& d, HWND hwnd) {
    bool on = false;
    d.run([&] { on = WinIsWindowEnabled(hwnd); });
    return on;
}

bool alive(Driver& d, HWND hwnd) {
    bool on = false;
    d.run([&] { on = WinIsWindow(1, hwnd); });
    return on;
}

// What every ending must restore: dialog destroyed, owner re-enabled and active again, focus back
// in the owner's client.
void expectOwnerBack(Driver& d) {
    EXPECT_TRUE(rec.returned);
    EXPECT_FALSE(alive(d, rec.dlg));
    EXPECT_TRUE(enabled(d, ownerFrame));
    EXPECT_EQ(d.activeWindow(), ownerFrame);
    EXPECT_EQ(d.focusWindow(), ownerClient);
}

TEST(DlgDialog, InitialisesHiddenThenShowsModalWithFocusOnTheFirstTabStop) {
    Driver d;
    start(d);
    runDialog(d, buttonsDialog());
    ASSERT_NE(rec.dlg, 0u);
    EXPECT_FALSE(rec.returned);
    EXPECT_EQ(rec.inits, 1);
    EXPECT_FALSE(rec.visibleAtInit);
    EXPECT_EQ(rec.params, &rec);
    const HWND def = d.child(rec.dlg, kDefault);
    // The focus hint skips the text and Plain, neither of which is a tab stop, and lands on the
    // default button.
    EXPECT_EQ(rec.focusHint, def);
    EXPECT_TRUE(d.showing(rec.dlg));
    EXPECT_EQ(d.activeWindow(), rec.dlg);
    EXPECT_EQ(d.focusWindow(), def);
    EXPECT_EQ(d.text(d.child(rec.dlg, FID_TITLEBAR)), "Buttons");

    // The owner is disabled: a click on it only sounds the alarm.
    EXPECT_FALSE(enabled(d, ownerFrame));
    const POINTL inOwner = centre(d.screenRect(ownerClient));
    // A click on the disabled owner only sounds WA_WARNING, and activation stays with the dialog.
    d.click(inOwner.x, inOwner.y + 150);
    EXPECT_EQ(d.alarms(), std::vector<unsigned long>{WA_WARNING});
    EXPECT_EQ(d.activeWindow(), rec.dlg);
    EXPECT_FALSE(rec.returned);

    // Enter presses the default button, whose WM_COMMAND reaches WinDefDlgProc and ends the dialog
    // with kDefault.
    d.key(VK_ENTER);
    EXPECT_EQ(rec.result, kDefault);
    EXPECT_EQ(rec.commands, (std::vector<std::pair<USHORT, USHORT>>{{kDefault, CMDSRC_PUSHBUTTON}}));
    expectOwnerBack(d);
}

// One way of ending the dialog, with the result and command source it must produce.
struct Ending {
    const char* how;
    std::function<void(Driver&)> act;
    ULONG result;
    USHORT source;
};

TEST(DlgDialog, EveryWayOfEndingGivesTheCommandAsResultAndReturnsToTheOwner) {
    auto clickItem = [](USHORT id) {
        return [id](Driver& d) {
            POINTL c = centre(d.screenRect(d.child(rec.dlg, id)));
            d.click(c.x, c.y);
        };
    };
    // Esc arrives as an accelerator, while Alt+F4 and Close go through WM_SYSCOMMAND and report
    // CMDSRC_OTHER.
    const std::vector<Ending> endings = {
        {"Enter presses the default button", [](Driver& d) { d.key(VK_ENTER); }, kDefault, CMDSRC_PUSHBUTTON},
        {"Esc cancels", [](Driver& d) { d.key(VK_ESC); }, DID_CANCEL, CMDSRC_ACCELERATOR},
        {"Alt+F4 closes", [](Driver& d) { d.key(VK_F4, KC_ALT); }, DID_CANCEL, CMDSRC_OTHER},
        {"Close from the system menu",
         [](Driver& d) {
             // Posted straight to the dialog with CMDSRC_MENU in mp2; the command the dialog then
             // sees still carries CMDSRC_OTHER.
             d.run([] { WinPostMsg(rec.dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE)); });
         },
         DID_CANCEL, CMDSRC_OTHER},
        {"a click on OK", clickItem(kDefault), kDefault, CMDSRC_PUSHBUTTON},
        {"a click on a button without tab stop", clickItem(kPlain), kPlain, CMDSRC_PUSHBUTTON},
        {"Space on the focused button", [](Driver& d) { d.key(VK_SPACE); }, kDefault, CMDSRC_PUSHBUTTON},
        {"Enter on another focused button",
         [](Driver& d) {
             // Tab moves the focus from OK to Other, so the Enter that follows presses the focused
             // button instead of the default one.
             d.key(VK_TAB);
             d.key(VK_ENTER);
         },
         kOther, CMDSRC_PUSHBUTTON},
        {"its mnemonic letter", [](Driver& d) { d.chr('o'); }, kOther, CMDSRC_PUSHBUTTON},
    };
    // A fresh Driver per ending, so each case starts from a newly started program.
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.how);
        Driver d;
        start(d);
        runDialog(d, buttonsDialog());
        ASSERT_TRUE(d.showing(rec.dlg));
        e.act(d);
        EXPECT_EQ(rec.result, e.result);
        // Each ending must yield exactly one WM_COMMAND.
        ASSERT_EQ(rec.commands.size(), 1u);
        EXPECT_EQ(rec.commands[0].second, e.source);
        expectOwnerBack(d);
    }
}

TEST(DlgDialog, PushButtonFiresOnlyWhenReleasedOverItAndLooksPressedMeanwhile) {
    Driver d;
    start(d);
    runDialog(d, buttonsDialog());
    const RECTL b = d.screenRect(d.child(rec.dlg, kDefault));
    // Inside the two outlines of a default button the bevel starts: light, dark when pressed.
    const LONG bx = b.xLeft + 2, by = b.yTop - 1 - 2;
    EXPECT_EQ(d.pixel(bx, by), sys(SYSCLR_BUTTONLIGHT));
    const POINTL c = centre(b);
    d.buttonDown(c.x, c.y);
    EXPECT_EQ(d.pixel(bx, by), sys(SYSCLR_BUTTONDARK));
    // While the button is held, moving the pointer off the button draws it released again.
    d.mouseMove(c.x, b.yTop + 30);
    EXPECT_EQ(d.pixel(bx, by), sys(SYSCLR_BUTTONLIGHT));
    // Releasing away from the button cancels the press, so no command is sent and the dialog stays
    // up.
    d.buttonUp(c.x, b.yTop + 30);
    EXPECT_TRUE(rec.commands.empty());
    EXPECT_TRUE(d.showing(rec.dlg));
    d.click(c.x, c.y);
    EXPECT_EQ(rec.result, kDefault);
}

TEST(DlgDialog, TabCyclesTheTabStopsAndArrowsMoveWithinTheGroup) {
    Driver d;
    start(d);
    runDialog(d, buttonsDialog());
    const HWND plain = d.child(rec.dlg, kPlain), def = d.child(rec.dlg, kDefault), other = d.child(rec.dlg, kOther);
    ASSERT_EQ(d.focusWindow(), def);
    d.key(VK_TAB);
    EXPECT_EQ(d.focusWindow(), other);
    // Tab moves only between OK and Other, the two tab stops.
    d.key(VK_TAB);  // wraps round, past the button without tab stop
    EXPECT_EQ(d.focusWindow(), def);
    d.key(VK_TAB, KC_SHIFT);
    EXPECT_EQ(d.focusWindow(), other);
    d.key(VK_BACKTAB);
    EXPECT_EQ(d.focusWindow(), def);
    // Arrow keys move within the group whether or not an item has WS_TABSTOP: Down from Other
    // wraps to Plain, the group's first item, and Left from Plain wraps back to Other.
    d.key(VK_RIGHT);
    EXPECT_EQ(d.focusWindow(), other);
    d.key(VK_DOWN);  // the group starts at the button with WS_GROUP
    EXPECT_EQ(d.focusWindow(), plain);
    d.key(VK_LEFT);
    EXPECT_EQ(d.focusWindow(), other);
    // Moving the focus never sends a command.
    EXPECT_TRUE(rec.commands.empty());
    d.key(VK_ESC);
    EXPECT_EQ(rec.result, static_cast<ULONG>(DID_CANCEL));
}

TEST(DlgDialog, MessageBoxFromInitDlgComesFirstAndTheDialogFollows) {
    Driver d;
    start(d);
    runDialog(d, buttonsDialog(), OnInit::MessageBox);
    const HWND box = d.findWindow("Error!");
    ASSERT_NE(box, 0u);
    USHORT id = 0;
    d.run([&] { id = WinQueryWindowUShort(box, QWS_ID); });
    // 75 is the id argument given to WinMessageBox in RecordingDlgProc.
    EXPECT_EQ(id, 75);
    EXPECT_EQ(d.activeWindow(), box);
    // While the box is up, the dialog is neither shown nor enabled, and the owner stays disabled.
    EXPECT_FALSE(d.showing(rec.dlg));
    EXPECT_FALSE(enabled(d, rec.dlg));
    EXPECT_FALSE(enabled(d, ownerFrame));

    d.key(VK_ENTER);
    EXPECT_EQ(rec.boxResult, static_cast<ULONG>(MBID_OK));
    EXPECT_FALSE(alive(d, box));
    EXPECT_TRUE(d.showing(rec.dlg));
    EXPECT_EQ(d.activeWindow(), rec.dlg);
    // Once the box returns, WinProcessDlg shows the dialog and gives the focus to the default
    // button, as without the box.
    EXPECT_EQ(d.focusWindow(), d.child(rec.dlg, kDefault));
    EXPECT_TRUE(enabled(d, rec.dlg));
    EXPECT_FALSE(enabled(d, ownerFrame));

    d.key(VK_ENTER);
    EXPECT_EQ(rec.result, kDefault);
    expectOwnerBack(d);
}

TEST(DlgDialog, DismissedDuringInitDlgItNeverShowsAndReturnsAtOnce) {
    Driver d;
    start(d);
    runDialog(d, buttonsDialog(), OnInit::Dismiss);
    // returned is already true right after runDialog, since WinProcessDlg never waited for input.
    EXPECT_TRUE(rec.returned);
    EXPECT_EQ(rec.result, 7u);
    EXPECT_FALSE(rec.everShown);
    expectOwnerBack(d);
}

TEST(DlgDialog, QuitDuringTheModalLoopEndsTheDialogAndReachesTheProgramLoop) {
    Driver d;
    start(d);
    runDialog(d, buttonsDialog());
    ASSERT_TRUE(d.showing(rec.dlg));
    // WM_QUIT goes to the queue rather than to a window; the modal loop ends with DID_ERROR and
    // the quit then stops WinGetMsg in OwnerMain, whose exit code join reports.
    d.run([] { WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0); });
    EXPECT_EQ(d.join(), 0);
    EXPECT_TRUE(rec.returned);
    EXPECT_EQ(rec.result, static_cast<ULONG>(DID_ERROR));
}

TEST(DlgDialog, MissingTemplateGivesDidErrorAndLeavesTheOwnerAlone) {
    Driver d;
    start(d);
    rec = {};
    // Starts nonzero so the later check proves WinLoadDlg wrote zero.
    HWND loaded = 1;
    open(d, [&loaded](HWND client) {
        // Resource 4242 is looked up in module 0; both calls fail without ever calling the dialog
        // procedure.
        rec.result = WinDlgBox(HWND_DESKTOP, client, RecordingDlgProc, 0, 4242, nullptr);
        loaded = WinLoadDlg(HWND_DESKTOP, client, RecordingDlgProc, 0, 4242, nullptr);
        rec.returned = true;
    });
    EXPECT_TRUE(rec.returned);
    EXPECT_EQ(rec.result, static_cast<ULONG>(DID_ERROR));
    EXPECT_EQ(loaded, 0u);
    EXPECT_EQ(rec.inits, 0);
    EXPECT_TRUE(enabled(d, ownerFrame));
    EXPECT_EQ(d.activeWindow(), ownerFrame);
}

TEST(DlgDialog, SitsRelativeToTheOwnerInDialogUnitsAndStaysOnTheScreen) {
    struct Case {
        int16_t x, y;
        bool clamped;
    };
    // The first two places stay on the screen and keep their position; 2000, -2000 would leave it,
    // so the dialog is moved back until its right edge is at 1024 and its bottom at 0.
    for (Case c : {Case{-50, -35, false}, Case{9, -40, false}, Case{2000, -2000, true}}) {
        SCOPED_TRACE(c.x);
        Driver d;
        start(d);
        LONG cxChar = 0, cyChar = 0, title = 0;
        d.run([&] {
            cxChar = WinQuerySysValue(HWND_DESKTOP, SV_CXCHAR);
            cyChar = WinQuerySysValue(HWND_DESKTOP, SV_CYCHAR);
            title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
        });
        // A horizontal unit is a quarter character width and a vertical one an eighth of a
        // character height, rounded down: with cxChar 8, 360 units give 720 pixels; with cyChar
        // 17, -35 units give floor(-74.375) = -75.
        auto px = [&](LONG du) { return static_cast<LONG>(std::floor(du * cxChar / 4.0)); };
        auto py = [&](LONG du) { return static_cast<LONG>(std::floor(du * cyChar / 8.0)); };
        runDialog(d, dialog("Placed", c.x, c.y, 360, 172,
                            {item(WC_BUTTON, kOkStyle, 160, 4, 40, 14, DID_OK, "OK")}));
        const RECTL client = d.screenRect(ownerClient);
        const RECTL r = d.screenRect(rec.dlg);
        EXPECT_EQ(r.xRight - r.xLeft, px(360));
        // The template height excludes the title bar, which adds its own height.
        EXPECT_EQ(r.yTop - r.yBottom, py(172) + title);
        if (c.clamped) {
            EXPECT_EQ(r.xRight, 1024);
            EXPECT_EQ(r.yBottom, 0);
        } else {
            // Template x and y count from the owner's client's lower-left corner, not from the
            // desktop: x -50 with cxChar 8 puts the dialog 100 pixels left of the client.
            EXPECT_EQ(r.xLeft, client.xLeft + px(c.x));
            EXPECT_EQ(r.yBottom, client.yBottom + py(c.y));
        }
        const RECTL ok = d.screenRect(d.child(rec.dlg, DID_OK));
        // Item positions count from the dialog window's lower-left corner in the same units.
        EXPECT_EQ(ok.xLeft, r.xLeft + px(160));
        EXPECT_EQ(ok.yBottom, r.yBottom + py(4));
        EXPECT_EQ(ok.xRight - ok.xLeft, px(40));
        EXPECT_EQ(ok.yTop - ok.yBottom, py(14));
        d.key(VK_ENTER);
        EXPECT_EQ(rec.result, static_cast<ULONG>(DID_OK));
    }
}

TEST(DlgDialog, FramesAndGroupBoxesLetEarlierItemsInsideThemShow) {
    Driver d;
    start(d);
    // As in an about box: a text, then a frame rectangle drawn round it.
    constexpr USHORT kInside = 301, kFrame = 302, kGroup = 303, kInGroup = 304;
    // The frame and group box come after the texts they surround, so they sit above them in
    // z-order, yet the texts must still show.
    runDialog(d, dialog("Layers", 10, 10, 220, 110,
                        {item(WC_STATIC, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER, 20, 80, 180, 8, kInside, "Inside the frame"),
                         item(WC_BUTTON, kOkStyle, 90, 4, 40, 14, DID_OK, "OK"),
                         item(WC_STATIC, WS_VISIBLE | WS_GROUP | SS_FGNDFRAME, 10, 70, 200, 30, kFrame, ""),
                         item(WC_STATIC, WS_VISIBLE | WS_GROUP | SS_GROUPBOX, 10, 22, 200, 40, kGroup, " Group "),
                         item(WC_STATIC, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT, 20, 35, 180, 8, kInGroup, "In the group")}));
    // Writes the screen to a file; nothing below compares against it.
    d.snapshot("/tmp/dlg_layers.png");
    const uint32_t bg = sys(SYSCLR_DIALOGBACKGROUND);
    for (USHORT id : {kInside, kInGroup}) {
        SCOPED_TRACE(id);
        // Any pixel differing from the dialog background inside a text item's rectangle shows that
        // the text was drawn.
        Ink k = ink(grab(d, d.screenRect(d.child(rec.dlg, id))), bg);
        EXPECT_TRUE(k.any);
    }
    // The frame's border is black all round; inside it, between the items, the dialog's grey.
    const Pixels frame = grab(d, d.screenRect(d.child(rec.dlg, kFrame)));
    EXPECT_EQ(frame.at(0, 0), sys(SYSCLR_WINDOWFRAME));
    EXPECT_EQ(frame.at(frame.width() - 1, frame.height() - 1), sys(SYSCLR_WINDOWFRAME));
    // Row height - 3 from the top lies just inside the frame's top border, half-way across, so the
    // frame's inside is left unfilled.
    EXPECT_EQ(frame.at(frame.width() / 2, frame.height() - 3), bg);
    // The items stay in template order, bottom to top, group box and frame included.
    std::vector<USHORT> order;
    d.run([&] {
        // Starting at the bottom and following QW_PREV walks upward through the z-order.
        for (HWND c = WinQueryWindow(rec.dlg, QW_BOTTOM); c; c = WinQueryWindow(c, QW_PREV)) {
            const USHORT id = WinQueryWindowUShort(c, QWS_ID);
            // Frame controls with ids from FID_SYSMENU to FID_CLIENT are skipped, leaving only
            // template items.
            if (id < FID_SYSMENU || id > FID_CLIENT) order.push_back(id);
        }
    });
    EXPECT_EQ(order, (std::vector<USHORT>{kInside, DID_OK, kFrame, kGroup, kInGroup}));
    // A click inside the group box reaches the text under it, not the box.
    const RECTL inGroup = d.screenRect(d.child(rec.dlg, kInGroup));
    HWND hit = 0;
    d.run([&] {
        POINTL p{inGroup.xLeft + 2, inGroup.yBottom + 2};
        // TRUE makes the search descend into children; the point lies inside both the group box
        // and the text, and the text must win.
        hit = WinWindowFromPoint(HWND_DESKTOP, &p, TRUE);
    });
    EXPECT_EQ(hit, d.child(rec.dlg, kInGroup));
    // Ends the dialog so the modal loop returns.
    d.key(VK_ENTER);
}

}  // namespace
