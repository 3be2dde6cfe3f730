// The monitors of the X screen and the panels on them: each monitor's
// rectangle (RandR 1.5 monitors, else the whole screen) intersected with the
// window manager's work area (_NET_WORKAREA of the current desktop), in PM
// pixels, kept current as panels and monitors come and go.  Where Xinerama
// knows of more monitors than RandR (a server joining several screens into
// one), its screens are the monitors.
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "backends/x11/x11_connection.h"
#include "gfx/geometry.h"

namespace pm::x11 {

// A monitor's work area in PM pixels: the screen rectangle `monitor`, less
// what lies outside `work`, shrunk to whole PM pixels at scale `s`; the
// whole monitor when the two do not meet (a work area from another layout).
gfx::Rect monitorWorkArea(const gfx::Rect& monitor, const gfx::Rect& work, int s);

class Monitors {
public:
    explicit Monitors(Connection& c) : c_(c) {}
    // Starts listening to the root window's properties; `randrEvent` is the
    // first event of the RandR extension, 0 without it; `xinerama` says the
    // server has that extension.
    void start(uint8_t randrEvent, bool xinerama);
    // Reads them again from the server.
    void read();
    // True when the event may have changed them (they are read again).
    bool handle(const xcb_generic_event_t& e);
    // The work areas, the monitor holding the pointer (else the primary one) first.
    const std::vector<gfx::Rect>& workAreas() const { return areas_; }

private:
    Connection& c_;
    uint8_t randrEvent_ = 0;
    bool xinerama_ = false;
    bool versionSent_ = false;
    std::vector<gfx::Rect> areas_;
};

}  // namespace pm::x11
