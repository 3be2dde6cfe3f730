/* Notices in message boxes, the About and Other Programs dialogs, and the
 * farewell sequence of the Exit command. */
#include "mainwnd/notices.h"

#include "ids.h"

// Shown first by QuitProgram, before the shareware notice.
const char FAREWELL_TITLE[] = "Quill-Moth Incorporated";
const char FAREWELL_TEXT[] = "Thanks for using the T.L.V.!";

// Shown by CMD_SHAREWARE, and again as the second notice of QuitProgram.
const char SHAREWARE_TITLE[] = "Obnoxious Shareware Notice";
const char SHAREWARE_TEXT[] =
    "This program took quite a bit of hard\n"
    "work to program (THOUSANDS of lines of\n"
    "C++ code).\n"
    "\n"
    "\n"
    "\n"
    "            Corwin J. Pelletree\n"
    "            1482 Tamarack Hollow Road\n"
    "            Wrenfield Falls, VT 05987\n";

// Shown by CMD_HELP_TEXT.
const char HELP_TITLE[] = "Totally Useless Help";
const char HELP_TEXT[] =
    "Basically, if you found this Help Section,\n"
    "you don't really need any help.\n"
    "\n"
    "Use the drop down menus on the menu\n"
    "bar and choose from any of the various \n"
    "program options.\n"
    "\n"
    "You can also use the buttons on the toolbar to perform some of the same actions.\n"
    "\n"
    "Oh! And a right mouse click anywhere inside the window pops up a Context Sensitive menu with the same options!\n"
    "\n"
    "The F1 Key will open the online help file which has some more detailed help.\n";

// Shown by CMD_INFO.
const char DATA_TITLE[] = "The Info In This Program";
const char DATA_TEXT[] = "I used: < Data Not Available > in any of the data fields that were incomplete.\n";

// Shown by CMD_DISCLAIMER.
const char DISCLAIMER_TITLE[] = "Standard Weasely Disclaimer";
const char DISCLAIMER_TEXT[] =
    "Skyrael: KVL and all of its characters and situations are trademarks of Halvard-Tresk "
    "Television Studios. All rights reserved.\n"
    "\n"
    "The use of any of these protected character names or situations in this program is "
    "strictly for entertainment purposes only!\n";

void ShowNotice(HWND client, const char *text, const char *title)
{
    // The box is owned by the client window, so it stays above it. WinMessageBox returns only
    // after the user dismisses the box, and its result is ignored.
    WinMessageBox(HWND_DESKTOP, client, text, title, ID_NOTICE_BOX, NOTICE_STYLE);
}

void QuitProgram(HWND client)
{
    // Both boxes are modal, so the farewell and then the shareware notice must each be dismissed
    // before WM_CLOSE is posted. The close is queued rather than handled inside this call.
    ShowNotice(client, FAREWELL_TEXT, FAREWELL_TITLE);
    ShowNotice(client, SHAREWARE_TEXT, SHAREWARE_TITLE);
    WinPostMsg(client, WM_CLOSE, 0, 0);
}

void ShowInfoDialog(HWND client, ULONG dialogId)
{
    // A resource module handle of 0 loads the dialog from the program's own resources. WinDlgBox
    // returns only after InfoDlgProc dismisses the dialog.
    WinDlgBox(HWND_DESKTOP, client, InfoDlgProc, 0, dialogId, NULL);
}

MRESULT EXPENTRY InfoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
        // Any WM_COMMAND, from whichever button sent it, closes the dialog with result 1. All
        // other messages get the default dialog handling.
        WinDismissDlg(hwnd, 1);
        return 0;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
