/* Who the program is, for the window system: its name, the prefix of its
   environment variables, and where an install puts its data and its screen
   modules as seen from the executable's folder (the build fills these in
   from the install layout). */
#include "pm/pm.h"

#ifndef DATA_DIRECTORY_FROM_BINARY
#define DATA_DIRECTORY_FROM_BINARY "../share/telvane"
#endif
#ifndef MODULE_DIRECTORY_FROM_BINARY
#define MODULE_DIRECTORY_FROM_BINARY "../lib/telvane/backends"
#endif

const APPIDENTITY pmAppIdentity = {
    "telvane",
    "TELVANE_",
    DATA_DIRECTORY_FROM_BINARY,
    MODULE_DIRECTORY_FROM_BINARY,
};
