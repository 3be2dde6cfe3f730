/* The episode information dialog. */
#ifndef TELVANE_EPISODES_EPISODE_DIALOG_H
#define TELVANE_EPISODES_EPISODE_DIALOG_H

#include "pm/pm.h"

/* The episode the next dialog shows; set by the launchers just before
   they run it, and kept after it has closed. */
extern LONG selectedEpisodeNumber;

MRESULT EXPENTRY EpisodeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
