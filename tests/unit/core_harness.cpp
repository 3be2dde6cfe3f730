/*
 * A PM program run through the test driver: one frame whose client uses a procedure that logs
 * every message it gets into a shared list. App starts this program, takes the frame and client
 * from globals that harnessMain sets, and ends it when destroyed.
 */
#include "core_harness.h"

namespace core_test {

namespace {
HWND g_frame = 0, g_client = 0;

int harnessMain(int, char**) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Recording", RecordingWndProc, 0, 0);
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    g_frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fl, "Recording", "Harness", 0, 0, 1, &g_client);
    WinSetWindowPos(g_frame, 0, 100, 100, 400, 300, SWP_MOVE | SWP_SIZE);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyWindow(g_frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
}  // namespace

// A function-local static, so it exists on first use; App's constructor empties it.
std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}

std::vector<Seen> seenOf(ULONG msg) {
    std::vector<Seen> out;
    for (const auto& s : seen())
        if (s.msg == msg) out.push_back(s);
    return out;
}

// Logs each message first, then answers it: WM_USER + 1 returns mp1 doubled, so 21 comes back as
// 42.
MRESULT EXPENTRY RecordingWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    seen().push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        WinFillRect(hps, &r, SYSCLR_WINDOW);
        WinEndPaint(hps);
        return 0;
    }
    if (msg == WM_USER + 1) return MRFROMLONG(LONGFROMMP(mp1) * 2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

App::App() {
    seen().clear();
    driver.start(harnessMain);
    frame = g_frame;
    client = g_client;
}

// Asks the loop to close, then waits for harnessMain to return.
App::~App() {
    driver.closeRequest();
    driver.join();
}

// h is set inside driver.run and stays 0 if creation fails.
HWND App::makeChild(LONG x, LONG y, LONG cx, LONG cy, ULONG id) {
    HWND h = 0;
    driver.run([&] {
        h = WinCreateWindow(client, "Recording", "", WS_VISIBLE, x, y, cx, cy, client, HWND_TOP, id, nullptr,
                            nullptr);
    });
    return h;
}

}  // namespace core_test
