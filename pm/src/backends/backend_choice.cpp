// Which screen a real session gets: each top-level window a window of the X
// display, or the single host window holding a PM desktop (SDL2), which is
// loaded only when chosen so that the X11 path maps none of SDL's libraries.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/backend_choice.h"
#include "backends/sdl_module_backend.h"
#include "backends/x11/x11_backend.h"
#include "host/host.h"

namespace pm {

namespace {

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

// The desktop size asked for: the value of <PREFIX>DESKTOP, as "900x620".
const char* desktopChoice() { return host::Host::current().environment("DESKTOP"); }

std::unique_ptr<Backend> loadSdlBackend() {
    // Beside the executable (the build folder), then where it is installed,
    // as seen from the executable's folder.
    const host::Host& host = host::Host::current();
    const std::string module = host.moduleFile("sdl");
    const std::string installed = host.moduleFolder();
    std::string error;
    for (const std::string& dir : {host.executableFolder(), installed}) {
        if (dir.empty()) continue;
        const std::string path = (dir == "/" ? std::string() : dir) + "/" + module;
        if (access(path.c_str(), R_OK) != 0) continue;
        if (auto backend = loadSdlModuleBackend(path, desktopChoice() ? desktopChoice() : "", error)) return backend;
    }
    if (error.empty()) error = module + " was found neither beside the program nor in " + installed;
    return std::make_unique<UnavailableBackend>("cannot load the desktop window module: " + error);
}

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool virtualDesktopChosen() {
    const char* v = desktopChoice();
    return v && *v && std::strcmp(v, "0") != 0;
}
}  // namespace

std::unique_ptr<Backend> createHostBackend() {
    // Wayland without X11 lets no client place its own windows.
    if (virtualDesktopChosen() || (!set("DISPLAY") && set("WAYLAND_DISPLAY"))) return loadSdlBackend();
    return createX11Backend();
}

}  // namespace pm
