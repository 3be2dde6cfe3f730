// Where the program's data files are opened (host/host.h knows the folders).
#include <cstring>
#include <string>

#include "host/host.h"
#include "pm/pm.h"

extern "C" {

// Not traced: it asks nothing of the window system.
BOOL APIENTRY WinQueryDataFile(PCSZ pszName, PSZ pszPath, ULONG cchPath) {
    if (!pszPath || cchPath == 0) return FALSE;
    const std::string name = pszName ? pszName : "";
    std::string path = pm::host::Host::current().dataFile(name);
    const bool fits = path.size() < cchPath;
    if (!fits) path = name.substr(0, cchPath - 1);
    std::memcpy(pszPath, path.c_str(), path.size() + 1);
    return fits ? TRUE : FALSE;
}

}  // extern "C"
