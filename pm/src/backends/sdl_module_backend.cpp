/*
 * Puts the program's Backend interface on top of a loaded SDL desktop module's C function table.
 * loadSdlModuleBackend() fills the table from a shared library. createSdlModuleBackend() checks
 * that the table is complete, parses the wanted size and creates the module's desktop.
 * SdlModuleBackend forwards each Backend call to the table. On the way it converts code page 437
 * text to and from UTF-8, dirty regions to PmSdlRect arrays, and PmSdlEvents to InputEvents
 * through inputEventFrom(). When the process has other wait sources and the module can watch
 * descriptors, waitEvent() waits on those together with the window.
 */
#include "backends/sdl_module_backend.h"

#include <cstdio>
#include <vector>

#include "backends/module_loader.h"
#include "backends/sdl_host_keys.h"
#include "core/wait_sources.h"
#include "gfx/cp437.h"

namespace pm {

namespace {

// Every slot must be set and the version and size must match this build's, because the backend
// calls each entry without checking it.
bool complete(const PmSdlModule& t) {
    return t.abi_version == PM_SDL_MODULE_ABI_VERSION && t.size == sizeof t && t.create && t.destroy &&
           t.open && t.set_title && t.present && t.wait_event && t.poll_event && t.now_ms && t.alarm &&
           t.set_clipboard_text && t.clipboard_text && t.wait_event_or_fds && t.screen_placement;
}

class SdlModuleBackend final : public Backend {
public:
    // create() runs in the initializer; a null desktop is reported through created(), not thrown.
    SdlModuleBackend(const PmSdlModule& table, int wantWidth, int wantHeight)
        : t_(table), desktop_(table.create()), wantWidth_(wantWidth), wantHeight_(wantHeight) {}
    ~SdlModuleBackend() override {
        // Only a desktop that create() made is handed back to the module's destroy.
        if (desktop_) t_.destroy(desktop_);
    }
    bool created() const { return desktop_ != nullptr; }
    SdlModuleBackend(const SdlModuleBackend&) = delete;
    SdlModuleBackend& operator=(const SdlModuleBackend&) = delete;

    bool open(int& width, int& height, std::string& error) override {
        char why[512] = "";
        int32_t w = wantWidth_, h = wantHeight_;
        // A size of 0 or less counts as failure even when the module reports success.
        if (t_.open(desktop_, &w, &h, why, sizeof why) != PM_MODULE_OK || w <= 0 || h <= 0) {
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
        // No dirty rectangles, no call into the module.
        if (rects_.empty()) return;
        t_.present(desktop_, fb.pixels(), fb.width(), fb.height(), rects_.data(), rects_.size());
    }

    std::optional<InputEvent> waitEvent(std::optional<uint64_t> deadlineMs) override {
        for (;;) {
            PmSdlEvent e{};
            WaitSources& others = waitSources();
            // The plain wait is used when there are no other descriptors or the module's wait
            // cannot watch them.
            if (others.empty() || !watchesWaitSources()) {
                // A passed deadline and a failure both end the wait with no event.
                if (t_.wait_event(desktop_, deadlineMs.has_value(), deadlineMs.value_or(0), &e) != 1)
                    return std::nullopt;
            } else {
                // The process's other descriptors (the session bus ...) wait with the window's.
                const uint64_t now = nowMs();
                std::optional<uint64_t> wake = deadlineMs;
                const std::optional<uint64_t> theirs = others.prepare(now);
                // wake is the earlier of the caller's deadline and the sources' next timeout; e.g.
                // deadline 500 with sources at 300 gives 300, and no deadline with sources at 300
                // also gives 300.
                if (theirs) wake = std::min(wake.value_or(*theirs), *theirs);
                std::vector<pollfd>& fds = others.fds();
                const int32_t got = t_.wait_event_or_fds(desktop_, wake.has_value(), wake.value_or(0), fds.data(),
                                                         fds.size(), &e);
                if (got != 1) {
                    // After a failure the readiness flags are cleared, so the sources see none;
                    // after 0 they keep what the module filled in.
                    if (got < 0) for (pollfd& p : fds) p.revents = 0;
                    return std::nullopt;  // the message loop hands the sources what arrived
                }
                // An event came back, so the flags are cleared before the next round or return.
                for (pollfd& p : fds) p.revents = 0;
            }
            // Events of a type inputEventFrom() does not know are dropped, and the wait starts
            // again with the same deadline.
            if (auto ev = inputEventFrom(e)) return ev;
        }
    }

    int scale() const override {
        int32_t x = 0, y = 0, s = 1;
        // Falls back to 1 when the placement is unknown or the scale is not positive.
        return t_.screen_placement(desktop_, &x, &y, &s) == 1 && s > 0 ? s : 1;
    }

    gfx::Point screenOrigin() const override {
        int32_t x = 0, y = 0, s = 1;
        if (t_.screen_placement(desktop_, &x, &y, &s) != 1) return {0, 0};
        return {x, y};
    }

    bool watchesWaitSources() const override {
        if (!watchChecked_) {
            PmSdlEvent e{};
            // The probe, with no descriptors and no deadline, answers 0 at once when the module
            // can watch descriptors and PM_MODULE_FAILED when it cannot. The result is kept in the
            // mutable fields, so the module is asked only once.
            watches_ = t_.wait_event_or_fds(desktop_, 0, 0, nullptr, 0, &e) == 0;
            watchChecked_ = true;
        }
        return watches_;
    }

    std::optional<InputEvent> pollEvent() override {
        PmSdlEvent e{};
        // Skips events of unknown type until a usable one comes or none are left.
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

    std::optional<std::string> foreignClipboardText() override {
        std::string utf8;
        // The bytes are copied during the callback, because they remain the module's after it
        // returns.
        const auto take = [](void* context, const char* text, size_t length) {
            static_cast<std::string*>(context)->assign(text, length);
        };
        if (t_.clipboard_text(desktop_, take, &utf8) != 1 || utf8.empty()) return std::nullopt;
        std::string text = gfx::utf8ToCp437(utf8);
        // Text that converts to nothing counts as no clipboard text.
        if (text.empty()) return std::nullopt;
        return text;
    }

private:
    PmSdlModule t_;
    PmSdlDesktop* desktop_;  // the module's; handed back to its destroy
    int wantWidth_, wantHeight_;  // 0 for what the screen allows
    std::vector<PmSdlRect> rects_;
    mutable bool watchChecked_ = false, watches_ = false;
};

}  // namespace

std::optional<InputEvent> inputEventFrom(const PmSdlEvent& e) {
    using T = InputEvent::Type;
    InputEvent ev;
    switch (e.type) {
        case PM_SDL_MOUSE_MOVE: ev.type = T::MouseMove; break;
        case PM_SDL_BUTTON_DOWN: ev.type = T::ButtonDown; break;
        case PM_SDL_BUTTON_UP: ev.type = T::ButtonUp; break;
        case PM_SDL_KEY: ev.type = T::Key; break;
        case PM_SDL_CLOSE_REQUEST: ev.type = T::CloseRequest; break;
        case PM_SDL_RESIZE: ev.type = T::Resize; break;
        case PM_SDL_EXPOSE: ev.type = T::Expose; break;
        case PM_SDL_HOST_FOCUS: ev.type = T::HostFocus; break;
        case PM_SDL_WHEEL: ev.type = T::Wheel; break;
        case PM_SDL_POINTER_AT: ev.type = T::PointerAt; break;
        // Unknown types, including 0 from a zeroed event, give nullopt.
        default: return std::nullopt;
    }
    // Every field is copied whatever the type; only those the type uses carry meaning.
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
    ev.wheelX = e.wheel_x;
    ev.wheelY = e.wheel_y;
    ev.timeMs = e.time_ms;
    // Key events also get their X11 description.
    if (ev.type == T::Key) describeSdlKey(ev);
    return ev;
}

std::unique_ptr<Backend> createSdlModuleBackend(const PmSdlModule& table, std::string_view desktopSize,
                                                std::string& error) {
    if (!complete(table)) {
        error = "the desktop window module's table is incomplete";
        return nullptr;
    }
    // "WIDTHxHEIGHT"; anything else leaves the size to the screen.
    int wantWidth = 0, wantHeight = 0;
    // E.g. "1024x768" gives 1024 and 768, while "1024" converts only one field and both go back to
    // 0.
    if (std::sscanf(std::string(desktopSize).c_str(), "%dx%d", &wantWidth, &wantHeight) != 2) wantWidth = wantHeight = 0;
    auto backend = std::make_unique<SdlModuleBackend>(table, wantWidth, wantHeight);
    if (!backend->created()) {
        error = "the desktop window module could not create the desktop";
        return nullptr;
    }
    return backend;
}

std::unique_ptr<Backend> loadSdlModuleBackend(const std::string& path, std::string_view desktopSize,
                                              std::string& error) {
    // Starts zeroed before the load fills it.
    PmSdlModule table{};
    if (!loadModuleTable(path, PM_SDL_MODULE_ENTRY, PM_SDL_MODULE_ABI_VERSION, table, error))
        return nullptr;
    return createSdlModuleBackend(table, desktopSize, error);
}

}  // namespace pm
