// What the parts of the X11 backend share: the connection, its screen and
// atoms, the scale from PM pixels to the screen's, and the last input seen.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "backends/x11/x11_atoms.h"

namespace pm::x11 {

// Replies and events from XCB are the caller's to free().
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct Connection {
    Connection() = default;
    ~Connection() {
        if (!conn) return;
        xcb_flush(conn);
        xcb_disconnect(conn);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;
    Atoms atoms{};
    int scale = 1;  // each PM pixel is scale x scale pixels of the screen
    // The last input event: its time for focus and grab requests, and where
    // the last button went down, for a drag handed to the window manager.
    xcb_timestamp_t lastTime = XCB_CURRENT_TIME;
    int pressX = 0, pressY = 0;  // screen pixels

    // A message to the window manager about one of our windows.
    void sendToRoot(xcb_window_t about, xcb_atom_t type, std::initializer_list<uint32_t> data) const;
    void setAtoms(xcb_window_t xid, xcb_atom_t prop, xcb_atom_t type, const uint32_t* values, size_t n) const;
    // Waits until the server has carried out every request sent so far.
    void sync() const;
};

}  // namespace pm::x11
