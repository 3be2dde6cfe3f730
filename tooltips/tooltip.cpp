/* MenuBarSubclassProc: hit-tests the toolbar buttons under the pointer,
 * shows and removes the tooltip window, and polls with a timer whether the
 * pointer has left the menu bar.  Every message goes on, unchanged, to the
 * menu's own procedure. */
#include "tooltips/tooltip.h"

#include "app/globals.h"
#include "ids.h"

// Nonzero while tooltips are shown; a button-2 double-click on the menu bar flips it between 1 and
// 0.
LONG tooltipsEnabled = 1;
HWND tooltipWindow = 0;
USHORT tooltipItem = 0;
// Eleven toolbar commands, then a 0 entry that HitToolbarButton returns when no button holds the
// pointer.
const USHORT toolbarCommands[12] = {CMD_QUIT,         CMD_HELP_TEXT,    CMD_DISCLAIMER,  CMD_INFO,
                                    CMD_ABOUT,        CMD_SHAREWARE,    CMD_OTHER_PROGRAMS,
                                    CMD_PREV_EPISODE, CMD_NEXT_EPISODE, CMD_PREV_SEASON, CMD_NEXT_SEASON, 0};

static const char TOOLTIP_FONT[] = "8.Helv";
static const BYTE TOOLTIP_BACKGROUND[3] = {0xFF, 0xFF, 0xFF};

/* The toolbar button under (x, y), 0 for none; rect receives its rectangle. */
static USHORT HitToolbarButton(HWND menu, PFNWP previous, SHORT x, SHORT y, RECTL *rect)
{
    USHORT candidate = 0;
    int i;

    // Each pass overwrites rect, so it ends up holding the rectangle of the button that was found;
    // the strict comparisons treat a pointer on a button's edge as outside it.
    for (i = 0; i < 12; i++) {
        candidate = toolbarCommands[i];
        previous(menu, MM_QUERYITEMRECT, MPFROM2SHORT(candidate, FALSE), MPFROMP(rect));
        if (rect->xLeft < x && x < rect->xRight && rect->yBottom < y && y < rect->yTop)
            break;
    }
    /* The walk ends on the final 0 entry when no button holds the pointer. */
    return candidate;
}

static void CreateTooltip(HWND menu, USHORT hit, const RECTL *button)
{
    ULONG createFlags = FCF_BORDER;
    HWND client = 0;
    POINTL corner;
    CHAR text[TOOLTIP_TEXT_SIZE];

    // The item is recorded even if creation fails; a later mouse move with no window then tries to
    // create one again.
    tooltipItem = hit;
    tooltipWindow = WinCreateStdWindow(HWND_DESKTOP, 0, &createFlags, WC_STATIC, "",
                                       SS_TEXT | DT_VCENTER, NULLHANDLE, ID_TOOLTIP, &client);
    if (tooltipWindow != 0) {
        corner.x = button->xLeft;
        corner.y = button->yBottom;
        WinMapWindowPoints(menu, HWND_DESKTOP, &corner, 1);
        // PM's y axis grows upward, so subtracting TOOLTIP_GAP from the button's mapped
        // bottom-left corner puts the tooltip below the button, in desktop coordinates.
        WinSetWindowPos(tooltipWindow, HWND_TOP, corner.x, corner.y - TOOLTIP_GAP, TOOLTIP_WIDTH,
                        TOOLTIP_HEIGHT, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        WinSetPresParam(client, PP_FONTNAMESIZE, sizeof TOOLTIP_FONT, (PVOID)TOOLTIP_FONT);
        WinSetPresParam(client, PP_BACKGROUNDCOLOR, sizeof TOOLTIP_BACKGROUND, (PVOID)TOOLTIP_BACKGROUND);
        // The tooltip text is the string-table entry whose id equals the button's command id.
        WinLoadString(anchorBlock, NULLHANDLE, hit, TOOLTIP_TEXT_SIZE, text);
        WinSetWindowText(client, text);
    }
    // The timer starts even when creation failed and keeps running until TooltipTimer sees the
    // pointer outside the bar.
    WinStartTimer(anchorBlock, menu, ID_TOOLTIP_TIMER, TOOLTIP_INTERVAL);
}

static void TooltipMouseMove(HWND menu, PFNWP previous, MPARAM mp1)
{
    RECTL button;
    USHORT hit;

    if (WinQueryActiveWindow(HWND_DESKTOP) != frameWindow || !tooltipsEnabled)
        return;
    hit = HitToolbarButton(menu, previous, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1), &button);
    // A hit on another button, or on none (0), removes the current tooltip first, so a new one can
    // be made for the new button.
    if (tooltipWindow != 0 && hit != tooltipItem) {
        WinDestroyWindow(tooltipWindow);
        tooltipWindow = 0;
    }
    if (tooltipWindow == 0 && hit != 0)
        CreateTooltip(menu, hit, &button);
}

static void TooltipTimer(HWND menu)
{
    SWP bar;
    POINTL pointer;

    // The bar's position is in its parent's coordinates and the pointer is mapped into the frame
    // window's; the edges count as inside.
    WinQueryWindowPos(menu, &bar);
    WinQueryPointerPos(HWND_DESKTOP, &pointer);
    WinMapWindowPoints(HWND_DESKTOP, frameWindow, &pointer, 1);
    if (bar.x <= pointer.x && pointer.x <= bar.x + bar.cx && bar.y <= pointer.y && pointer.y <= bar.y + bar.cy)
        return;
    if (tooltipWindow != 0)
        WinDestroyWindow(tooltipWindow);
    tooltipWindow = 0;
    WinStopTimer(anchorBlock, menu, ID_TOOLTIP_TIMER);
}

MRESULT EXPENTRY MenuBarSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    PFNWP previous = (PFNWP)WinQueryWindowULong(hwnd, QWL_USER);

    switch (msg) {
    case WM_MOUSEMOVE:
        TooltipMouseMove(hwnd, previous, mp1);
        break;
    case WM_TIMER:
        TooltipTimer(hwnd);
        break;
    case WM_BUTTON2DBLCLK:
        // Turning tooltips off leaves any open tooltip in place for the timer to remove.
        tooltipsEnabled = tooltipsEnabled ? 0 : 1;
        break;
    default:
        break;
    }
    // The procedure that was replaced is kept in the QWL_USER window word, and every message still
    // goes on to it.
    return previous(hwnd, msg, mp1, mp2);
}
