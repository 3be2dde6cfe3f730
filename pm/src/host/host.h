// Who the running program is and where its files are: its name, the prefix
// of its environment variables, its data, module and cache folders.  The
// program says so once, in its pmAppIdentity record (pm/pm.h); the folders
// are found from the executable's own folder, looked up once, so that an
// installed tree can be moved as a whole.  The bottom layer: nothing of the
// stand-in above it is known here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pm/pm.h"

namespace pm::host {

class Host {
public:
    // `executableFolder` empty: not known, and no folder is found from it.
    Host(std::string executableFolder, const APPIDENTITY& identity);

    // This process: the program's record and the folder of /proc/self/exe.
    static const Host& current();

    const std::string& executableFolder() const { return executableFolder_; }
    const std::string& name() const { return name_; }
    // WM_CLASS and its kin: the program's name.
    const std::string& windowClass() const { return name_; }

    // The variable `suffix` with the program's prefix ("TELVANE_" "DESKTOP"),
    // and its value, null when unset.
    std::string environmentName(std::string_view suffix) const;
    const char* environment(std::string_view suffix) const;

    // Where the data may be: the installed place, then the build tree's
    // share/<name> beside the executable.  None when the executable's folder
    // is not known.
    std::vector<std::string> dataFolders() const;
    // The first of those that is a folder, links and ".." resolved; the
    // installed place as it is when neither is, so that a message names where
    // the data was expected.  Empty when the executable's folder is not known.
    std::string dataFolder() const;
    // Where the data file `name` ("kvlpmdt/ep201.dat", "KVL_VO11.HLP") is
    // opened: `name` itself when its first component is in the current
    // directory (a folder when more components follow, else a file), so that
    // a user's own data wins; otherwise `name` in dataFolder().  `name`
    // itself when there is no data folder.
    std::string dataFile(std::string_view name) const;

    // $XDG_CACHE_HOME/<name> when that is an absolute path, else
    // $HOME/.cache/<name> when the home folder exists; empty otherwise.
    std::string cacheFolder() const;

    // The installed folder of the loadable screen modules, and the file name
    // of the module `kind` there ("sdl": lib<name>-sdl.so).
    std::string moduleFolder() const;
    std::string moduleFile(std::string_view kind) const;

private:
    std::string inExecutableFolder(std::string_view relative) const;

    std::string executableFolder_;
    std::string name_;
    std::string environmentPrefix_;
    std::string dataFromBinary_;
    std::string modulesFromBinary_;
};

}  // namespace pm::host
