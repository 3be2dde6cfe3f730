/* The popup menu of the client window (one loaded menu, shown again each time). */
#ifndef TELVANE_MAINWND_CONTEXT_MENU_H
#define TELVANE_MAINWND_CONTEXT_MENU_H

#include "pm/pm.h"

void ShowContextMenu(HWND client, MPARAM position);

#endif
