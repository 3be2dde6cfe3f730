// Which screen a real session gets: each top-level window a window of the X
// display, or the single host window holding a PM desktop (SDL2), which is
// loaded only when chosen so that the X11 path maps none of SDL's libraries.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/backend_choice.h"
#include "backends/sdl_module_backend.h"
#include "backends/x11/x11_backend.h"

#ifndef MODULE_DIRECTORY_FROM_BINARY
#define MODULE_DIRECTORY_FROM_BINARY "../lib/telvane/backends"
#endif

namespace pm {

namespace {
constexpr const char* kSdlModule = "libtelvane-sdl.so";

// Stands in when the desktop module cannot be loaded, to say why.
class UnavailableBackend final : public Backend {
public:
    explicit UnavailableBackend(std::string why) : why_(std::move(why)) {}
    bool open(int&, int&, std::string& error) override {
        error = why_;
        return false;
    }
    void setTitle(const std::string&) override {}
    void present(const gfx::Framebuffer&, const gfx::Region&) override {}
    std::optional<InputEvent> waitEvent(std::optional<uint64_t>) override { return std::nullopt; }
    std::optional<InputEvent> pollEvent() override { return std::nullopt; }
    uint64_t nowMs() override { return 0; }
    void alarm(unsigned long) override {}

private:
    std::string why_;
};

std::string executableDir() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::unique_ptr<Backend> loadSdlBackend() {
    // Beside the executable (the build folder), then where it is installed,
    // as seen from the executable's folder.
    std::string error;
    const std::string exe = executableDir();
    for (const std::string& dir : {exe, exe + "/" MODULE_DIRECTORY_FROM_BINARY}) {
        if (dir.empty()) continue;
        const std::string path = dir + "/" + kSdlModule;
        if (access(path.c_str(), R_OK) != 0) continue;
        if (auto backend = loadSdlModuleBackend(path, error)) return backend;
    }
    if (error.empty())
        error = std::string(kSdlModule) + " was found neither beside the program nor in " + exe + "/" +
                MODULE_DIRECTORY_FROM_BINARY;
    return std::make_unique<UnavailableBackend>("cannot load the desktop window module: " + error);
}

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool virtualDesktopChosen() {
    const char* v = std::getenv("TELVANE_DESKTOP");
    return v && *v && std::strcmp(v, "0") != 0;
}
}  // namespace

std::unique_ptr<Backend> createHostBackend() {
    // Wayland without X11 lets no client place its own windows.
    if (virtualDesktopChosen() || (!set("DISPLAY") && set("WAYLAND_DISPLAY"))) return loadSdlBackend();
    return createX11Backend();
}

}  // namespace pm
