/* The catalogue table and the launchers of the episode dialog. */
#include "episodes/catalogue.h"

#include "episodes/episode_dialog.h"
#include "ids.h"

const SEASONRANGE seasonTable[SEASON_COUNT] = {
    { 1002, 1026 },
    { 1027, 1048 },
    { 1049, 1074 },
    { 1075, 1100 },
    { 1101, 1126 },
    { 1127, 1152 },
    { 1153, 1177 }
};

LONG EpisodeNumberOf(USHORT command)
{
    LONG season;
    LONG position;

    for (season = 1; season <= SEASON_COUNT; season++) {
        const SEASONRANGE *range = &seasonTable[season - 1];
        if (command >= range->firstCommand && command <= range->lastCommand) {
            position = command - range->firstCommand + 1;
            /* Season 1 has no episode 102: its first row is 101, then 103 on. */
            if (season == 1)
                return position == 1 ? 101 : 101 + position;
            return 100 * season + position;
        }
    }
    return 0;
}

ULONG OpenEpisodeDialog(HWND owner, LONG episodeNumber)
{
    selectedEpisodeNumber = episodeNumber;
    return WinDlgBox(HWND_DESKTOP, owner, EpisodeDlgProc, 0, DLG_EPISODE, NULL);
}

ULONG LaunchEpisode(HWND owner, USHORT command)
{
    return OpenEpisodeDialog(owner, EpisodeNumberOf(command));
}

void ShowEpisode(HWND owner, LONG command)
{
    if (command < CMD_EPISODE_FIRST || command > CMD_EPISODE_LAST)
        return;
    LaunchEpisode(owner, (USHORT)command);
}
