// One desktop per WinInitialize .. WinTerminate: a program that terminates
// with everything still open and initialises again starts from nothing.
#include <gtest/gtest.h>

#include "core_harness.h"

namespace {

// What each of the two runs leaves behind to compare: its frame and that frame's shell-given
// position.
struct Run {
    SWP framePos{};
    HWND frame = 0;
};
Run g_runs[2];
// Every field starts at a non-zero or TRUE value, so the test passes only if run 1 really stored
// the zeros it expects.
struct Leftovers {
    BOOL oldFrameValid = TRUE;
    HWND capture = 1, active = 1, focus = 1;
    HACCEL queueAccel = 1;
    BOOL oldHookRan = TRUE;
    HWND oldClassWindow = 1;
} g_left;

// Accepts every help request; if this hook outlived run 0, WinCallHelpHook in run 1 would return
// TRUE.
BOOL EXPENTRY TakeEveryHelpRequest(HAB, SHORT, USHORT, USHORT, PRECTL) { return TRUE; }

int twoRunsMain(int, char**) {
    for (int run = 0; run < 2; ++run) {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        // Run 1 probes before creating anything of its own, so each answer reflects only what run
        // 0 left behind.
        if (run == 1) {
            g_left.oldFrameValid = WinIsWindow(hab, g_runs[0].frame);
            g_left.capture = WinQueryCapture(HWND_DESKTOP);
            g_left.active = WinQueryActiveWindow(HWND_DESKTOP);
            g_left.focus = WinQueryFocus(HWND_DESKTOP);
            g_left.queueAccel = WinQueryAccelTable(hab, NULLHANDLE);
            g_left.oldHookRan = WinCallHelpHook(hab, HLPM_WINDOW, 1, 1, nullptr);
            // The class was registered in run 0 only, so this creation should fail and yield 0.
            g_left.oldClassWindow = WinCreateWindow(HWND_DESKTOP, "FirstRunOnly", "", 0, 0, 0, 10, 10, 0,
                                                    HWND_TOP, 1, nullptr, nullptr);
        }
        WinRegisterClass(hab, "Recording", core_test::RecordingWndProc, 0, 0);
        ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_SHELLPOSITION | FCF_TASKLIST;
        HWND client = 0;
        g_runs[run].frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "Recording", "Run", 0, 0, 1, &client);
        WinQueryWindowPos(g_runs[run].frame, &g_runs[run].framePos);
        // Run 0 ends with WinTerminate alone, leaving open its frame, queue, class, timer,
        // accelerator table, hook, capture and a posted message.
        if (run == 0) {
            // Everything a run can hold, left open on purpose.
            WinRegisterClass(hab, "FirstRunOnly", core_test::RecordingWndProc, 0, 0);
            WinStartTimer(hab, client, 1, 10);
            WinSetAccelTable(hab, 0x4242, NULLHANDLE);
            WinSetHook(hab, hmq, HK_HELP, reinterpret_cast<PFN>(TakeEveryHelpRequest), 0);
            WinSetCapture(HWND_DESKTOP, client);
            WinPostMsg(client, WM_USER, 0, 0);
            WinTerminate(hab);
        } else {
            // Run 1 closes in the usual order: frame, then queue, then WinTerminate.
            WinDestroyWindow(g_runs[run].frame);
            WinDestroyMsgQueue(hmq);
            WinTerminate(hab);
        }
    }
    return 0;
}

}  // namespace

TEST(Lifetime, InitialisingAgainAfterTerminateStartsFromNothing) {
    pm::testing::Driver d;
    d.start(twoRunsMain);
    ASSERT_EQ(d.join(), 0);
    // Both frames used FCF_SHELLPOSITION, so equal positions show that shell placement started
    // over with the new desktop.
    const SWP& a = g_runs[0].framePos;
    const SWP& b = g_runs[1].framePos;
    EXPECT_EQ(std::vector<LONG>({a.x, a.y, a.cx, a.cy}), std::vector<LONG>({b.x, b.y, b.cx, b.cy}))
        << "the shell position of the second run's frame moved on";
    EXPECT_FALSE(g_left.oldFrameValid);
    EXPECT_EQ(g_left.capture, 0u);
    EXPECT_EQ(g_left.active, 0u);
    EXPECT_EQ(g_left.focus, 0u);
    EXPECT_EQ(g_left.queueAccel, 0u);
    EXPECT_FALSE(g_left.oldHookRan);
    EXPECT_EQ(g_left.oldClassWindow, 0u) << "a class of the first run is still registered";
}
