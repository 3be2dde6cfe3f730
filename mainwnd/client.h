/* The client window of the main frame. */
#ifndef TELVANE_MAINWND_CLIENT_H
#define TELVANE_MAINWND_CLIENT_H

#include "pm/pm.h"

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
