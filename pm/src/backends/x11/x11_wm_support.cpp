/*
 * Asks the root window, anew on each call, whether a running EWMH window manager lists a given
 * atom. Both root properties are requested before either reply is read, so the two round trips
 * overlap. The check window must then name itself before the _NET_SUPPORTED list is searched. Any
 * request that fails counts as no support.
 */
#include "backends/x11/x11_wm_support.h"

#include <algorithm>

namespace pm::x11 {

namespace {
Reply<xcb_get_property_reply_t> fetch(xcb_connection_t* conn, xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;  // a window gone meanwhile: no reply
    // Any error is freed here, so callers see a failed request only as a null reply.
    Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(conn, cookie, &error)};
    std::free(error);
    return r;
}

xcb_window_t windowIn(const xcb_get_property_reply_t* r) {
    // Anything other than at least one 32-bit window value gives 0, which callers read as no
    // window.
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 || xcb_get_property_value_length(r) < 4) return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
}
}  // namespace

bool wmSupports(const Connection& c, xcb_atom_t feature) {
    if (!c.conn || !c.screen || feature == XCB_ATOM_NONE) return false;
    const xcb_window_t root = c.screen->root;
    const auto checkCookie =
        xcb_get_property(c.conn, 0, root, c.atoms._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 0, 1);
    // Up to 1 << 12 = 4096 32-bit items of the list are read; entries beyond that are never
    // searched.
    const auto supportedCookie = xcb_get_property(c.conn, 0, root, c.atoms._NET_SUPPORTED, XCB_ATOM_ATOM, 0, 1 << 12);
    const xcb_window_t wm = windowIn(fetch(c.conn, checkCookie).get());
    Reply<xcb_get_property_reply_t> supported = fetch(c.conn, supportedCookie);
    if (!wm) return false;
    // A stale root property left by a manager that has gone names a window that no longer points
    // back at itself, so it fails here.
    if (windowIn(fetch(c.conn, xcb_get_property(c.conn, 0, wm, c.atoms._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 0, 1))
                     .get()) != wm)
        return false;
    if (!supported || supported->type != XCB_ATOM_ATOM || supported->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // The value length is in bytes, so 4 bytes make one atom.
    const int n = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, atoms + n, feature) != atoms + n;
}

}  // namespace pm::x11
