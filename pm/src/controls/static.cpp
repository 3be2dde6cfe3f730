// Placeholder until the control is written.
#include "controls/classes.h"

namespace pm {
MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
}  // namespace pm
