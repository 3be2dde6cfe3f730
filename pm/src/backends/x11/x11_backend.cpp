#include "backends/x11/x11_backend.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>
// xkb.h names a field "explicit"; it is not used here.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "backends/x11/x11_atoms.h"
#include "backends/x11/x11_keys.h"
#include "core/host_windows.h"
#include "gfx/cp437.h"
#include "pm/pm.h"
#include "res/os2image.h"
#include "res/resource_format.h"
#include "res/resources.h"

namespace pm {

namespace {

using x11::Atoms;
using x11::Keyboard;

struct EventDeleter {
    void operator()(xcb_generic_event_t* e) const { std::free(e); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, EventDeleter>;

template <typename T>
struct ReplyPtr {
    T* p;
    ~ReplyPtr() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// One X window standing for one top-level PM window.
struct HostWindow {
    xcb_window_t xid = 0;
    TopLevel pm;                      // as last synced
    bool managed = true;              // false: override-redirect
    bool mapped = false;              // we asked for it to show
    bool viewable = false;            // MapNotify seen
    bool iconic = false;              // we asked the window manager to minimise it
    std::deque<gfx::Rect> requested;  // geometry we asked for, not yet seen back
    gfx::Rect confirmed;              // geometry last seen from the server
};

bool sameRect(const gfx::Rect& a, const gfx::Rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

class X11Backend final : public Backend, public HostWindows {
public:
    ~X11Backend() override {
        if (!conn_) return;
        for (auto& [hwnd, w] : windows_) xcb_destroy_window(conn_, w.xid);
        if (gc_) xcb_free_gc(conn_, gc_);
        xcb_flush(conn_);
        xcb_disconnect(conn_);
    }

    bool open(int& width, int& height, std::string& error) override {
        int screenNumber = 0;
        const char* name = std::getenv("DISPLAY");
        conn_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(conn_)) {
            error = (name && *name) ? "cannot open the display \"" + std::string(name) + "\""
                                    : std::string("cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
            xcb_disconnect(conn_);
            conn_ = nullptr;
            return false;
        }
        // Ask for every extension at once; the answers come in one round.
        xcb_prefetch_extension_data(conn_, &xcb_shm_id);
        xcb_prefetch_extension_data(conn_, &xcb_randr_id);
        xcb_prefetch_extension_data(conn_, &xcb_xkb_id);
        const xcb_setup_t* setup = xcb_get_setup(conn_);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        screen_ = it.data;
        if (!screen_ || screen_->root_depth != 24 || !hasZPixmap32(setup)) {
            error = "the X screen needs 24-bit colour with 32 bits per pixel";
            return false;
        }
        atoms_.intern(conn_);

        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(conn_, &xcb_shm_id);
        shmUsable_ = shm && shm->present && !std::getenv("TELVANE_NO_SHM");
        const xcb_query_extension_reply_t* randr = xcb_get_extension_data(conn_, &xcb_randr_id);
        if (randr && randr->present) {
            randrEvent_ = randr->first_event;
            xcb_randr_select_input(conn_, screen_->root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        }
        if (keyboard_.load(conn_)) {
            // Held keys repeat as presses alone, so a repeat is told from a new press.
            uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
            std::free(xcb_xkb_per_client_flags_reply(
                conn_, xcb_xkb_per_client_flags(conn_, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
        }
        gc_ = xcb_generate_id(conn_);
        uint32_t noExposures = 0;
        xcb_create_gc(conn_, gc_, screen_->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        width = width_ = screen_->width_in_pixels;
        height = height_ = screen_->height_in_pixels;
        return true;
    }

    HostWindows* hostWindows() override { return this; }

    bool provideFramebuffer(gfx::Framebuffer& fb, int width, int height) override {
        if (!shmUsable_) return false;
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        const int id = shmget(IPC_PRIVATE, std::max<size_t>(bytes, 4), IPC_CREAT | 0600);
        if (id < 0) return shmUsable_ = false;
        void* addr = shmat(id, nullptr, 0);
        if (addr == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return shmUsable_ = false;
        }
        const xcb_shm_seg_t seg = xcb_generate_id(conn_);
        xcb_generic_error_t* err = xcb_request_check(conn_, xcb_shm_attach_checked(conn_, seg, id, 0));
        // Marked for removal now: the segment goes when both sides detach.
        shmctl(id, IPC_RMID, nullptr);
        if (err) {
            // A server on another machine cannot see our memory.
            std::free(err);
            shmdt(addr);
            return shmUsable_ = false;
        }
        seg_ = seg;
        fb.attach(width, height, static_cast<uint32_t*>(addr), [this, seg](uint32_t* p) {
            if (conn_) xcb_shm_detach(conn_, seg);
            shmdt(p);
        });
        return true;
    }

    void setTitle(const std::string&) override {}  // each window carries its own title

    void present(const gfx::Framebuffer& fb, const gfx::Region& dirty) override {
        fb_ = &fb;
        for (auto& [hwnd, w] : windows_) {
            if (!w.mapped || w.iconic) continue;
            for (const gfx::Rect& r : dirty.rects()) put(w, r);
        }
        xcb_flush(conn_);
    }

    std::optional<InputEvent> waitEvent(std::optional<uint64_t> deadlineMs) override {
        for (;;) {
            if (auto ev = pollEvent()) return ev;
            if (xcb_connection_has_error(conn_)) gone();
            int timeout = -1;
            if (deadlineMs) {
                const uint64_t now = nowMs();
                if (now >= *deadlineMs) return std::nullopt;
                timeout = static_cast<int>(std::min<uint64_t>(*deadlineMs - now, 1 << 30));
            }
            xcb_flush(conn_);
            pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
            if (poll(&p, 1, timeout) == 0 && deadlineMs && nowMs() >= *deadlineMs) return std::nullopt;
        }
    }

    std::optional<InputEvent> pollEvent() override {
        while (EventPtr e = next()) {
            if (auto ev = translate(*e)) return ev;
        }
        if (xcb_connection_has_error(conn_)) gone();
        return std::nullopt;
    }

    uint64_t nowMs() override {
        using namespace std::chrono;
        return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void alarm(unsigned long) override {
        // The server's bell, so that the user's own bell settings apply.
        if (keyboard_.loaded())
            xcb_xkb_bell(conn_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_ID_DFLT_XI_CLASS, XCB_XKB_ID_DFLT_XI_ID, 0, 0, 0, 0,
                         0, XCB_ATOM_NONE, focusedXid_ ? focusedXid_ : screen_->root);
        else
            xcb_bell(conn_, 0);
        xcb_flush(conn_);
    }

    // ---- HostWindows

    void sync(const TopLevelState& state) override {
        // The focus moves before a closing window goes, so that no key typed
        // meanwhile lands on a window manager's own window.
        passFocusFromClosing(state);
        std::map<unsigned long, bool> present;
        for (const TopLevel& t : state.windows) {
            present[t.hwnd] = true;
            auto it = windows_.find(t.hwnd);
            if (it == windows_.end()) {
                if (!t.showing) continue;  // hidden menus need no window until they open
                it = windows_.emplace(t.hwnd, create(t)).first;
            }
            update(it->second, t);
        }
        for (auto it = windows_.begin(); it != windows_.end();) {
            if (present.count(it->first)) {
                ++it;
                continue;
            }
            if (it->second.xid == focusedXid_) focusedXid_ = 0;
            xcb_destroy_window(conn_, it->second.xid);
            it = windows_.erase(it);
        }
        syncGrab(state);
        syncActive(state.active);
        xcb_flush(conn_);
    }

    bool beginMoveResize(unsigned long hwnd, unsigned edges) override {
        auto it = windows_.find(hwnd);
        if (it == windows_.end() || !it->second.managed || !it->second.viewable) return false;
        // The window manager takes the pointer over from our implicit grab.
        xcb_ungrab_pointer(conn_, lastTime_);
        const bool left = edges & TF_LEFT, right = edges & TF_RIGHT, top = edges & TF_TOP, bottom = edges & TF_BOTTOM;
        uint32_t dir = 8;  // move
        if (edges != TF_MOVE) {
            if (top) dir = left ? 0 : right ? 2 : 1;
            else if (bottom) dir = left ? 6 : right ? 4 : 5;
            else dir = left ? 7 : 3;
        }
        sendToRoot(it->second.xid, atoms_._NET_WM_MOVERESIZE,
                   {static_cast<uint32_t>(pressX_), static_cast<uint32_t>(pressY_), dir, 1, 1});
        xcb_flush(conn_);
        return true;
    }

private:
    static bool hasZPixmap32(const xcb_setup_t* setup) {
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == 24 && f.data->bits_per_pixel == 32) return true;
        return false;
    }

    // The display went away: nothing can be shown or closed any more, so
    // the program ends at once, saying why, as on the SDL2 screen.
    [[noreturn]] void gone() {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "%s: lost the connection to the display %s\n", program_invocation_short_name,
                     name ? name : "");
        std::fflush(stdout);
        _exit(1);
    }

    EventPtr next() { return EventPtr(xcb_poll_for_event(conn_)); }

    HostWindow* byXid(xcb_window_t xid) {
        for (auto& [hwnd, w] : windows_)
            if (w.xid == xid) return &w;
        return nullptr;
    }

    void put(const HostWindow& w, const gfx::Rect& dirty) {
        if (!fb_) return;
        const gfx::Rect r = dirty.intersected(w.pm.rect).intersected(fb_->bounds());
        if (r.empty()) return;
        const int16_t dx = static_cast<int16_t>(r.x0 - w.pm.rect.x0), dy = static_cast<int16_t>(r.y0 - w.pm.rect.y0);
        if (seg_) {
            xcb_shm_put_image(conn_, w.xid, gc_, static_cast<uint16_t>(fb_->width()),
                              static_cast<uint16_t>(fb_->height()), static_cast<uint16_t>(r.x0),
                              static_cast<uint16_t>(r.y0), static_cast<uint16_t>(r.width()),
                              static_cast<uint16_t>(r.height()), dx, dy, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, seg_, 0);
            return;
        }
        // Without shared memory: rows copied out, in requests the server accepts.
        const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(conn_)) * 4 - 64;
        const int rowsPerRequest = std::max<int>(1, static_cast<int>(maxBytes / (static_cast<size_t>(r.width()) * 4)));
        std::vector<uint32_t> buf;
        for (int y = r.y0; y < r.y1; y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, r.y1 - y);
            buf.resize(static_cast<size_t>(rows) * r.width());
            for (int i = 0; i < rows; ++i)
                std::memcpy(&buf[static_cast<size_t>(i) * r.width()],
                            fb_->pixels() + static_cast<size_t>(y + i) * fb_->width() + r.x0,
                            static_cast<size_t>(r.width()) * 4);
            xcb_put_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, w.xid, gc_, static_cast<uint16_t>(r.width()),
                          static_cast<uint16_t>(rows), dx, static_cast<int16_t>(dy + (y - r.y0)), 0, 24,
                          static_cast<uint32_t>(buf.size() * 4), reinterpret_cast<const uint8_t*>(buf.data()));
        }
    }

    void sendToRoot(xcb_window_t about, xcb_atom_t type, std::initializer_list<uint32_t> data) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = about;
        m.type = type;
        size_t i = 0;
        for (uint32_t v : data) m.data.data32[i++] = v;
        xcb_send_event(conn_, 0, screen_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
    }

    void setAtom(xcb_window_t xid, xcb_atom_t prop, xcb_atom_t type, const std::vector<uint32_t>& values) {
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, xid, prop, type, 32, static_cast<uint32_t>(values.size()),
                            values.data());
    }

    void setTitle(const HostWindow& w) {
        const std::string utf8 = gfx::cp437ToUtf8(w.pm.title);
        const auto n = static_cast<uint32_t>(utf8.size());
        for (xcb_atom_t a : {atoms_._NET_WM_NAME, atoms_._NET_WM_ICON_NAME})
            xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w.xid, a, atoms_.UTF8_STRING, 8, n, utf8.data());
        xcb_icccm_set_wm_name(conn_, w.xid, XCB_ATOM_STRING, 8, n, utf8.data());
    }

    // The program's icon: the frame's own icon resource, else the task window's.
    const std::vector<uint32_t>& iconFor(unsigned short id) {
        auto it = icons_.find(id);
        if (it != icons_.end()) return it->second;
        std::vector<uint32_t> prop;
        if (auto bytes = res::findResource(res::RT_POINTER, id))
            if (auto img = res::decodeOs2Icon(*bytes); img && img->width > 0) {
                prop.push_back(static_cast<uint32_t>(img->width));
                prop.push_back(static_cast<uint32_t>(img->height));
                prop.insert(prop.end(), img->argb.begin(), img->argb.end());
            }
        return icons_.emplace(id, std::move(prop)).first->second;
    }

    HostWindow create(const TopLevel& t) {
        HostWindow w;
        w.pm = t;
        w.managed = t.kind == TopLevel::Kind::Frame || t.kind == TopLevel::Kind::Dialog;
        w.xid = xcb_generate_id(conn_);
        w.confirmed = t.rect;
        const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_FOCUS_CHANGE |
                                XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // No background: the window shows our pixels only, never a flash of the server's.
        const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, w.managed ? 0u : 1u, events};
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, w.xid, screen_->root, static_cast<int16_t>(t.rect.x0),
                          static_cast<int16_t>(t.rect.y0), static_cast<uint16_t>(std::max(1, t.rect.width())),
                          static_cast<uint16_t>(std::max(1, t.rect.height())), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                          values);
        static const char kClass[] = "telvane\0telvane";
        xcb_icccm_set_wm_class(conn_, w.xid, sizeof kClass, kClass);
        const uint32_t pid = static_cast<uint32_t>(getpid());
        setAtom(w.xid, atoms_._NET_WM_PID, XCB_ATOM_CARDINAL, {pid});
        setTitle(w);
        if (!w.managed) {
            setAtom(w.xid, atoms_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM,
                    {t.kind == TopLevel::Kind::Menu ? atoms_._NET_WM_WINDOW_TYPE_DROPDOWN_MENU
                                                    : atoms_._NET_WM_WINDOW_TYPE_TOOLTIP});
            return w;
        }
        setAtom(w.xid, atoms_.WM_PROTOCOLS, XCB_ATOM_ATOM, {atoms_.WM_DELETE_WINDOW});
        // PM draws its own frame: no second decoration from the window manager.
        setAtom(w.xid, atoms_._MOTIF_WM_HINTS, atoms_._MOTIF_WM_HINTS, {2, 0, 0, 0, 0});
        setAtom(w.xid, atoms_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM,
                {t.kind == TopLevel::Kind::Dialog ? atoms_._NET_WM_WINDOW_TYPE_DIALOG
                                                  : atoms_._NET_WM_WINDOW_TYPE_NORMAL});
        xcb_icccm_wm_hints_t hints{};
        xcb_icccm_wm_hints_set_input(&hints, 1);
        xcb_icccm_wm_hints_set_normal(&hints);
        xcb_icccm_set_wm_hints(conn_, w.xid, &hints);
        setNormalHints(w);
        if (auto o = windows_.find(t.owner); o != windows_.end())
            xcb_icccm_set_wm_transient_for(conn_, w.xid, o->second.xid);
        const std::vector<uint32_t>* icon = &iconFor(t.id);
        if (icon->empty()) icon = &iconFor(taskIconId_);
        if (!icon->empty()) setAtom(w.xid, atoms_._NET_WM_ICON, XCB_ATOM_CARDINAL, *icon);
        return w;
    }

    void setNormalHints(const HostWindow& w) {
        // Placed where PM placed it, on the real screen.
        xcb_size_hints_t size{};
        xcb_icccm_size_hints_set_position(&size, 1, w.pm.rect.x0, w.pm.rect.y0);
        xcb_icccm_size_hints_set_size(&size, 1, w.pm.rect.width(), w.pm.rect.height());
        xcb_icccm_set_wm_normal_hints(conn_, w.xid, &size);
    }

    void update(HostWindow& w, const TopLevel& t) {
        if (t.taskWindow) taskIconId_ = t.id;
        const TopLevel old = w.pm;
        w.pm = t;
        if (t.title != old.title) setTitle(w);
        const bool wantShown = t.showing;
        if (t.minimized && !w.iconic && w.mapped && w.managed) {
            // Minimised through the window manager, which keeps the icon.
            w.iconic = true;
            sendToRoot(w.xid, atoms_.WM_CHANGE_STATE, {XCB_ICCCM_WM_STATE_ICONIC});
        }
        if (t.minimized) {
            w.pm.rect = old.rect;  // PM's own minimised rectangle is not shown on X
            return;
        }
        if (!sameRect(t.rect, old.rect)) {
            const uint32_t v[] = {static_cast<uint32_t>(t.rect.x0), static_cast<uint32_t>(t.rect.y0),
                                  static_cast<uint32_t>(std::max(1, t.rect.width())),
                                  static_cast<uint32_t>(std::max(1, t.rect.height()))};
            xcb_configure_window(conn_, w.xid,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 v);
            if (w.managed && w.mapped) {
                w.requested.push_back(t.rect);
            } else {
                w.confirmed = t.rect;
                if (w.managed) setNormalHints(w);
            }
        }
        if (wantShown && (!w.mapped || w.iconic)) {
            w.mapped = true;
            w.iconic = false;
            if (!w.managed) {
                const uint32_t above = XCB_STACK_MODE_ABOVE;
                xcb_configure_window(conn_, w.xid, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            }
            xcb_map_window(conn_, w.xid);
        } else if (!wantShown && w.mapped) {
            w.mapped = false;
            w.viewable = false;
            xcb_unmap_window(conn_, w.xid);
        }
    }

    void syncGrab(const TopLevelState& state) {
        if (state.pointerGrab == grabbed_) return;
        if (!state.pointerGrab) {
            grabbed_ = false;
            xcb_ungrab_pointer(conn_, XCB_CURRENT_TIME);
            return;
        }
        // Over our own windows the pointer reports as usual; anywhere else it
        // reports to us, so that a click outside an open menu closes it.
        xcb_window_t on = 0;
        for (auto& [hwnd, w] : windows_)
            if (w.mapped && (hwnd == state.active || !on)) on = w.xid;
        if (!on) return;
        const uint16_t mask =
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        auto* r = xcb_grab_pointer_reply(
            conn_,
            xcb_grab_pointer(conn_, 1, on, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                             XCB_CURRENT_TIME),
            nullptr);
        grabbed_ = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
    }

    // Windows that hide or go now; the focus, if one of ours holds it, goes
    // straight to the active window.  CurrentTime, because the window
    // manager's own focus change may carry a later time than any event we saw.
    void passFocusFromClosing(const TopLevelState& state) {
        if (!focusedXid_) return;
        bool closing = false;
        std::map<unsigned long, bool> staying;
        for (const TopLevel& t : state.windows) staying[t.hwnd] = t.showing && !t.minimized;
        for (auto& [hwnd, w] : windows_)
            if (w.managed && w.mapped && !staying[hwnd]) closing = true;
        if (!closing) return;
        auto to = windows_.find(state.active);
        if (to == windows_.end() || !to->second.managed || !to->second.viewable || !staying[state.active]) return;
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_PARENT, to->second.xid, XCB_CURRENT_TIME);
        focusedXid_ = to->second.xid;
    }

    void syncActive(unsigned long active) {
        if (!active || active == requestedActive_) return;
        auto it = windows_.find(active);
        if (it == windows_.end() || !it->second.managed || !it->second.mapped) return;
        if (it->second.xid == focusedXid_) {
            requestedActive_ = active;
            return;
        }
        if (!it->second.viewable) return;  // asked again once the window manager has it
        requestedActive_ = active;
        // Holding the focus, we may pass it on among our own windows at once;
        // the window manager hears of it too, to raise the window.
        if (focusedXid_) {
            xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_PARENT, it->second.xid, lastTime_);
            focusedXid_ = it->second.xid;
        }
        sendToRoot(it->second.xid, atoms_._NET_ACTIVE_WINDOW, {1, lastTime_, focusedXid_});
    }

    std::optional<InputEvent> hostMove(HostWindow& w) {
        if (!w.managed || !w.mapped) return std::nullopt;
        auto geo = xcb_get_geometry(conn_, w.xid);
        auto tr = xcb_translate_coordinates(conn_, w.xid, screen_->root, 0, 0);
        ReplyPtr<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(conn_, geo, nullptr)};
        ReplyPtr<xcb_translate_coordinates_reply_t> t{xcb_translate_coordinates_reply(conn_, tr, nullptr)};
        if (!g || !t) return std::nullopt;
        const gfx::Rect now{t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
        // Our own requests coming back, in order, are no news.
        auto echo = std::find_if(w.requested.begin(), w.requested.end(), [&](const gfx::Rect& r) { return sameRect(r, now); });
        if (echo != w.requested.end()) {
            w.requested.erase(w.requested.begin(), echo + 1);
            w.confirmed = now;
            return std::nullopt;
        }
        if (sameRect(now, w.confirmed) && (!w.requested.empty() || sameRect(now, w.pm.rect))) return std::nullopt;
        w.requested.clear();
        w.confirmed = now;
        w.pm.rect = now;
        InputEvent ev;
        ev.type = InputEvent::Type::HostMove;
        ev.window = w.pm.hwnd;
        ev.x = now.x0;
        ev.y = now.y0;
        ev.width = now.width();
        ev.height = now.height();
        return ev;
    }

    bool focusStaysWithUs() {
        ReplyPtr<xcb_get_input_focus_reply_t> f{xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)};
        return f && byXid(f->focus) != nullptr;
    }

    std::optional<InputEvent> translate(const xcb_generic_event_t& e) {
        const uint8_t type = e.response_type & 0x7f;
        InputEvent ev;
        switch (type) {
            case XCB_EXPOSE: {
                const auto& x = reinterpret_cast<const xcb_expose_event_t&>(e);
                if (HostWindow* w = byXid(x.window); w && !w->iconic) {
                    const gfx::Rect r{w->pm.rect.x0 + x.x, w->pm.rect.y0 + x.y, w->pm.rect.x0 + x.x + x.width,
                                      w->pm.rect.y0 + x.y + x.height};
                    put(*w, r);
                }
                return std::nullopt;
            }
            case XCB_MOTION_NOTIFY: {
                const auto& m = reinterpret_cast<const xcb_motion_notify_event_t&>(e);
                ev.type = InputEvent::Type::MouseMove;
                ev.x = m.root_x;
                ev.y = m.root_y;
                ev.modifiers = x11::modifiersFromState(m.state);
                ev.timeMs = m.time;
                lastTime_ = m.time;
                return ev;
            }
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: {
                const auto& b = reinterpret_cast<const xcb_button_press_event_t&>(e);
                if (b.detail < 1 || b.detail > 3) return std::nullopt;  // wheel
                ev.type = type == XCB_BUTTON_PRESS ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
                ev.x = b.root_x;
                ev.y = b.root_y;
                ev.button = b.detail == 1 ? 1 : b.detail == 3 ? 2 : 3;
                ev.modifiers = x11::modifiersFromState(b.state);
                ev.timeMs = b.time;
                lastTime_ = b.time;
                if (type == XCB_BUTTON_PRESS) {
                    pressX_ = b.root_x;
                    pressY_ = b.root_y;
                }
                return ev;
            }
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                const auto& k = reinterpret_cast<const xcb_key_press_event_t&>(e);
                lastTime_ = k.time;
                return keyboard_.translate(k, type == XCB_KEY_PRESS);
            }
            case XCB_FOCUS_IN: {
                const auto& f = reinterpret_cast<const xcb_focus_in_event_t&>(e);
                if (f.mode == XCB_NOTIFY_MODE_GRAB || f.mode == XCB_NOTIFY_MODE_UNGRAB ||
                    f.detail == XCB_NOTIFY_DETAIL_POINTER || f.detail == XCB_NOTIFY_DETAIL_INFERIOR)
                    return std::nullopt;
                HostWindow* w = byXid(f.event);
                if (!w) return std::nullopt;
                focusedXid_ = w->xid;
                if (requestedActive_ != w->pm.hwnd) requestedActive_ = 0;
                ev.type = InputEvent::Type::HostFocus;
                ev.focused = true;
                ev.window = w->pm.hwnd;
                return ev;
            }
            case XCB_FOCUS_OUT: {
                const auto& f = reinterpret_cast<const xcb_focus_out_event_t&>(e);
                if (f.mode == XCB_NOTIFY_MODE_GRAB || f.mode == XCB_NOTIFY_MODE_UNGRAB ||
                    f.detail == XCB_NOTIFY_DETAIL_POINTER || f.detail == XCB_NOTIFY_DETAIL_INFERIOR)
                    return std::nullopt;
                if (byXid(f.event) && focusedXid_ == f.event) focusedXid_ = 0;
                // Focus passing between two of our windows is no deactivation.
                if (focusStaysWithUs()) return std::nullopt;
                requestedActive_ = 0;
                ev.type = InputEvent::Type::HostFocus;
                ev.focused = false;
                return ev;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto& c = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
                if (HostWindow* w = byXid(c.window)) return hostMove(*w);
                return std::nullopt;
            }
            case XCB_MAP_NOTIFY: {
                const auto& m = reinterpret_cast<const xcb_map_notify_event_t&>(e);
                HostWindow* w = byXid(m.window);
                if (!w) return std::nullopt;
                w->viewable = true;
                if (w->pm.minimized) {
                    // Brought back from the task bar.
                    w->iconic = false;
                    ev.type = InputEvent::Type::HostRestore;
                    ev.window = w->pm.hwnd;
                    return ev;
                }
                return std::nullopt;
            }
            case XCB_UNMAP_NOTIFY: {
                const auto& u = reinterpret_cast<const xcb_unmap_notify_event_t&>(e);
                if (HostWindow* w = byXid(u.window)) w->viewable = false;
                return std::nullopt;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(e);
                HostWindow* w = byXid(m.window);
                if (w && m.type == atoms_.WM_PROTOCOLS && m.data.data32[0] == atoms_.WM_DELETE_WINDOW) {
                    ev.type = InputEvent::Type::CloseRequest;
                    ev.window = w->pm.hwnd;
                    return ev;
                }
                return std::nullopt;
            }
            default:
                break;
        }
        if (randrEvent_ && type == randrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            const auto& s = reinterpret_cast<const xcb_randr_screen_change_notify_event_t&>(e);
            int w = s.width, h = s.height;
            if (s.rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270)) std::swap(w, h);
            if (w == width_ && h == height_) return std::nullopt;
            width_ = w;
            height_ = h;
            ev.type = InputEvent::Type::Resize;
            ev.width = w;
            ev.height = h;
            return ev;
        }
        return std::nullopt;
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    Atoms atoms_{};
    Keyboard keyboard_;
    xcb_gcontext_t gc_ = 0;
    bool shmUsable_ = false;
    xcb_shm_seg_t seg_ = 0;
    uint8_t randrEvent_ = 0;
    int width_ = 0, height_ = 0;
    const gfx::Framebuffer* fb_ = nullptr;
    std::map<unsigned long, HostWindow> windows_;
    std::map<unsigned short, std::vector<uint32_t>> icons_;
    unsigned short taskIconId_ = 0;
    xcb_window_t focusedXid_ = 0;
    unsigned long requestedActive_ = 0;
    bool grabbed_ = false;
    xcb_timestamp_t lastTime_ = XCB_CURRENT_TIME;
    int pressX_ = 0, pressY_ = 0;
};

}  // namespace

std::unique_ptr<Backend> createX11Backend() { return std::make_unique<X11Backend>(); }

}  // namespace pm
