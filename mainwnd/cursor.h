/* The episode cursor and the four navigation commands that move it. */
#ifndef TELVANE_MAINWND_CURSOR_H
#define TELVANE_MAINWND_CURSOR_H

#include "pm/pm.h"

/* The episode command identifier shown last; 1001 until the first
   episode or navigation command. */
extern LONG currentEpisodeCommand;

/* Each moves the cursor, wrapping at both ends of the catalogue, and then
   shows that episode's dialog owned by the client window. */
void PreviousEpisode(HWND client);
void NextEpisode(HWND client);
void PreviousSeason(HWND client);
void NextSeason(HWND client);

#endif
