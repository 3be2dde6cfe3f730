// Top-level windows shown apart, each a host window of its own, each drawing
// into a surface of its own: one covered by another still keeps its picture
// up to date beneath it.
#include <gtest/gtest.h>

#include "pm/driver.h"
#include "pm/pm.h"

namespace {

// The back client's fill colour; the test changes it mid-way and sets it back at its end, so a
// later run starts from the same colour.
LONG g_backColour = 0xCC2020;
// Set by twoFrames on the application's thread and read by the test after start returns.
HWND g_back = 0, g_backClient = 0, g_front = 0;

MRESULT EXPENTRY SolidProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r;
        // The rectangle filled in by WinBeginPaint is overwritten by WinQueryWindowRect just
        // below, so every paint fills the whole window, including any part another window covers.
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinQueryWindowRect(hwnd, &r);
        // Only the back client uses g_backColour; every other window of this class, here the front
        // client, fills with the fixed colour.
        WinFillRect(hps, &r, hwnd == g_backClient ? g_backColour : 0x20A040);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The program the driver runs: a back frame at (100, 100), 400 x 300, then a front frame at (200,
// 150), 200 x 150, placed on top and activated, then the message loop until WinGetMsg returns
// false.
int twoFrames(int, char**) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Solid", SolidProc, 0, 0);
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    HWND frontClient = 0;
    g_back = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "Solid", "Back", 0, 0, 1, &g_backClient);
    WinSetWindowPos(g_back, HWND_TOP, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    g_front = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "Solid", "Front", 0, 0, 2, &frontClient);
    WinSetWindowPos(g_front, HWND_TOP, 200, 150, 200, 150, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    // The front frame is destroyed before the back one, the reverse of creation.
    WinDestroyWindow(g_front);
    WinDestroyWindow(g_back);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

TEST(Surfaces, ACoveredTopLevelWindowStillPaintsBeneathTheOneOverIt) {
    pm::testing::Driver driver;
    // Each top-level window gets a host window and a surface of its own, so the back frame's
    // picture can be read even where the front frame covers it.
    driver.hostWindows();
    driver.start(twoFrames);
    // (250, 200) on the desktop lies under the front frame's client.
    const LONG coveredX = 250 - 100, coveredY = 200 - 100, openX = 20, openY = 40;
    const uint32_t before = driver.surfacePixel(g_back, coveredX, coveredY);
    EXPECT_EQ(before, driver.surfacePixel(g_back, openX, openY));
    // On the screen (250, 200) shows the front surface at (250 - 200, 200 - 150) = (50, 50).
    EXPECT_EQ(driver.pixel(250, 200), driver.surfacePixel(g_front, 50, 50));

    // Runs on the application's thread: the colour changes, and the whole back client is marked
    // invalid so it repaints.
    driver.run([] {
        g_backColour = 0x2040CC;
        WinInvalidateRect(g_backClient, nullptr, FALSE);
    });
    // Waits until the repaint has finished before any pixel is read.
    driver.waitIdle();
    const uint32_t after = driver.surfacePixel(g_back, openX, openY);
    EXPECT_NE(after, before);
    EXPECT_EQ(driver.surfacePixel(g_back, coveredX, coveredY), after) << "the covered part was left unpainted";
    EXPECT_EQ(driver.pixel(250, 200), driver.surfacePixel(g_front, 50, 50)) << "the screen shows the front frame";
    // closeRequest ends the message loop, and join returns twoFrames' result, which is 0.
    driver.closeRequest();
    EXPECT_EQ(driver.join(), 0);
    g_backColour = 0xCC2020;
}

}  // namespace
