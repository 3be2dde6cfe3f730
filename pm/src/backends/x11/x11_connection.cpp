/*
 * Small helpers over the shared XCB connection: a 32-bit client message to the root window about
 * one of our windows, a whole replacement of a 32-bit property, and a blocking round trip.
 */
#include "backends/x11/x11_connection.h"

namespace pm::x11 {

void Connection::sendToRoot(xcb_window_t about, xcb_atom_t type, std::initializer_list<uint32_t> data) const {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = about;
    m.type = type;
    size_t i = 0;
    // The values fill data32 from its start; callers pass at most five, the size of that array.
    for (uint32_t v : data) m.data.data32[i++] = v;
    xcb_send_event(conn, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
}

void Connection::setAtoms(xcb_window_t xid, xcb_atom_t prop, xcb_atom_t type, const uint32_t* values, size_t n) const {
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, xid, prop, type, 32, static_cast<uint32_t>(n), values);
}

// A GetInputFocus round trip: the server answers requests in order, so its reply comes only after
// all earlier requests are handled; the reply is freed at once.
void Connection::sync() const { Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr)); }

}  // namespace pm::x11
