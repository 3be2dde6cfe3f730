// Host-window management of the X11 backend: one X window for each top-level
// PM window, kept in step with the list the core hands over (HostWindows),
// and the window manager's moves, focus changes, close requests and restores
// turned back into input for PM.
#pragma once

#include <xcb/xcb.h>

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "backends/x11/x11_connection.h"
#include "backends/x11/x11_copies.h"
#include "backends/x11/x11_frame_extents.h"
#include "backends/x11/x11_present.h"
#include "backends/x11/x11_render.h"
#include "core/backend.h"
#include "core/host_windows.h"
#include "gfx/region.h"

namespace pm::x11 {

class Windows final : public HostWindows {
public:
    Windows(Connection& c, Presenter& p, Render& r) : c_(c), presenter_(p), render_(r) {}
    ~Windows() override;
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    void sync(const TopLevelState& state) override;
    bool beginMoveResize(unsigned long hwnd, unsigned edges) override;

    bool present(unsigned long hwnd, const gfx::Framebuffer& surface, const gfx::Region& dirty,
                 const gfx::DrawLog* drawn) override;
    // A server that reads our memory copies pixels as cheaply as it draws.
    bool replaysDrawing() const override { return render_.wanted() && !presenter_.sharesMemory(); }
    bool canCopy() const override { return true; }
    void copy(unsigned long hwnd, const gfx::Rect& source, int dx, int dy) override;
    // Exposure, focus, structure and client-message events; nullopt when PM
    // need not hear of it.
    std::optional<InputEvent> translate(const xcb_generic_event_t& e);
    xcb_window_t focused() const { return focusedXid_; }
    // The monitors' work areas (PM pixels), to keep dialogs inside.
    void setWorkAreas(const std::vector<gfx::Rect>& areas) { workAreas_ = areas; }
    // The PM desktop point under the pointer, from an event reported to
    // `xid` at (x, y) in it and (rootX, rootY) on the screen: the PM pixel
    // that the window shows there, even where a window manager has placed
    // it between two PM pixels.
    gfx::Point pointer(xcb_window_t xid, int x, int y, int rootX, int rootY);
    // A button came up: a drag PM tracked itself is over.
    void buttonReleased() { selfTracking_ = false; }
    // A key reached one of our windows, so the focus is with us whatever PM
    // last heard: after a focus-out, the host focus that PM needs first.
    std::optional<InputEvent> keyArrived();
    // A menu's grab of the pointer failed at the last sync: the menu closes.
    std::optional<InputEvent> grabLost();
    // Some window of ours has been painted while the screen showed it.
    bool painted() const { return painted_; }

private:
    // One X window standing for one top-level PM window.
    struct Host {
        xcb_window_t xid = 0;
        TopLevel pm;                      // as last synced
        bool managed = true;              // false: override-redirect
        bool mapped = false;              // we asked for it to show
        bool viewable = false;            // MapNotify seen
        bool iconic = false;              // we asked the window manager to minimise it
        bool modal = false;               // as the window manager knows it (or will at the next map)
        bool modalWritten = false;        // _NET_WM_STATE says modal, from before the window was withdrawn
        bool maximized = false;           // as the window manager knows it (or will at the next map)
        std::deque<gfx::Rect> requested;  // screen geometry we asked for, not yet seen back
        gfx::Rect confirmed;              // screen geometry last seen from the server
        unsigned wholePut = 0;            // sequence of the last put of all of it, 0 for none
        std::deque<SentCopy> copies;      // sent, and not yet reported done by the server
        // Where the window stands off PM's grid of scale x scale pixels: set
        // where the window manager put it, else taken from the owner, so
        // that menus and dialogs keep their exact offset from it.
        gfx::Point shift{0, 0};
        bool hostPlaced = false;          // shift from the window manager's move
        bool pulledBack = false;          // moved back inside the work area once since mapped
        std::optional<FrameExtents> extents;  // as the window manager gives them, if it does
    };

    Host* byXid(xcb_window_t xid);
    InputEvent exposed(const Host& w, const gfx::Rect& area, uint32_t sequence) const;
    Host create(const TopLevel& t, xcb_window_t transientFor);
    xcb_window_t shownOwner(const TopLevelState& state, unsigned long owner);
    void syncModal(Host& w, bool modal, bool staysMapped);
    void syncMaximized(Host& w, bool maximized, bool staysMapped);
    void writeState(Host& w);
    void update(Host& w, const TopLevel& t);
    gfx::Point ownerShift(unsigned long owner) const;
    gfx::Rect onScreen(const Host& w) const;
    void setTitle(const Host& w);
    void setNormalHints(const Host& w);
    const std::vector<uint32_t>& iconFor(unsigned short id);
    void syncGrab(const TopLevelState& state);
    std::optional<InputEvent> menuLostGrab(bool grabEnded);
    void passFocusFromClosing(const TopLevelState& state);
    void syncActive(unsigned long active);
    std::optional<InputEvent> hostMove(Host& w);
    bool pullBackInside(Host& w, const gfx::Rect& pm);
    void frameExtentsChanged(Host& w);
    bool focusStaysWithUs();
    bool minimisedByHost(const Host& w);

    Connection& c_;
    Presenter& presenter_;
    Render& render_;
    std::map<unsigned long, Host> windows_;
    std::map<unsigned short, std::vector<uint32_t>> icons_;
    unsigned short taskIconId_ = 0;
    xcb_window_t focusedXid_ = 0;
    unsigned long requestedActive_ = 0;
    bool grabbed_ = false;
    bool menuOpen_ = false;            // PM has a menu holding the pointer
    bool lostGrab_ = false;            // the menu's grab failed at the last sync
    xcb_window_t grabXid_ = 0;         // the window of the grab, and the request that made it
    uint32_t grabSequence_ = 0;
    bool painted_ = false;
    bool focusLeft_ = false;  // PM was told another program has the focus
    std::vector<gfx::Rect> workAreas_;
    bool selfTracking_ = false;  // PM moves or sizes a window by the pointer, not the window manager
};

}  // namespace pm::x11
