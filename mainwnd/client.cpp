/* ClientWndProc: paints the empty client area and routes every command. */
#include "mainwnd/client.h"

#include "episodes/catalogue.h"
#include "ids.h"
#include "mainwnd/context_menu.h"
#include "mainwnd/cursor.h"
#include "mainwnd/notices.h"

// Each known command goes to its handler, and the handler returns 0. Commands from
// CMD_EPISODE_FIRST to CMD_EPISODE_LAST (1002 to 1177) move the episode cursor and launch that
// episode. Any other command, and any unhandled message, goes to WinDefWindowProc.
MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND: {
        // The command identifier is the low word of mp1.
        USHORT command = SHORT1FROMMP(mp1);

        switch (command) {
        case CMD_QUIT:
            QuitProgram(hwnd);
            return 0;
        case CMD_SHAREWARE:
            ShowNotice(hwnd, SHAREWARE_TEXT, SHAREWARE_TITLE);
            return 0;
        case CMD_OTHER_PROGRAMS:
            ShowInfoDialog(hwnd, DLG_OTHER_PROGRAMS);
            return 0;
        case CMD_HELP_TEXT:
            ShowNotice(hwnd, HELP_TEXT, HELP_TITLE);
            return 0;
        case CMD_INFO:
            ShowNotice(hwnd, DATA_TEXT, DATA_TITLE);
            return 0;
        case CMD_ABOUT:
            ShowInfoDialog(hwnd, DLG_ABOUT);
            return 0;
        case CMD_DISCLAIMER:
            ShowNotice(hwnd, DISCLAIMER_TEXT, DISCLAIMER_TITLE);
            return 0;

        case CMD_PREV_EPISODE:
            PreviousEpisode(hwnd);
            return 0;
        case CMD_NEXT_EPISODE:
            NextEpisode(hwnd);
            return 0;
        case CMD_PREV_SEASON:
            PreviousSeason(hwnd);
            return 0;
        case CMD_NEXT_SEASON:
            NextSeason(hwnd);
            return 0;
        default:
            // The range check includes both ends: 1002 opens the first episode and 1177 the last,
            // while 1001 and 1178 fall through to the default.
            if (command >= CMD_EPISODE_FIRST && command <= CMD_EPISODE_LAST) {
                /* Set before the dialog opens, so navigation goes on from here. */
                currentEpisodeCommand = command;
                LaunchEpisode(hwnd, command);
                return 0;
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
    }
    case WM_PAINT: {
        RECTL rect;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
        // Only the invalid rectangle that WinBeginPaint returns is filled, with the system window
        // colour.
        WinFillRect(hps, &rect, SYSCLR_WINDOW);
        WinEndPaint(hps);
        return 0;
    }
    case WM_ERASEBACKGROUND:
        return MRFROMSHORT(TRUE);
    // Answers the help manager's keys-help query with panel PANEL_KEYS_HELP (256).
    case HM_QUERY_KEYS_HELP:
        return MRFROMSHORT(PANEL_KEYS_HELP);
    case WM_CONTEXTMENU:
        // mp1 carries the pointer position, which ShowContextMenu unpacks into signed x and y.
        ShowContextMenu(hwnd, mp1);
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
