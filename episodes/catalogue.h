/* The episode catalogue: seasons, episode numbers and the launchers. */
#ifndef TELVANE_EPISODES_CATALOGUE_H
#define TELVANE_EPISODES_CATALOGUE_H

#include "pm/pm.h"

#define SEASON_COUNT 7

/* The episode command identifiers of one season; both bounds belong to it. */
typedef struct _SEASONRANGE {
    LONG firstCommand;
    LONG lastCommand;
} SEASONRANGE;

/* Seasons 1 to 7 in order; together they cover 1002 to 1177 without gaps. */
extern const SEASONRANGE seasonTable[SEASON_COUNT];

/* The episode number (101, 103 to 126, 201 to 725) of an episode command
   identifier; 0 for an identifier outside the catalogue. */
LONG EpisodeNumberOf(USHORT command);

/* Stores the episode number in selectedEpisodeNumber and runs the episode
   dialog modally; returns the result of WinDlgBox. */
ULONG OpenEpisodeDialog(HWND owner, LONG episodeNumber);

/* The launcher of one episode command identifier (1002 to 1177). */
ULONG LaunchEpisode(HWND owner, USHORT command);

/* Launches the episode of a command identifier; ignores anything outside
   1002 to 1177. */
void ShowEpisode(HWND owner, LONG command);

#endif
