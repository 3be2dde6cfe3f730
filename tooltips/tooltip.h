/* Tooltips for the toolbar row of the action bar: the menu-bar subclass. */
#ifndef TELVANE_TOOLTIPS_TOOLTIP_H
#define TELVANE_TOOLTIPS_TOOLTIP_H

#include "pm/pm.h"

#define TOOLTIP_WIDTH 145
#define TOOLTIP_HEIGHT 16
#define TOOLTIP_GAP 24 /* from the button's bottom edge to the tooltip's */
#define TOOLTIP_INTERVAL 50
#define TOOLTIP_TEXT_SIZE 32

extern LONG tooltipsEnabled;
extern HWND tooltipWindow;
extern USHORT tooltipItem;
extern const USHORT toolbarCommands[12];

MRESULT EXPENTRY MenuBarSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
