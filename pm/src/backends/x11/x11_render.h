// Fills and text drawn by the X server itself (RENDER), for a server that
// cannot share our memory: a fill is a rectangle in a request, a line of
// text its character codes, where their pixels would be four bytes each.
// Each font's glyphs go to the server once, as 8-bit coverage in a glyph
// set (the glyph id is the code page 437 byte); text is then a solid colour
// composited through them, glyph by glyph, which gives the very pixels the
// painter draws (gfx::blend rounds as RENDER does).  Only on a screen that
// holds our own pixel layout at scale 1; elsewhere pixels go as before.
#pragma once

#include <xcb/render.h>

#include <cstdint>
#include <map>
#include <vector>

#include "backends/x11/x11_connection.h"
#include "gfx/draw_log.h"
#include "gfx/region.h"

namespace pm::x11 {

class Render {
public:
    explicit Render(Connection& c) : c_(c) {}
    ~Render();
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // After the connection opens.  `wanted`: at scale 1, on a screen in our
    // own pixel layout.  Asks the server what it can do without waiting for
    // the answer.
    void start(bool wanted);
    // Whether drawing is worth writing down: the server has RENDER, the
    // screen suits it, and the answer to what it can do (taken with the
    // first replay) has not fallen short.
    bool wanted() const { return wanted_ && state_ != State::Unusable; }

    // Draws the operations of `log` that fall inside `area` (window pixels)
    // in window xid, clipped to `area`.  The sequence number of the last
    // drawing request, 0 when nothing was drawn (the area's pixels must then
    // be put).
    unsigned replay(xcb_window_t xid, const gfx::DrawLog& log, const gfx::Region& area);
    // The X window is about to go.
    void forget(xcb_window_t xid);

private:
    bool ready();
    xcb_render_picture_t pictureOf(xcb_window_t xid);
    xcb_render_picture_t solid(gfx::Color c);
    xcb_render_glyphset_t glyphs(const gfx::Font& font, const std::string& codes);
    void clipTo(xcb_render_picture_t pic, const gfx::Region& clip);
    void fill(xcb_render_picture_t pic, const gfx::DrawLog::Fill& f, const gfx::Rect& within);
    void text(xcb_render_picture_t pic, const gfx::DrawLog::Run& run);
    size_t maxRequestBytes() const;

    struct FontGlyphs {
        xcb_render_glyphset_t set = 0;
        std::vector<bool> sent;  // by code
    };

    Connection& c_;
    bool wanted_ = false;
    enum class State { Asking, Usable, Unusable } state_ = State::Unusable;
    xcb_render_query_version_cookie_t versionCookie_{};
    xcb_render_query_pict_formats_cookie_t formatsCookie_{};
    xcb_render_pictformat_t windowFormat_ = 0, alphaFormat_ = 0;
    std::map<xcb_window_t, xcb_render_picture_t> pictures_;
    std::map<gfx::Color, xcb_render_picture_t> solids_;
    std::map<uint32_t, FontGlyphs> fonts_;  // by Font::serial()
    std::vector<xcb_rectangle_t> clip_;     // the last clip set, on lastClipped_
    xcb_render_picture_t lastClipped_ = 0;
    unsigned sent_ = 0;  // the last drawing request of a replay
};

}  // namespace pm::x11
