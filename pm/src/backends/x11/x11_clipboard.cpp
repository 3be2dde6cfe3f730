/*
 * Owns and reads the X CLIPBOARD selection for the backend. set() claims the selection with the
 * text in UTF-8 and Latin-1; handle() answers other clients' requests, including MULTIPLE and INCR
 * transfers, as their events arrive. fetch() asks the current owner for its text and waits through
 * waitFor, which keeps events meant for others in the caller's queue. On destruction the text is
 * handed to a clipboard manager, if one runs, before the connection goes.
 */
#include "backends/x11/x11_clipboard.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "gfx/cp437.h"

namespace pm::x11 {

namespace {

// Milliseconds on the steady clock, so deadlines do not jump when the wall clock is set.
uint64_t nowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The most text taken from another program, and how long the program's
// end waits for a clipboard manager to take ours.
constexpr size_t kMostPasted = 1 << 20;
// kMostPasted is 1 << 20 = 1048576 bytes; readProperty asks for it as 262144 four-byte units.
constexpr uint64_t kHandOverMs = 1000;

}  // namespace

Clipboard::~Clipboard() {
    // Only text this client still owns is handed over, and only over a working connection.
    if (!c_.conn || !owned_ || xcb_connection_has_error(c_.conn)) return;
    const Atoms& a = c_.atoms;
    Reply<xcb_get_selection_owner_reply_t> manager{
        xcb_get_selection_owner_reply(c_.conn, xcb_get_selection_owner(c_.conn, a.CLIPBOARD_MANAGER), nullptr)};
    if (!manager || !manager->owner) return;
    // The manager asks for the targets named in the property and says it
    // is done with a SelectionNotify.  What else arrives meanwhile is of no
    // use any more.
    const xcb_atom_t save[] = {a.UTF8_STRING, XCB_ATOM_STRING};
    // The property lists the targets the manager should fetch from us, UTF8_STRING and STRING.
    xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, window(), a._TELVANE_CLIPBOARD, XCB_ATOM_ATOM, 32,
                        std::size(save), save);
    xcb_convert_selection(c_.conn, window(), a.CLIPBOARD_MANAGER, a.SAVE_TARGETS, a._TELVANE_CLIPBOARD, c_.lastTime);
    xcb_flush(c_.conn);
    std::deque<Reply<xcb_generic_event_t>> dropped;
    // While waiting, waitFor passes the manager's own requests to handle, which answers them; that
    // is how the text reaches the manager before the window goes.
    waitFor(nowMs() + kHandOverMs, dropped, [&](const xcb_generic_event_t& e) {
        return (e.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(e).selection == a.CLIPBOARD_MANAGER;
    });
}

// Created once, on first use: a 1x1 input-only window off screen, selecting property changes so
// that the INCR pieces written to it are seen.
xcb_window_t Clipboard::window() {
    if (window_) return window_;
    window_ = xcb_generate_id(c_.conn);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_.conn, XCB_COPY_FROM_PARENT, window_, c_.screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    return window_;
}

void Clipboard::set(const std::string& cp437) {
    utf8_ = gfx::cp437ToUtf8(cp437);
    latin1_ = gfx::cp437ToLatin1(cp437);
    // The last server time stands for when ownership began; answer() refuses requests stamped
    // earlier.
    ownedSince_ = c_.lastTime;
    xcb_set_selection_owner(c_.conn, window(), c_.atoms.CLIPBOARD, ownedSince_);
    // The round trip shows whether the claim took: another client with a later time keeps the
    // selection, and then owned_ stays false.
    Reply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c_.conn, xcb_get_selection_owner(c_.conn, c_.atoms.CLIPBOARD), nullptr)};
    owned_ = owner && owner->owner == window_;
}

size_t Clipboard::largestPiece() const {
    // A quarter of the largest request without BIG-REQUESTS (counted in
    // 4-byte units), as other clients do: larger text goes as INCR.
    return static_cast<size_t>(xcb_get_setup(c_.conn)->maximum_request_length);
}

bool Clipboard::putText(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, const std::string& data) {
    // For example, with a maximum request length of 65535 units, 100000 bytes do not fit in one
    // piece and go as INCR.
    if (data.size() <= largestPiece()) {
        xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                            static_cast<uint32_t>(data.size()), data.data());
        return true;
    }
    // INCR: the size first; each piece when the requestor has deleted the last.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The requestor's property deletions must reach us, since each one asks for the next piece.
    xcb_change_window_attributes(c_.conn, requestor, XCB_CW_EVENT_MASK, &mask);
    const auto size = static_cast<uint32_t>(data.size());
    xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, requestor, property, c_.atoms.INCR, 32, 1, &size);
    // A new transfer to the same window and property replaces an unfinished one, so a delete never
    // feeds two transfers.
    std::erase_if(outgoing_, [&](const Outgoing& o) { return o.requestor == requestor && o.property == property; });
    outgoing_.push_back({requestor, property, type, data, 0});
    return true;
}

bool Clipboard::convert(const xcb_selection_request_event_t& r, xcb_atom_t target, xcb_atom_t property) {
    const Atoms& a = c_.atoms;
    // TARGETS lists what convert() can produce; the target TEXT is answered as UTF8_STRING.
    if (target == a.TARGETS) {
        const xcb_atom_t targets[] = {a.TARGETS, a.TIMESTAMP, a.MULTIPLE, a.UTF8_STRING, XCB_ATOM_STRING, a.TEXT};
        xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32,
                            std::size(targets), targets);
        return true;
    }
    if (target == a.TIMESTAMP) {
        xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &ownedSince_);
        return true;
    }
    if (target == a.UTF8_STRING || target == a.TEXT) return putText(r.requestor, property, a.UTF8_STRING, utf8_);
    if (target == XCB_ATOM_STRING) return putText(r.requestor, property, XCB_ATOM_STRING, latin1_);
    return false;
}

// MULTIPLE: the requestor's property lists (target, property) pairs; each
// is converted, and a pair that fails gets None for its property.
bool Clipboard::convertMultiple(const xcb_selection_request_event_t& r, xcb_atom_t property) {
    // At most 256 units, that is 128 (target, property) pairs, are read.
    Reply<xcb_get_property_reply_t> list{xcb_get_property_reply(
        c_.conn, xcb_get_property(c_.conn, 0, r.requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr)};
    if (!list || list->format != 32) return false;
    const auto* in = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    std::vector<xcb_atom_t> pairs(in, in + xcb_get_property_value_length(list.get()) / 4);
    // A nested MULTIPLE, a pair with no property, or a target convert() refuses marks that pair as
    // failed; an odd final atom is left as it stands.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == c_.atoms.MULTIPLE || !pairs[i + 1] || !convert(r, pairs[i], pairs[i + 1]))
            pairs[i + 1] = XCB_ATOM_NONE;
    xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, r.requestor, property, list->type, 32,
                        static_cast<uint32_t>(pairs.size()), pairs.data());
    return true;
}

void Clipboard::answer(const xcb_selection_request_event_t& r) {
    const Atoms& a = c_.atoms;
    // Without a property, the target's name serves as one.
    const xcb_atom_t property = r.property ? r.property : r.target;  // an old client names none
    bool ok = false;
    // Requests for another selection, made before our ownership began, or arriving after we lost
    // it, are answered with property None.
    if (owned_ && r.selection == a.CLIPBOARD && (r.time == XCB_CURRENT_TIME || r.time >= ownedSince_))
        ok = r.target == a.MULTIPLE ? r.property && convertMultiple(r, property) : convert(r, r.target, property);
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r.time;
    n.requestor = r.requestor;
    n.selection = r.selection;
    n.target = r.target;
    n.property = ok ? property : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    // Sent with no event mask, the notify reaches only the requestor.
    xcb_send_event(c_.conn, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    xcb_flush(c_.conn);
}

// The next piece of an INCR transfer; true when it was the closing empty one.
bool Clipboard::sendNext(Outgoing& o) {
    // Example: 100000 bytes at 65535 a piece go as 65535, then 34465, then an empty piece that
    // ends the transfer.
    const size_t n = std::min(largestPiece(), o.data.size() - o.sent);
    xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, o.requestor, o.property, o.type, 8,
                        static_cast<uint32_t>(n), o.data.data() + o.sent);
    o.sent += n;
    xcb_flush(c_.conn);
    return n == 0;
}

// True when the event was the clipboard's and is consumed; false leaves it to the caller.
bool Clipboard::handle(const xcb_generic_event_t& e) {
    switch (e.response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            answer(reinterpret_cast<const xcb_selection_request_event_t&>(e));
            return true;
        case XCB_SELECTION_CLEAR:
            if (reinterpret_cast<const xcb_selection_clear_event_t&>(e).selection == c_.atoms.CLIPBOARD)
                owned_ = false;
            return true;
        case XCB_PROPERTY_NOTIFY: {
            const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
            // Changes on our own window are read by the wait in fetch, whose predicate sees them
            // before this does, so here they are dropped.
            if (p.window == window_) return true;  // our own, read where it is waited for
            if (p.state != XCB_PROPERTY_DELETE) return false;
            auto it = std::find_if(outgoing_.begin(), outgoing_.end(), [&](const Outgoing& o) {
                return o.requestor == p.window && o.property == p.atom;
            });
            if (it == outgoing_.end()) return false;
            // The transfer ends once the closing empty piece has gone.
            if (sendNext(*it)) outgoing_.erase(it);
            return true;
        }
        default:
            return false;
    }
}

// Returns the first event that want accepts, or null at the deadline or when the connection fails.
// Events handle() does not consume are kept in later, in order, for the backend's pollEvent.
template <typename Want>
Reply<xcb_generic_event_t> Clipboard::waitFor(uint64_t deadlineMs, std::deque<Reply<xcb_generic_event_t>>& later,
                                              Want want) {
    for (;;) {
        while (Reply<xcb_generic_event_t> e{xcb_poll_for_event(c_.conn)}) {
            if (want(*e)) return e;
            if (!handle(*e)) later.push_back(std::move(e));
        }
        const uint64_t now = nowMs();
        if (now >= deadlineMs || xcb_connection_has_error(c_.conn)) return nullptr;
        xcb_flush(c_.conn);
        pollfd p{xcb_get_file_descriptor(c_.conn), POLLIN, 0};
        // Sleeps only until the deadline or until the server sends something.
        poll(&p, 1, static_cast<int>(deadlineMs - now));
    }
}

std::optional<std::string> Clipboard::readProperty(xcb_atom_t& type, bool& incr) {
    // Delete set to 1 removes the property as it is read, which in an INCR transfer tells the
    // owner to send the next piece.
    Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
        c_.conn,
        xcb_get_property(c_.conn, 1, window_, c_.atoms._TELVANE_CLIPBOARD, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         kMostPasted / 4),
        nullptr)};
    if (!r || r->type == XCB_ATOM_NONE) return std::nullopt;
    type = r->type;
    incr = r->type == c_.atoms.INCR;
    // An INCR marker, or data not in 8-bit units, gives empty text here; the caller decides what
    // follows.
    if (incr || r->format != 8) return std::string();
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

// Null when we own the clipboard, when no one owns it, when the owner does not answer before
// waitMs, or when no target gives text.
std::optional<std::string> Clipboard::fetch(uint64_t waitMs, std::deque<Reply<xcb_generic_event_t>>& later) {
    if (owned_) return std::nullopt;  // ours: the window system has it already
    const Atoms& a = c_.atoms;
    Reply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c_.conn, xcb_get_selection_owner(c_.conn, a.CLIPBOARD), nullptr)};
    if (!owner || !owner->owner) return std::nullopt;
    const uint64_t deadline = nowMs() + waitMs;
    const auto notified = [&](const xcb_generic_event_t& e) {
        return (e.response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(e).requestor == window_ &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(e).selection == a.CLIPBOARD;
    };
    // UTF-8 is asked for first; plain STRING, as Latin-1, only when the owner refuses it or sends
    // nothing readable.
    for (const xcb_atom_t target : {a.UTF8_STRING, static_cast<xcb_atom_t>(XCB_ATOM_STRING)}) {
        // A leftover value would otherwise pass for the answer.
        xcb_delete_property(c_.conn, window(), a._TELVANE_CLIPBOARD);
        xcb_convert_selection(c_.conn, window_, a.CLIPBOARD, target, a._TELVANE_CLIPBOARD, c_.lastTime);
        xcb_flush(c_.conn);
        Reply<xcb_generic_event_t> e = waitFor(deadline, later, notified);
        if (!e) return std::nullopt;  // the owner does not answer
        // The owner cannot give this target, so the next one is tried.
        if (reinterpret_cast<const xcb_selection_notify_event_t&>(*e).property == XCB_ATOM_NONE) continue;
        xcb_atom_t type = XCB_ATOM_NONE;
        bool incr = false;
        auto text = readProperty(type, incr);
        if (!text) continue;
        if (incr) {
            // Pieces follow, each after we deleted the one before (reading
            // deletes it), until an empty one.
            std::string all;
            for (;;) {
                Reply<xcb_generic_event_t> n = waitFor(deadline, later, [&](const xcb_generic_event_t& ev) {
                    const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(ev);
                    return (ev.response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p.window == window_ &&
                           p.atom == a._TELVANE_CLIPBOARD && p.state == XCB_PROPERTY_NEW_VALUE;
                });
                if (!n) return std::nullopt;
                auto piece = readProperty(type, incr);
                if (!piece) continue;
                // An empty piece closes the transfer.
                if (piece->empty()) break;
                all += *piece;
                // Text beyond kMostPasted is dropped as a whole rather than cut short.
                if (all.size() > kMostPasted) return std::nullopt;
            }
            text = std::move(all);
        }
        // Both encodings end as CP437, as the window system keeps its text.
        return target == a.UTF8_STRING ? gfx::utf8ToCp437(*text) : gfx::latin1ToCp437(*text);
    }
    return std::nullopt;
}

}  // namespace pm::x11
