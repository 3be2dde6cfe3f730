// A small PM program for the dialog tests: an owner frame whose client runs
// `dlgtest::onOpen` when it receives WM_USER, so that a test can open a
// dialog or message box from inside a window procedure, as programs do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pm/driver.h"
#include "pm/pm.h"

namespace dlgtest {

inline std::function<void(HWND client)> onOpen;
inline HWND ownerFrame = 0;
inline HWND ownerClient = 0;
inline constexpr LONG kOwnerX = 120, kOwnerY = 160, kOwnerCx = 640, kOwnerCy = 420;

inline MRESULT EXPENTRY OwnerClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_USER:
            if (onOpen) onOpen(hwnd);
            return 0;
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
            WinFillRect(hps, &r, SYSCLR_WINDOW);
            WinEndPaint(hps);
            return 0;
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

inline int OwnerMain(int, char**) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "DlgTestOwner", OwnerClientProc, CS_SIZEREDRAW, 0);
    ULONG fl = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    ownerFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "DlgTestOwner", "Owner", 0, 0, 1, &ownerClient);
    WinSetWindowPos(ownerFrame, HWND_TOP, kOwnerX, kOwnerY, kOwnerCx, kOwnerCy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyWindow(ownerFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

// Starts the owner program.
inline void start(pm::testing::Driver& d) {
    onOpen = nullptr;
    d.start(OwnerMain);
}

// Runs `f` inside the owner client's window procedure; returns once the
// program is idle (typically inside the modal loop `f` started).
inline void open(pm::testing::Driver& d, std::function<void(HWND)> f) {
    onOpen = std::move(f);
    d.run([] { WinPostMsg(ownerClient, WM_USER, 0, 0); });
}

// ---- templates

inline pm::testing::DialogItem item(PCSZ cls, ULONG style, int16_t x, int16_t y, int16_t cx, int16_t cy,
                                    uint16_t id, std::string text) {
    pm::testing::DialogItem t{};
    t.cls = cls;
    t.style = static_cast<uint32_t>(style);
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.id = id;
    t.text = std::move(text);
    return t;
}

inline constexpr ULONG kDlgStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
inline constexpr ULONG kOkStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT;

inline pm::testing::DialogItem dialog(std::string title, int16_t x, int16_t y, int16_t cx, int16_t cy,
                                      std::vector<pm::testing::DialogItem> children) {
    pm::testing::DialogItem t = item(WC_FRAME, kDlgStyle, x, y, cx, cy, 100, std::move(title));
    t.frameFlags = FCF_TITLEBAR | FCF_SYSMENU;
    t.children = std::move(children);
    return t;
}

// ---- pixels

struct Pixels {
    RECTL rect{};                 // PM desktop coordinates
    std::vector<uint32_t> rows;   // top row first
    LONG width() const { return rect.xRight - rect.xLeft; }
    LONG height() const { return rect.yTop - rect.yBottom; }
    // (x, y) counted from the top-left corner, like the painter.
    uint32_t at(LONG x, LONG y) const { return rows[static_cast<size_t>(y * width() + x)]; }
};

inline Pixels grab(pm::testing::Driver& d, RECTL r) {
    Pixels p;
    p.rect = r;
    p.rows = d.pixels(r);
    return p;
}

// Bounding box (top-left based, half-open) of the pixels that differ from `bg`.
struct Ink {
    LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
};

inline Ink ink(const Pixels& p, uint32_t bg) {
    Ink k;
    for (LONG y = 0; y < p.height(); ++y)
        for (LONG x = 0; x < p.width(); ++x)
            if (p.at(x, y) != bg) {
                if (!k.any) k = {x, y, x + 1, y + 1, true};
                k.x0 = std::min(k.x0, x);
                k.y0 = std::min(k.y0, y);
                k.x1 = std::max(k.x1, x + 1);
                k.y1 = std::max(k.y1, y + 1);
            }
    return k;
}

inline POINTL centre(const RECTL& r) { return {(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2}; }

inline uint32_t sys(LONG clr) { return static_cast<uint32_t>(WinQuerySysColor(HWND_DESKTOP, clr, 0)); }

}  // namespace dlgtest
