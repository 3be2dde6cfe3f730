/* Start-up of the program. */
#ifndef TELVANE_APP_TELVANE_H
#define TELVANE_APP_TELVANE_H

#include "pm/pm.h"

#define CLIENT_CLASS "ClientClass"
#define FRAME_CREATE_FLAGS 0x8C3FUL
#define FRAME_TITLE "OS/2 PM Skyrael: KVL Telvane v1.1"

/* The program's main routine; main() only calls it. */
int TelvaneMain(int argc, char *argv[]);

#endif
