/* ClientWndProc: paints the empty client area and routes every command. */
#include "mainwnd/client.h"

#include "ids.h"

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        RECTL rect;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
        WinFillRect(hps, &rect, SYSCLR_WINDOW);
        WinEndPaint(hps);
        return 0;
    }
    case WM_ERASEBACKGROUND:
        return MRFROMSHORT(TRUE);
    case HM_QUERY_KEYS_HELP:
        return MRFROMSHORT(PANEL_KEYS_HELP);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
