/* Online help hookup and the help hook. */
#include "app/help.h"

HWND StartHelp(HAB hab, HMQ queue, HWND frame)
{
    HELPINIT helpInit;
    HWND helpInstance;

    helpInit.cb = 44;
    helpInit.ulReturnCode = 0;
    helpInit.pszTutorialName = NULL;
    helpInit.phtHelpTable = (PHELPTABLE)HELP_TABLE_REFERENCE;
    helpInit.hmodHelpTableModule = 0;
    helpInit.hmodAccelActionBarModule = 0;
    helpInit.idAccelTable = 0;
    helpInit.idActionBar = 0;
    helpInit.pszHelpWindowTitle = (PSZ)HELP_WINDOW_TITLE;
    helpInit.fShowPanelId = 0;
    helpInit.pszHelpLibraryName = (PSZ)HELP_LIBRARY;

    helpInstance = WinCreateHelpInstance(hab, &helpInit);
    if (helpInstance != 0 && helpInit.ulReturnCode != 0) {
        /* An instance without its library is of no use: run without help. */
        WinDestroyHelpInstance(helpInstance);
        helpInstance = 0;
    }
    if (helpInstance == 0)
        return 0;

    WinAssociateHelpInstance(helpInstance, frame);
    WinSetHook(hab, queue, HK_HELP, (PFN)HelpHook, 0);
    return helpInstance;
}

void EndHelp(HAB hab, HMQ queue, HWND helpInstance)
{
    if (helpInstance == 0)
        return;
    WinReleaseHook(hab, queue, HK_HELP, (PFN)HelpHook, 0);
    WinDestroyHelpInstance(helpInstance);
}

/* Takes the help requests of message boxes (window mode, subtopic 1) and
 * shows the panel named by the topic; everything else goes on to the help
 * manager. */
BOOL EXPENTRY HelpHook(HAB hab, SHORT usMode, USHORT idTopic, USHORT idSubTopic, PRECTL prcPosition)
{
    HWND activeWindow;

    (void)hab;
    (void)prcPosition;
    if (usMode == HLPM_WINDOW && idSubTopic == 1) {
        activeWindow = WinQueryActiveWindow(HWND_DESKTOP);
        WinSendMsg(WinQueryHelpInstance(activeWindow), HM_DISPLAY_HELP, MPFROMLONG((ULONG)idTopic),
                   MPFROMSHORT(HM_RESOURCEID));
        return TRUE;
    }
    return FALSE;
}
