// What the running window manager says it does (EWMH _NET_SUPPORTED).
#pragma once

#include <xcb/xcb.h>

#include "backends/x11/x11_connection.h"

namespace pm::x11 {

// True when a window manager runs now and lists `feature` among what it
// supports.  Asked anew each time, so a manager started, replaced or gone
// since the last call is seen: a root property left behind by one that has
// gone names a check window that no longer names itself.
bool wmSupports(const Connection& c, xcb_atom_t feature);

}  // namespace pm::x11
