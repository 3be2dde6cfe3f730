/*
 * Reads the monitor layout and the current desktop's work area in one batch of requests and turns
 * them into per-monitor work areas in PM pixels. start() subscribes to root property changes and
 * reads once. handle() reads again on work-area, desktop or RandR events and reports whether the
 * result differs. Monitors come from RandR, are replaced by Xinerama's screens when it lists more,
 * and fall back to the whole screen.
 */
#include "backends/x11/x11_monitors.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <algorithm>
#include <cstdlib>

#include "backends/x11/x11_scale.h"

namespace pm::x11 {

// For example, a 1920x1080 monitor with a panel over the top 31 pixels at scale 2: r is 0,31 to
// 1920,1080, which gives 0,16 to 960,540.
gfx::Rect monitorWorkArea(const gfx::Rect& monitor, const gfx::Rect& work, int s) {
    gfx::Rect r = monitor.intersected(work);
    if (r.empty()) r = monitor;
    // Whole PM pixels inside it: the corner rounded up, the far edges down.
    return {-floorDiv(-r.x0, s), -floorDiv(-r.y0, s), floorDiv(r.x1, s), floorDiv(r.y1, s)};
}

void Monitors::start(uint8_t randrEvent, bool xinerama) {
    randrEvent_ = randrEvent;
    xinerama_ = xinerama;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Sets this client's event mask on the root window to property changes, for the work area and
    // the current desktop.
    xcb_change_window_attributes(c_.conn, c_.screen->root, XCB_CW_EVENT_MASK, &mask);
    read();
}

void Monitors::read() {
    const xcb_window_t root = c_.screen->root;
    // Every question at once, so that the answers come in one round: the
    // version goes before the monitors, which a server older than RandR
    // 1.5 answers with an error.
    xcb_randr_get_monitors_cookie_t monitors{};
    if (randrEvent_) {
        // The version request goes out only on the first read, and its reply is discarded.
        if (!versionSent_) xcb_discard_reply(c_.conn, xcb_randr_query_version(c_.conn, 1, 5).sequence);
        versionSent_ = true;
        // The last argument, 1, asks for the active monitors only.
        monitors = xcb_randr_get_monitors(c_.conn, root, 1);
    }
    xcb_xinerama_query_screens_cookie_t screens{};
    if (xinerama_) screens = xcb_xinerama_query_screens(c_.conn);
    const auto desktop = xcb_get_property(c_.conn, 0, root, c_.atoms._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 0, 1);
    // Room for 64 desktops of four CARDINALs each; the length is counted in 32-bit units.
    const auto work = xcb_get_property(c_.conn, 0, root, c_.atoms._NET_WORKAREA, XCB_ATOM_CARDINAL, 0, 4 * 64);
    const auto pointer = xcb_query_pointer(c_.conn, root);
    std::vector<gfx::Rect> mons;
    if (randrEvent_) {
        xcb_generic_error_t* error = nullptr;
        Reply<xcb_randr_get_monitors_reply_t> m{xcb_randr_get_monitors_reply(c_.conn, monitors, &error)};
        // An error reply leaves mons empty for the fallbacks below.
        std::free(error);
        if (m)
            for (auto it = xcb_randr_get_monitors_monitors_iterator(m.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& i = *it.data;
                const gfx::Rect r = gfx::Rect::ofSize(i.x, i.y, i.width, i.height);
                if (r.empty()) continue;
                // The primary monitor goes to the front; the rest keep the server's order.
                if (i.primary) mons.insert(mons.begin(), r);
                else mons.push_back(r);
            }
    }
    // A server that joins several screens into one (Xinerama) may show
    // RandR fewer monitors than there are, or one that spans them all: its
    // own list then, the first screen as the primary one.
    if (xinerama_) {
        Reply<xcb_xinerama_query_screens_reply_t> x{xcb_xinerama_query_screens_reply(c_.conn, screens, nullptr)};
        std::vector<gfx::Rect> heads;
        if (x)
            for (auto it = xcb_xinerama_query_screens_screen_info_iterator(x.get()); it.rem;
                 xcb_xinerama_screen_info_next(&it)) {
                const gfx::Rect r = gfx::Rect::ofSize(it.data->x_org, it.data->y_org, it.data->width, it.data->height);
                if (!r.empty()) heads.push_back(r);
            }
        // With equal counts RandR's list stays, since it knows which monitor is primary.
        if (heads.size() > mons.size()) mons = std::move(heads);
    }
    // When neither extension gave a monitor, the whole screen is the only one.
    if (mons.empty()) mons.push_back(gfx::Rect::ofSize(0, 0, c_.screen->width_in_pixels, c_.screen->height_in_pixels));
    Reply<xcb_get_property_reply_t> d{xcb_get_property_reply(c_.conn, desktop, nullptr)};
    Reply<xcb_get_property_reply_t> w{xcb_get_property_reply(c_.conn, work, nullptr)};
    Reply<xcb_query_pointer_reply_t> p{xcb_query_pointer_reply(c_.conn, pointer, nullptr)};
    gfx::Rect area = gfx::Rect::ofSize(0, 0, c_.screen->width_in_pixels, c_.screen->height_in_pixels);
    if (w && w->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(w.get()));
        // The value length is in bytes, 16 per rectangle: 128 bytes give 8 desktops.
        const size_t n = static_cast<size_t>(xcb_get_property_value_length(w.get())) / 16;
        size_t index = 0;
        if (d && d->format == 32 && xcb_get_property_value_length(d.get()) >= 4)
            index = *static_cast<const uint32_t*>(xcb_get_property_value(d.get()));
        // A missing or out-of-range desktop index uses the first rectangle.
        if (index >= n) index = 0;
        if (n > 0) {
            const gfx::Rect given = gfx::Rect::ofSize(static_cast<int>(v[4 * index]), static_cast<int>(v[4 * index + 1]),
                                                      static_cast<int>(v[4 * index + 2]), static_cast<int>(v[4 * index + 3]));
            // An empty rectangle keeps the whole screen as the area.
            if (!given.empty()) area = given;
        }
    }
    // The pointer's monitor first; without it, the primary one stays first.
    if (p && p->same_screen) {
        auto at = std::find_if(mons.begin(), mons.end(), [&](const gfx::Rect& m) {
            return m.contains({p->root_x, p->root_y});
        });
        // Only the found monitor moves to the front and the others keep their order: A B C with
        // the pointer on C becomes C A B.
        if (at != mons.end()) std::rotate(mons.begin(), at, at + 1);
    }
    areas_.clear();
    // The single work area is clipped to each monitor in turn and converted to PM pixels.
    for (const gfx::Rect& m : mons) areas_.push_back(monitorWorkArea(m, area, c_.scale));
}

bool Monitors::handle(const xcb_generic_event_t& e) {
    const uint8_t type = e.response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
        if (p.window != c_.screen->root ||
            (p.atom != c_.atoms._NET_WORKAREA && p.atom != c_.atoms._NET_CURRENT_DESKTOP))
            return false;
    } else if (!randrEvent_ || (type != randrEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY &&
                                type != randrEvent_ + XCB_RANDR_NOTIFY)) {
        return false;
    }
    // A copy to compare against, because read() rebuilds areas_; the caller is told only of a real
    // change.
    const std::vector<gfx::Rect> before = areas_;
    read();
    return areas_ != before;
}

}  // namespace pm::x11
