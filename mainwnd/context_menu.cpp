/* ShowContextMenu: pops up the context menu at the requested position. */
#include "mainwnd/context_menu.h"

#include "ids.h"

#define CONTEXT_MENU_FLAGS (PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD)

/* One loaded menu serves every request, so a long session does not pile up
 * hidden menu windows; it is loaded again only when it is gone. */
static HWND contextMenu = 0;

void ShowContextMenu(HWND client, MPARAM position)
{
    LONG x = (SHORT)SHORT1FROMMP(position);
    LONG y = (SHORT)SHORT2FROMMP(position);

    if (contextMenu == 0 || !WinIsWindow(WinQueryAnchorBlock(client), contextMenu) ||
        WinQueryWindow(contextMenu, QW_OWNER) != client)
        contextMenu = WinLoadMenu(client, NULLHANDLE, ID_CONTEXT_MENU);
    if (contextMenu == 0)
        return;
    WinPopupMenu(client, client, contextMenu, x, y, 0, CONTEXT_MENU_FLAGS);
}
