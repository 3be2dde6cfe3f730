/* The episode data files and their reader. */
#ifndef TELVANE_EPISODES_EPISODE_FILE_H
#define TELVANE_EPISODES_EPISODE_FILE_H

#include <stdio.h>

#include "pm/pm.h"

#define EPISODE_LINE_COUNT 11 /* lines of a data file, one per value field */
#define EPISODE_LINE_LIMIT 66 /* count of each line read: at most 65 characters */

/* Room for any path of a data file, terminator included. */
#define DATA_PATH_MAX 4096

/* The data files' names inside the data folder (see WinQueryDataFile). */
#define EPISODE_DIRECTORY "kvlpmdt"
#ifdef _WIN32
#define EPISODE_PATH_SEPARATOR "\\"
#else
#define EPISODE_PATH_SEPARATOR "/"
#endif
#define EPISODE_PATH_PREFIX EPISODE_DIRECTORY EPISODE_PATH_SEPARATOR "ep"
#define EPISODE_FILE_EXTENSION ".dat"

/* Fills the value fields of the episode dialog from the episode's data
   file, or sounds the alarm and shows the file error when it cannot be
   opened. */
void LoadEpisodeFile(LONG episodeNumber, HWND dialog);

/* Decimal digits of a non-negative value, most significant first. */
void FormatDecimal(LONG value, char *buffer);

/* Reverses a terminated string in place. */
void ReverseString(char *buffer);

/* Reads one line with the text-mode fgets rules of the data files: stores
   at most count - 1 characters, stops after a line feed, drops carriage
   returns, and takes byte 0x1A for the end of the file.  Returns NULL and
   leaves the buffer alone when nothing was stored. */
char *ReadEpisodeLine(char *buffer, int count, FILE *stream);

#endif
