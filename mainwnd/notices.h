/* The fixed notices, the two information dialogs and the quit sequence. */
#ifndef TELVANE_MAINWND_NOTICES_H
#define TELVANE_MAINWND_NOTICES_H

#include "pm/pm.h"

/* The only style bit that ShowNotice passes to WinMessageBox. */
#define NOTICE_STYLE MB_MOVEABLE

/* Each title and text pair is defined in notices.cpp and passed to ShowNotice with the text first,
   then the title. */
extern const char FAREWELL_TITLE[];
extern const char FAREWELL_TEXT[];
extern const char SHAREWARE_TITLE[];
extern const char SHAREWARE_TEXT[];
extern const char HELP_TITLE[];
extern const char HELP_TEXT[];
extern const char DATA_TITLE[];
extern const char DATA_TEXT[];
extern const char DISCLAIMER_TITLE[];
extern const char DISCLAIMER_TEXT[];

void ShowNotice(HWND client, const char *text, const char *title);
void QuitProgram(HWND client);
void ShowInfoDialog(HWND client, ULONG dialogId);
MRESULT EXPENTRY InfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
