// Keyboard mapping of the X11 backend: the server's XKB keymap through
// xkbcommon, and the translation of key events into PM key input.
//
// Loading the keymap takes several round trips and a good deal of parsing,
// so it stays off the way to the first window: start() only switches XKB on
// for this client, without waiting for an answer, and the keymap is loaded
// when the first key arrives or the program first waits with its windows
// painted, whichever comes first.  A key typed before then is translated
// after the load, from its own event, exactly as it would have been.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <set>

#include "core/backend.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace pm::x11 {

struct XkbCommon;

class Keyboard {
public:
    Keyboard() = default;
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Switches XKB on: held keys repeat as presses alone (so a repeat is
    // told from a new press), and a new keymap on the core keyboard is
    // reported.  False when the server has no XKB; keys are then ignored.
    bool start(xcb_connection_t* conn);
    bool available() const { return conn_ != nullptr; }
    // A load is due: the keymap changed, or the program is up (`painted`)
    // and has not loaded it yet.
    bool due(bool painted) const { return conn_ && (changed_ || (!tried_ && painted)); }
    // Loads the core keyboard's keymap, or loads it again after a change.
    void load();
    // XKB events: a new keyboard or a changed keymap makes the keymap out of
    // date.  False for any other event.
    bool handle(const xcb_generic_event_t& e);

    // Press or release; nullopt for keys PM has no use for.  The modifiers
    // and the layout come from the event's own state, not from what was seen
    // before.
    std::optional<InputEvent> translate(const xcb_key_press_event_t& ev, bool press);

private:
    xcb_connection_t* conn_ = nullptr;
    uint8_t firstEvent_ = 0;
    bool tried_ = false;    // load() ran at least once
    bool changed_ = false;  // the server's keymap changed since
    const XkbCommon* xkbCommon_ = nullptr;  // the libraries, once loaded
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    int32_t deviceId_ = -1;
    std::set<uint8_t> down_;  // held keys, to tell auto-repeat
};

uint16_t modifiersFromState(uint16_t state);

}  // namespace pm::x11
