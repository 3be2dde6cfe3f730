// The X11 backend's CLIPBOARD selection.  Copying makes a window of our own
// (never shown) the owner, so the text stays pasteable after the PM window
// it came from has gone; other programs get it as UTF8_STRING, STRING
// (Latin-1), or TEXT, a large text in INCR steps.  Pasting asks the owner
// for its text and waits a bounded while for the answer.  When the program
// ends, a clipboard manager that runs is asked to keep the text.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "backends/x11/x11_connection.h"

namespace pm::x11 {

class Clipboard {
public:
    explicit Clipboard(Connection& c) : c_(c) {}
    ~Clipboard();  // hands the text to a clipboard manager, then lets go
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // Takes CLIPBOARD with this text (code page 437).
    void set(const std::string& cp437);
    // The text another program holds on CLIPBOARD (code page 437); nullopt
    // when we own it, nobody does, or no answer came within `waitMs`.
    // Events that arrive meanwhile and are not the clipboard's wait in
    // `later`, in order.
    std::optional<std::string> fetch(uint64_t waitMs, std::deque<Reply<xcb_generic_event_t>>& later);
    // Selection requests and the steps of transfers under way; true when
    // the event was the clipboard's.
    bool handle(const xcb_generic_event_t& e);

private:
    // A large text going to another program a piece at a time.
    struct Outgoing {
        xcb_window_t requestor;
        xcb_atom_t property, type;
        std::string data;
        size_t sent = 0;
    };

    xcb_window_t window();
    void answer(const xcb_selection_request_event_t& r);
    bool convert(const xcb_selection_request_event_t& r, xcb_atom_t target, xcb_atom_t property);
    bool convertMultiple(const xcb_selection_request_event_t& r, xcb_atom_t property);
    bool putText(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, const std::string& data);
    bool sendNext(Outgoing& o);
    size_t largestPiece() const;
    // Waits for the next event that `want` accepts, handling the clipboard's
    // own meanwhile and keeping others in `later`; nullptr at the deadline.
    template <typename Want>
    Reply<xcb_generic_event_t> waitFor(uint64_t deadlineMs, std::deque<Reply<xcb_generic_event_t>>& later, Want want);
    std::optional<std::string> readProperty(xcb_atom_t& type, bool& incr);

    Connection& c_;
    xcb_window_t window_ = 0;
    bool owned_ = false;
    xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
    std::string utf8_, latin1_;
    std::vector<Outgoing> outgoing_;
};

}  // namespace pm::x11
