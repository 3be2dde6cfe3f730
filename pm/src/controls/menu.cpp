// Placeholder until the menu control is written.
#include "controls/classes.h"

namespace pm {
MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
}  // namespace pm

extern "C" HWND APIENTRY WinLoadMenu(HWND, HMODULE, ULONG) { return 0; }
