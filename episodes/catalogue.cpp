/* The catalogue table and the launchers of the episode dialog. */
#include "episodes/catalogue.h"

#include "episodes/episode_dialog.h"
#include "ids.h"

const SEASONRANGE seasonTable[SEASON_COUNT] = {
    { CMD_SEASON1_FIRST, CMD_SEASON1_LAST },
    { CMD_SEASON2_FIRST, CMD_SEASON2_LAST },
    { CMD_SEASON3_FIRST, CMD_SEASON3_LAST },
    { CMD_SEASON4_FIRST, CMD_SEASON4_LAST },
    { CMD_SEASON5_FIRST, CMD_SEASON5_LAST },
    { CMD_SEASON6_FIRST, CMD_SEASON6_LAST },
    { CMD_SEASON7_FIRST, CMD_SEASON7_LAST }
};

// Walks the seasons in order and turns the command's offset within its range into a number: the
// second command of season 3 gives 100 * 3 + 2 = 302.
LONG EpisodeNumberOf(USHORT command)
{
    LONG season;
    LONG position;

    for (season = 1; season <= SEASON_COUNT; season++) {
        const SEASONRANGE *range = &seasonTable[season - 1];
        if (command >= range->firstCommand && command <= range->lastCommand) {
            // Counts from 1, so the range's first command is position 1.
            position = command - range->firstCommand + 1;
            /* Season 1 has no episode 102: its first row is 101, then 103 on. */
            if (season == 1)
                return position == 1 ? 101 : 101 + position;
            return 100 * season + position;
        }
    }
    // A command outside every season falls through to 0.
    return 0;
}

ULONG OpenEpisodeDialog(HWND owner, LONG episodeNumber)
{
    // This must be set before WinDlgBox, because the dialog's WM_INITDLG reads this global to
    // choose which file to load.
    selectedEpisodeNumber = episodeNumber;
    return WinDlgBox(HWND_DESKTOP, owner, EpisodeDlgProc, 0, DLG_EPISODE, NULL);
}

ULONG LaunchEpisode(HWND owner, USHORT command)
{
    return OpenEpisodeDialog(owner, EpisodeNumberOf(command));
}

void ShowEpisode(HWND owner, LONG command)
{
    // Both bounds are inclusive; any other value is dropped before the USHORT cast.
    if (command < CMD_EPISODE_FIRST || command > CMD_EPISODE_LAST)
        return;
    LaunchEpisode(owner, (USHORT)command);
}
