/*
 * Fills each atom field of Atoms from its name on the server. Every intern request goes out before
 * any reply is read, so the whole table costs one round trip rather than one per name. A name
 * whose reply fails leaves its field at XCB_ATOM_NONE and does not stop the rest.
 */
#include "backends/x11/x11_atoms.h"

#include <cstdlib>
#include <cstring>

namespace pm::x11 {

void Atoms::intern(xcb_connection_t* conn) {
    // Pairs a name with the field that receives its atom, so both loops walk one table and a new
    // atom needs only its field and one row here.
    struct Entry {
        const char* name;
        xcb_atom_t* atom;
    };
    const Entry entries[] = {
        {"WM_PROTOCOLS", &WM_PROTOCOLS},
        {"WM_DELETE_WINDOW", &WM_DELETE_WINDOW},
        {"WM_CHANGE_STATE", &WM_CHANGE_STATE},
        {"WM_STATE", &WM_STATE},
        {"UTF8_STRING", &UTF8_STRING},
        {"_NET_WM_NAME", &_NET_WM_NAME},
        {"_NET_WM_ICON_NAME", &_NET_WM_ICON_NAME},
        {"_NET_WM_ICON", &_NET_WM_ICON},
        {"_NET_WM_PID", &_NET_WM_PID},
        {"_NET_WM_WINDOW_TYPE", &_NET_WM_WINDOW_TYPE},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &_NET_WM_WINDOW_TYPE_NORMAL},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &_NET_WM_WINDOW_TYPE_DIALOG},
        {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", &_NET_WM_WINDOW_TYPE_DROPDOWN_MENU},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", &_NET_WM_WINDOW_TYPE_TOOLTIP},
        {"_NET_WM_MOVERESIZE", &_NET_WM_MOVERESIZE},
        {"_NET_SUPPORTED", &_NET_SUPPORTED},
        {"_NET_SUPPORTING_WM_CHECK", &_NET_SUPPORTING_WM_CHECK},
        {"_NET_ACTIVE_WINDOW", &_NET_ACTIVE_WINDOW},
        {"_NET_WM_STATE", &_NET_WM_STATE},
        {"_NET_WM_STATE_MODAL", &_NET_WM_STATE_MODAL},
        {"_NET_WM_STATE_MAXIMIZED_VERT", &_NET_WM_STATE_MAXIMIZED_VERT},
        {"_NET_WM_STATE_MAXIMIZED_HORZ", &_NET_WM_STATE_MAXIMIZED_HORZ},
        {"_NET_WORKAREA", &_NET_WORKAREA},
        {"_NET_CURRENT_DESKTOP", &_NET_CURRENT_DESKTOP},
        {"_NET_FRAME_EXTENTS", &_NET_FRAME_EXTENTS},
        {"_MOTIF_WM_HINTS", &_MOTIF_WM_HINTS},
        {"CLIPBOARD", &CLIPBOARD},
        {"TARGETS", &TARGETS},
        {"TEXT", &TEXT},
        {"TIMESTAMP", &TIMESTAMP},
        {"MULTIPLE", &MULTIPLE},
        {"INCR", &INCR},
        {"SAVE_TARGETS", &SAVE_TARGETS},
        {"CLIPBOARD_MANAGER", &CLIPBOARD_MANAGER},
        {"_TELVANE_CLIPBOARD", &_TELVANE_CLIPBOARD},
    };
    // The count comes from the table itself, so the cookie array always matches it.
    constexpr size_t n = sizeof entries / sizeof entries[0];
    xcb_intern_atom_cookie_t cookies[n];
    // With only_if_exists 0, the server creates an atom for a name that has none yet, so the reply
    // carries an atom.
    for (size_t i = 0; i < n; ++i)
        cookies[i] = xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(entries[i].name)), entries[i].name);
    for (size_t i = 0; i < n; ++i) {
        // Replies are read in request order; a null reply, from an error or a lost connection,
        // gives XCB_ATOM_NONE.
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(conn, cookies[i], nullptr);
        *entries[i].atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        // XCB allocates each reply with malloc, so it is freed here, null or not.
        std::free(r);
    }
}

}  // namespace pm::x11
