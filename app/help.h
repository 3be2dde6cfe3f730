/* Online help: the help instance for the help library, attached to the
 * main frame, and the help hook. */
#ifndef TELVANE_APP_HELP_H
#define TELVANE_APP_HELP_H

#include "pm/pm.h"

#define HELP_LIBRARY "KVL_VO11.HLP"
#define HELP_WINDOW_TITLE "Telvane Help"
#define HELP_TABLE_REFERENCE 0xFFFF00FFUL /* resource ID_MAIN */

/* Creates the help instance and, when it is usable, associates it with the
 * frame and sets HelpHook on the queue.  Returns the instance, or 0 when the
 * program runs without help. */
HWND StartHelp(HAB hab, HMQ queue, HWND frame);

/* Undoes StartHelp; does nothing for instance 0. */
void EndHelp(HAB hab, HMQ queue, HWND helpInstance);

BOOL EXPENTRY HelpHook(HAB hab, SHORT usMode, USHORT idTopic, USHORT idSubTopic, PRECTL prcPosition);

#endif
