/* EpisodeDlgProc: fills the dialog from the data file; any command ends it. */
#include "episodes/episode_dialog.h"

#include "episodes/episode_file.h"

LONG selectedEpisodeNumber = 0;

MRESULT EXPENTRY EpisodeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        LoadEpisodeFile(selectedEpisodeNumber, hwnd);
        return MRFROMSHORT(FALSE);
    case WM_COMMAND:
        WinDismissDlg(hwnd, 1);
        return 0;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
