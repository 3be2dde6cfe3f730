/* Episode and season steps through the catalogue, with wrap-around. */
#include "mainwnd/cursor.h"

#include "episodes/catalogue.h"
#include "ids.h"

LONG currentEpisodeCommand = 1001;

/* Index into seasonTable of the season that holds the command; the first
   range that holds it decides.  Only a value above the catalogue can miss,
   and that is taken for the last season. */
static int SeasonIndexOf(LONG command)
{
    int i;

    for (i = 0; i < SEASON_COUNT; i++) {
        if (command >= seasonTable[i].firstCommand && command <= seasonTable[i].lastCommand)
            return i;
    }
    return SEASON_COUNT - 1;
}

void PreviousEpisode(HWND client)
{
    currentEpisodeCommand--;
    if (currentEpisodeCommand < CMD_EPISODE_FIRST)
        currentEpisodeCommand = CMD_EPISODE_LAST;
    ShowEpisode(client, currentEpisodeCommand);
}

void NextEpisode(HWND client)
{
    currentEpisodeCommand++;
    if (currentEpisodeCommand > CMD_EPISODE_LAST)
        currentEpisodeCommand = CMD_EPISODE_FIRST;
    ShowEpisode(client, currentEpisodeCommand);
}

/* A season step lands on the first episode of the target season, wherever
   the cursor stood in its own; the start value counts as season 1. */
void PreviousSeason(HWND client)
{
    int season;

    if (currentEpisodeCommand < CMD_EPISODE_FIRST)
        currentEpisodeCommand = CMD_EPISODE_FIRST;
    season = SeasonIndexOf(currentEpisodeCommand);
    currentEpisodeCommand = seasonTable[(season + SEASON_COUNT - 1) % SEASON_COUNT].firstCommand;
    ShowEpisode(client, currentEpisodeCommand);
}

void NextSeason(HWND client)
{
    int season;

    if (currentEpisodeCommand < CMD_EPISODE_FIRST)
        currentEpisodeCommand = CMD_EPISODE_FIRST;
    season = SeasonIndexOf(currentEpisodeCommand);
    currentEpisodeCommand = seasonTable[(season + 1) % SEASON_COUNT].firstCommand;
    ShowEpisode(client, currentEpisodeCommand);
}
