// The atoms the X11 backend speaks, interned in one round of requests.
#pragma once

#include <xcb/xcb.h>

namespace pm::x11 {

struct Atoms {
    xcb_atom_t WM_PROTOCOLS, WM_DELETE_WINDOW, WM_CHANGE_STATE, WM_STATE, UTF8_STRING, _NET_WM_NAME,
        _NET_WM_ICON_NAME, _NET_WM_ICON, _NET_WM_PID, _NET_WM_WINDOW_TYPE, _NET_WM_WINDOW_TYPE_NORMAL,
        _NET_WM_WINDOW_TYPE_DIALOG, _NET_WM_WINDOW_TYPE_DROPDOWN_MENU, _NET_WM_WINDOW_TYPE_TOOLTIP,
        _NET_WM_MOVERESIZE, _NET_ACTIVE_WINDOW, _NET_WM_STATE, _NET_WM_STATE_MODAL, _MOTIF_WM_HINTS, CLIPBOARD, TARGETS, TEXT, TIMESTAMP, MULTIPLE, INCR,
        SAVE_TARGETS, CLIPBOARD_MANAGER, _TELVANE_CLIPBOARD;

    void intern(xcb_connection_t* conn);
};

}  // namespace pm::x11
