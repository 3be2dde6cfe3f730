/* The globals that the windows of the program read. */
#ifndef TELVANE_APP_GLOBALS_H
#define TELVANE_APP_GLOBALS_H

#include "pm/pm.h"

extern HAB anchorBlock;
extern HWND frameWindow;

#endif
