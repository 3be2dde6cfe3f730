#include "host/host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace pm::host {

namespace {

std::string text(PCSZ s) { return s ? s : ""; }

std::string variable(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first component of `name` is in the current directory: a folder when
// more follow, else a file.
bool inCurrentDirectory(std::string_view name) {
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos) return isFile(std::string(name));
    return slash != 0 && isFolder(std::string(name.substr(0, slash)));
}

// The folder of this process's executable, the real file behind any link,
// so that a link in bin/ to a moved tree still finds that tree.
std::string ownExecutableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    const std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Host::Host(std::string executableFolder, const APPIDENTITY& identity)
    : executableFolder_(std::move(executableFolder)),
      name_(text(identity.pszName)),
      environmentPrefix_(text(identity.pszEnvPrefix)),
      dataFromBinary_(text(identity.pszDataFromBinary)),
      modulesFromBinary_(text(identity.pszModulesFromBinary)) {}

const Host& Host::current() {
    static const Host host(ownExecutableFolder(), pmAppIdentity);
    return host;
}

std::string Host::inExecutableFolder(std::string_view relative) const {
    if (executableFolder_.empty()) return {};
    const std::string folder = executableFolder_ == "/" ? std::string() : executableFolder_;
    return folder + "/" + std::string(relative);
}

std::string Host::environmentName(std::string_view suffix) const { return environmentPrefix_ + std::string(suffix); }

const char* Host::environment(std::string_view suffix) const { return std::getenv(environmentName(suffix).c_str()); }

std::vector<std::string> Host::dataFolders() const {
    if (executableFolder_.empty()) return {};
    return {inExecutableFolder(dataFromBinary_), inExecutableFolder("share/" + name_)};
}

std::string Host::dataFolder() const {
    const std::vector<std::string> folders = dataFolders();
    if (folders.empty()) return {};
    std::string chosen = folders.front();
    for (const std::string& f : folders) {
        if (isFolder(f)) {
            chosen = f;
            break;
        }
    }
    // Without the "bin/.." the path reads better in messages.
    char resolved[PATH_MAX];
    if (::realpath(chosen.c_str(), resolved)) chosen = resolved;
    return chosen;
}

std::string Host::dataFile(std::string_view name) const {
    if (!inCurrentDirectory(name)) {
        const std::string folder = dataFolder();
        if (!folder.empty()) return folder + "/" + std::string(name);
    }
    return std::string(name);
}

// XDG: a relative XDG_CACHE_HOME counts as unset; without it the cache is
// under a home folder that exists (one that does not is never made).
std::string Host::cacheFolder() const {
    std::string base = variable("XDG_CACHE_HOME");
    if (base.empty() || base[0] != '/') {
        const std::string home = variable("HOME");
        if (home.empty() || home[0] != '/' || !isFolder(home)) return {};
        base = home + "/.cache";
    }
    return base + "/" + name_;
}

std::string Host::moduleFolder() const { return inExecutableFolder(modulesFromBinary_); }

std::string Host::moduleFile(std::string_view kind) const { return "lib" + name_ + "-" + std::string(kind) + ".so"; }

}  // namespace pm::host
