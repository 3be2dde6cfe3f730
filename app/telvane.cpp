/* Start-up, the message loop and the orderly shutdown of the program. */
#include "app/telvane.h"
#include "app/globals.h"

#include <cstdio>

#include "app/help.h"
#include "ids.h"
#include "mainwnd/client.h"
#include "tooltips/tooltip.h"

HAB anchorBlock = 0;
HWND frameWindow = 0;

int TelvaneMain(int, char *[])
{
    HMQ messageQueue;
    HWND clientWindow;
    PFNWP menuBarProc;
    ULONG createFlags;
    QMSG qmsg;
    HWND helpInstance;

    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    WinRegisterClass(anchorBlock, CLIENT_CLASS, ClientWndProc, 0, 0);

    createFlags = FRAME_CREATE_FLAGS;
    frameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &createFlags, CLIENT_CLASS,
                                     FRAME_TITLE, 0, 0, ID_MAIN, &clientWindow);
    if (frameWindow == 0) {
        /* Telling the user why beats a silent exit that looks like success. */
        PCSZ why = WinQueryErrorText(anchorBlock);
        std::fprintf(stderr, "telvane: cannot create the main window: %s\n",
                     (why && *why) ? why : "the window system refused it");
        WinDestroyMsgQueue(messageQueue);
        WinTerminate(anchorBlock);
        return 1;
    }

    helpInstance = StartHelp(anchorBlock, messageQueue, frameWindow);

    /* The previous procedure is in place before any message reaches the subclass. */
    menuBarProc = WinSubclassWindow(WinWindowFromID(frameWindow, FID_MENU), MenuBarSubclassProc);
    WinSetWindowULong(WinWindowFromID(frameWindow, FID_MENU), QWL_USER, (ULONG)menuBarProc);

    while (WinGetMsg(anchorBlock, &qmsg, 0, 0, 0))
        WinDispatchMsg(anchorBlock, &qmsg);

    EndHelp(anchorBlock, messageQueue, helpInstance);
    WinDestroyWindow(frameWindow);
    WinDestroyMsgQueue(messageQueue);
    WinTerminate(anchorBlock);
    return 0;
}
