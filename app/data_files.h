/* Where the program finds its data files: the episode folder and the help
   library.  This is the one place that knows the search order. */
#ifndef TELVANE_APP_DATA_FILES_H
#define TELVANE_APP_DATA_FILES_H

#include "pm/pm.h"

/* Room for any path the lookup builds, terminator included. */
#define DATA_PATH_MAX 4096

/* The data directory, relative to the folder of the executable: where an
   install puts it (bin/ to share/telvane/), then where the build tree
   keeps it (build/share/telvane/ beside build/telvane). */
#ifndef DATA_DIRECTORY_FROM_BINARY
#define DATA_DIRECTORY_FROM_BINARY "../share/telvane"
#endif
#define DATA_DIRECTORY_IN_BUILD_TREE "share/telvane"

/* Writes to path the name under which the data file `name` (relative, as
   "kvlpmdt/ep201.dat" or "KVL_VO11.HLP") is opened:
   - `name` itself when its first component exists in the current
     directory (a folder, when more components follow), so that a user's
     own data folder wins and a file missing from it is reported there;
   - otherwise `name` inside the data directory of DataDirectoryOf for the
     running executable.
   Falls back to `name` itself when the executable cannot be located or the
   result would not fit in size bytes. */
void DataFilePath(PCSZ name, PSZ path, ULONG size);

/* Writes to directory the data directory for the executable at
   `executable`: the first of its two places that exists as a folder, with
   links and ".." resolved, or the installed place as it is when neither
   exists, so that a message names where the data was expected.  FALSE when the result does not fit in size. */
BOOL DataDirectoryOf(PCSZ executable, PSZ directory, ULONG size);

#endif
