#include "backends/x11/x11_backend.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xinerama.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/x11/x11_clipboard.h"
#include "backends/x11/x11_connection.h"
#include "backends/x11/x11_keys.h"
#include "backends/x11/x11_monitors.h"
#include "backends/x11/x11_present.h"
#include "backends/x11/x11_scale.h"
#include "backends/x11/x11_windows.h"
#include "backends/x11/x11_xkb.h"
#include "core/wait_sources.h"
#include "host/host.h"

namespace pm {

namespace {

using x11::Reply;

// The connection, input and time; presenting and the windows are parts of
// their own (x11_present.h, x11_windows.h).
class X11Backend final : public Backend {
public:
    bool open(int& width, int& height, std::string& error) override {
        int screenNumber = 0;
        const char* name = std::getenv("DISPLAY");
        c_.conn = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(c_.conn)) {
            error = (name && *name) ? "cannot open the display \"" + std::string(name) + "\""
                                    : std::string("cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
            xcb_disconnect(c_.conn);
            c_.conn = nullptr;
            return false;
        }
        // Ask for every extension at once; the answers come in one round,
        // with BIG-REQUESTS' (the largest put) among them.
        xcb_prefetch_maximum_request_length(c_.conn);
        xcb_prefetch_extension_data(c_.conn, &xcb_shm_id);
        xcb_prefetch_extension_data(c_.conn, &xcb_randr_id);
        xcb_prefetch_extension_data(c_.conn, &xcb_xinerama_id);
        xcb_prefetch_extension_data(c_.conn, &xcb_xkb_id);
        xcb_prefetch_extension_data(c_.conn, &xcb_render_id);
        const xcb_setup_t* setup = xcb_get_setup(c_.conn);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        c_.screen = it.data;
        if (!c_.screen) {
            error = "the display has no screen " + std::to_string(screenNumber);
            return false;
        }
        const std::optional<x11::PixelFormat> format = x11::screenPixelFormat(setup, c_.screen, error);
        if (!format) return false;
        // The resources go out before the atoms, so both answers come in one round.
        const auto resources = xcb_get_property(c_.conn, 0, c_.screen->root, XCB_ATOM_RESOURCE_MANAGER,
                                                XCB_ATOM_STRING, 0, 1 << 16);
        c_.atoms.intern(c_.conn);
        c_.scale = scaleOf(Reply<xcb_get_property_reply_t>(xcb_get_property_reply(c_.conn, resources, nullptr)).get());

        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_.conn, &xcb_shm_id);
        const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c_.conn, &xcb_randr_id);
        if (randr && randr->present) {
            randrEvent_ = randr->first_event;
            xcb_randr_select_input(c_.conn, c_.screen->root,
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        }
        const xcb_query_extension_reply_t* xinerama = xcb_get_extension_data(c_.conn, &xcb_xinerama_id);
        monitors_.start(randrEvent_, xinerama && xinerama->present);
        windows_.setWorkAreas(monitors_.workAreas());
        keyboard_.start(c_.conn);
        const bool shared = shm && shm->present && !host::Host::current().environment("NO_SHM");
        presenter_.start(shared, *format);
        // Where pixels would go inside requests, fills and text go as such.
        render_.start(c_.scale == 1 && format->native() && !host::Host::current().environment("NO_RENDER"));
        width = width_ = c_.screen->width_in_pixels / c_.scale;
        height = height_ = c_.screen->height_in_pixels / c_.scale;
        return true;
    }

    HostWindows* hostWindows() override { return &windows_; }
    int scale() const override { return c_.scale; }
    bool watchesWaitSources() const override { return true; }

    std::vector<gfx::Rect> workAreas() override { return monitors_.workAreas(); }

    bool provideFramebuffer(gfx::Framebuffer& fb, int width, int height) override {
        return presenter_.provideFramebuffer(fb, width, height);
    }

    void setTitle(const std::string&) override {}  // each window carries its own title

    void setClipboardText(const std::string& cp437) override { clipboard_.set(cp437); }

    std::optional<std::string> foreignClipboardText() override {
        // Not for long: the owner may hang, and PM waits meanwhile.
        return clipboard_.fetch(kPasteWaitMs, later_);
    }

    void present(const gfx::Framebuffer&, const gfx::Region&) override {
        // Nothing shows the desktop itself: each window presents its own
        // surface (HostWindows::present).
        xcb_flush(c_.conn);
    }

    std::optional<InputEvent> waitEvent(std::optional<uint64_t> deadlineMs) override {
        for (;;) {
            if (auto ev = pollEvent()) return ev;
            // Nothing to do: the time to load the keymap, a moment after the
            // windows show, so that it does not hold up the server's and the
            // window manager's part of showing them (a key typed before then
            // loads it at once).
            const uint64_t now = nowMs();
            if (keyboard_.due(windows_.painted())) {
                if (!keymapAtMs_) keymapAtMs_ = now + kKeymapDelayMs;
                if (now >= keymapAtMs_) {
                    keymapAtMs_ = 0;
                    xcb_flush(c_.conn);
                    keyboard_.load();
                    continue;  // the load may have read events
                }
            } else {
                keymapAtMs_ = 0;  // a key came first and loaded it
            }
            std::optional<uint64_t> wakeMs = deadlineMs;
            if (keymapAtMs_) wakeMs = std::min(wakeMs.value_or(keymapAtMs_), keymapAtMs_);
            // The process's other descriptors (the session bus ...) wait with ours.
            WaitSources& others = waitSources();
            std::optional<uint64_t> othersMs;
            if (!others.empty()) othersMs = others.prepare(now);
            if (othersMs) wakeMs = std::min(wakeMs.value_or(*othersMs), *othersMs);
            int timeout = -1;
            if (wakeMs) {
                if (deadlineMs && now >= *deadlineMs) return std::nullopt;
                timeout = static_cast<int>(std::min<uint64_t>(*wakeMs > now ? *wakeMs - now : 0, 1 << 30));
            }
            xcb_flush(c_.conn);
            if (!others.empty()) {
                fds_.assign(1, pollfd{xcb_get_file_descriptor(c_.conn), POLLIN, 0});
                fds_.insert(fds_.end(), others.fds().begin(), others.fds().end());
                const int ready = poll(fds_.data(), fds_.size(), timeout);
                bool theirs = othersMs && nowMs() >= *othersMs;
                for (size_t i = 1; i < fds_.size(); ++i) {
                    others.fds()[i - 1].revents = ready > 0 ? fds_[i].revents : 0;
                    theirs = theirs || (ready > 0 && fds_[i].revents);
                }
                if (theirs || (ready == 0 && deadlineMs && nowMs() >= *deadlineMs)) return std::nullopt;
                continue;
            }
            pollfd p{xcb_get_file_descriptor(c_.conn), POLLIN, 0};
            if (poll(&p, 1, timeout) == 0 && deadlineMs && nowMs() >= *deadlineMs) return std::nullopt;
        }
    }

    std::optional<InputEvent> pollEvent() override {
        if (pending_) return std::exchange(pending_, std::nullopt);
        if (auto lost = windows_.grabLost()) return lost;
        while (!later_.empty()) {
            Reply<xcb_generic_event_t> e = std::move(later_.front());
            later_.pop_front();
            if (auto ev = translate(*e)) return ev;
        }
        while (Reply<xcb_generic_event_t> e{xcb_poll_for_event(c_.conn)}) {
            if (auto ev = translate(*e)) return ev;
        }
        if (xcb_connection_has_error(c_.conn)) gone();
        return std::nullopt;
    }

    uint64_t nowMs() override {
        using namespace std::chrono;
        return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void alarm(unsigned long) override {
        // The server's bell, so that the user's own bell settings apply.
        if (keyboard_.available())
            xcb_xkb_bell(c_.conn, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_ID_DFLT_XI_CLASS, XCB_XKB_ID_DFLT_XI_ID, 0, 0, 0, 0,
                         0, XCB_ATOM_NONE, windows_.focused() ? windows_.focused() : c_.screen->root);
        else
            xcb_bell(c_.conn, 0);
        xcb_flush(c_.conn);
    }

private:
    int scaleOf(const xcb_get_property_reply_t* resources) const {
        std::string_view text;
        if (resources && resources->format == 8)
            text = {static_cast<const char*>(xcb_get_property_value(resources)),
                    static_cast<size_t>(xcb_get_property_value_length(resources))};
        const xcb_screen_t& s = *c_.screen;
        return x11::screenScale(text, s.width_in_pixels, s.height_in_pixels, s.width_in_millimeters,
                                s.height_in_millimeters);
    }

    // The display went away: nothing can be shown or closed any more, so
    // the program ends at once, saying why, as on the SDL2 screen.
    [[noreturn]] static void gone() {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "%s: lost the connection to the display %s\n", program_invocation_short_name,
                     name ? name : "");
        std::fflush(stdout);
        _exit(1);
    }

    std::optional<InputEvent> translate(const xcb_generic_event_t& e) {
        const uint8_t type = e.response_type & 0x7f;
        const int s = c_.scale;
        InputEvent ev;
        switch (type) {
            case XCB_MOTION_NOTIFY: {
                const auto& m = reinterpret_cast<const xcb_motion_notify_event_t&>(e);
                ev.type = InputEvent::Type::MouseMove;
                const gfx::Point p = windows_.pointer(m.event, m.event_x, m.event_y, m.root_x, m.root_y);
                ev.x = p.x;
                ev.y = p.y;
                ev.modifiers = x11::modifiersFromState(m.state);
                ev.timeMs = m.time;
                c_.lastTime = m.time;
                return ev;
            }
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: {
                const auto& b = reinterpret_cast<const xcb_button_press_event_t&>(e);
                const gfx::Point p = windows_.pointer(b.event, b.event_x, b.event_y, b.root_x, b.root_y);
                ev.x = p.x;
                ev.y = p.y;
                if (b.detail >= 4 && b.detail <= 7) {
                    // The wheel: 4 and 5 up and down, 6 and 7 left and right,
                    // a step each press; the release says nothing more.
                    if (type != XCB_BUTTON_PRESS) return std::nullopt;
                    ev.type = InputEvent::Type::Wheel;
                    (b.detail <= 5 ? ev.wheelY : ev.wheelX) = b.detail % 2 == 0 ? -1 : 1;
                    ev.modifiers = x11::modifiersFromState(b.state);
                    ev.timeMs = b.time;
                    return ev;
                }
                if (b.detail < 1 || b.detail > 3) return std::nullopt;
                ev.type = type == XCB_BUTTON_PRESS ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
                ev.button = b.detail == 1 ? 1 : b.detail == 3 ? 2 : 3;
                ev.modifiers = x11::modifiersFromState(b.state);
                ev.timeMs = b.time;
                c_.lastTime = b.time;
                if (type == XCB_BUTTON_PRESS) {
                    c_.pressX = b.root_x;
                    c_.pressY = b.root_y;
                } else {
                    windows_.buttonReleased();
                }
                return ev;
            }
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                const auto& k = reinterpret_cast<const xcb_key_press_event_t&>(e);
                c_.lastTime = k.time;
                auto key = keyboard_.translate(k, type == XCB_KEY_PRESS);
                if (!key) return std::nullopt;
                if (auto focus = windows_.keyArrived()) {
                    pending_ = key;
                    return focus;
                }
                return key;
            }
            default:
                break;
        }
        if (keyboard_.handle(e) || clipboard_.handle(e)) return std::nullopt;
        const bool areasChanged = monitors_.handle(e);
        if (areasChanged) windows_.setWorkAreas(monitors_.workAreas());
        if (randrEvent_ && type == randrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            // The root window's size, not the event's: a server that joins
            // several screens into one (Xinerama) tells RandR of its first
            // screen only.
            Reply<xcb_get_geometry_reply_t> root{
                xcb_get_geometry_reply(c_.conn, xcb_get_geometry(c_.conn, c_.screen->root), nullptr)};
            if (!root) return areasChanged ? workAreasEvent() : std::nullopt;
            const int w = root->width / s, h = root->height / s;
            if (w == width_ && h == height_) return areasChanged ? workAreasEvent() : std::nullopt;
            width_ = w;
            height_ = h;
            ev.type = InputEvent::Type::Resize;
            ev.width = w;
            ev.height = h;
            return ev;
        }
        if (areasChanged) return workAreasEvent();
        return windows_.translate(e);
    }

    static std::optional<InputEvent> workAreasEvent() {
        InputEvent ev;
        ev.type = InputEvent::Type::WorkAreas;
        return ev;
    }

    // Declared first, so that the parts below can still speak to the server
    // when they go.
    x11::Connection c_;
    x11::Keyboard keyboard_;
    static constexpr uint64_t kKeymapDelayMs = 50;
    uint64_t keymapAtMs_ = 0;  // when the keymap is loaded if no key comes first
    std::vector<pollfd> fds_;  // the X connection and the process's other wait sources
    x11::Presenter presenter_{c_};
    x11::Render render_{c_};
    x11::Windows windows_{c_, presenter_, render_};
    x11::Clipboard clipboard_{c_};
    x11::Monitors monitors_{c_};
    static constexpr uint64_t kPasteWaitMs = 500;
    std::deque<Reply<xcb_generic_event_t>> later_;  // came while a paste waited
    std::optional<InputEvent> pending_;  // to follow the event just returned
    uint8_t randrEvent_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Backend> createX11Backend() { return std::make_unique<X11Backend>(); }

}  // namespace pm
