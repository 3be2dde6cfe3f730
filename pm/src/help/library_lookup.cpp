/*
 * Turns a library name into an absolute path of an existing regular file. An absolute name is
 * checked as given; any other name goes through the host's data-file lookup and is then prefixed
 * with the current directory if the result is still relative.
 */
#include "help/library_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include "host/host.h"

namespace pm::help {

std::optional<std::string> locateLibrary(const std::string& name, const host::Host& host) {
    if (name.empty()) return std::nullopt;
    auto regularFile = [](const std::string& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    std::string path = name[0] == '/' ? name : host.dataFile(name);
    if (!regularFile(path)) return std::nullopt;
    if (path[0] != '/') {
        // Absolute: the library is read again when a panel is first shown.
        char cwd[4096];
        // If the working directory does not fit in the buffer, getcwd fails and no path is
        // returned.
        if (!::getcwd(cwd, sizeof cwd)) return std::nullopt;
        path = std::string(cwd) + "/" + path;
    }
    return path;
}

std::optional<std::string> locateLibrary(const std::string& name) {
    return locateLibrary(name, host::Host::current());
}

}  // namespace pm::help
