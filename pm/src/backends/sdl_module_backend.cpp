#include "backends/sdl_module_backend.h"

#include <vector>

#include "backends/module_loader.h"
#include "gfx/cp437.h"

namespace pm {

namespace {

bool complete(const TelvaneSdlModule& t) {
    return t.abi_version == TELVANE_SDL_MODULE_ABI_VERSION && t.size == sizeof t && t.create && t.destroy &&
           t.open && t.set_title && t.present && t.wait_event && t.poll_event && t.now_ms && t.alarm &&
           t.set_clipboard_text;
}

class SdlModuleBackend final : public Backend {
public:
    explicit SdlModuleBackend(const TelvaneSdlModule& table) : t_(table), desktop_(table.create()) {}
    ~SdlModuleBackend() override {
        if (desktop_) t_.destroy(desktop_);
    }
    bool created() const { return desktop_ != nullptr; }
    SdlModuleBackend(const SdlModuleBackend&) = delete;
    SdlModuleBackend& operator=(const SdlModuleBackend&) = delete;

    bool open(int& width, int& height, std::string& error) override {
        char why[512] = "";
        int32_t w = 0, h = 0;
        if (t_.open(desktop_, &w, &h, why, sizeof why) != TELVANE_MODULE_OK || w <= 0 || h <= 0) {
            why[sizeof why - 1] = '\0';  // whatever the module wrote
            error = why[0] ? why : "the desktop window module could not open the display";
            return false;
        }
        width = w;
        height = h;
        return true;
    }

    void setTitle(const std::string& cp437Title) override {
        const std::string utf8 = gfx::cp437ToUtf8(cp437Title);
        t_.set_title(desktop_, utf8.data(), utf8.size());
    }

    void present(const gfx::Framebuffer& fb, const gfx::Region& dirty) override {
        rects_.clear();
        for (const gfx::Rect& r : dirty.rects()) rects_.push_back({r.x0, r.y0, r.x1, r.y1});
        if (rects_.empty()) return;
        t_.present(desktop_, fb.pixels(), fb.width(), fb.height(), rects_.data(), rects_.size());
    }

    std::optional<InputEvent> waitEvent(std::optional<uint64_t> deadlineMs) override {
        for (;;) {
            TelvaneSdlEvent e{};
            if (t_.wait_event(desktop_, deadlineMs.has_value(), deadlineMs.value_or(0), &e) != 1)
                return std::nullopt;
            if (auto ev = inputEventFrom(e)) return ev;
        }
    }

    std::optional<InputEvent> pollEvent() override {
        TelvaneSdlEvent e{};
        while (t_.poll_event(desktop_, &e) == 1)
            if (auto ev = inputEventFrom(e)) return ev;
        return std::nullopt;
    }

    uint64_t nowMs() override { return t_.now_ms(desktop_); }

    void alarm(unsigned long type) override { t_.alarm(desktop_, static_cast<uint32_t>(type)); }

    void setClipboardText(const std::string& cp437) override {
        const std::string utf8 = gfx::cp437ToUtf8(cp437);
        t_.set_clipboard_text(desktop_, utf8.data(), utf8.size());
    }

private:
    TelvaneSdlModule t_;
    TelvaneSdlDesktop* desktop_;  // the module's; handed back to its destroy
    std::vector<TelvaneSdlRect> rects_;
};

}  // namespace

std::optional<InputEvent> inputEventFrom(const TelvaneSdlEvent& e) {
    using T = InputEvent::Type;
    InputEvent ev;
    switch (e.type) {
        case TELVANE_SDL_MOUSE_MOVE: ev.type = T::MouseMove; break;
        case TELVANE_SDL_BUTTON_DOWN: ev.type = T::ButtonDown; break;
        case TELVANE_SDL_BUTTON_UP: ev.type = T::ButtonUp; break;
        case TELVANE_SDL_KEY: ev.type = T::Key; break;
        case TELVANE_SDL_CLOSE_REQUEST: ev.type = T::CloseRequest; break;
        case TELVANE_SDL_RESIZE: ev.type = T::Resize; break;
        case TELVANE_SDL_EXPOSE: ev.type = T::Expose; break;
        case TELVANE_SDL_HOST_FOCUS: ev.type = T::HostFocus; break;
        default: return std::nullopt;
    }
    ev.x = e.x;
    ev.y = e.y;
    ev.button = e.button;
    ev.keyDown = e.key_down != 0;
    ev.vk = e.vk;
    ev.ch = e.ch;
    ev.scancode = e.scancode;
    ev.modifiers = e.modifiers;
    ev.repeat = e.repeat != 0;
    ev.width = e.width;
    ev.height = e.height;
    ev.focused = e.focused != 0;
    ev.timeMs = e.time_ms;
    return ev;
}

std::unique_ptr<Backend> createSdlModuleBackend(const TelvaneSdlModule& table, std::string& error) {
    if (!complete(table)) {
        error = "the desktop window module's table is incomplete";
        return nullptr;
    }
    auto backend = std::make_unique<SdlModuleBackend>(table);
    if (!backend->created()) {
        error = "the desktop window module could not create the desktop";
        return nullptr;
    }
    return backend;
}

std::unique_ptr<Backend> loadSdlModuleBackend(const std::string& path, std::string& error) {
    TelvaneSdlModule table{};
    if (!loadModuleTable(path, TELVANE_SDL_MODULE_ENTRY, TELVANE_SDL_MODULE_ABI_VERSION, table, error))
        return nullptr;
    return createSdlModuleBackend(table, error);
}

}  // namespace pm
