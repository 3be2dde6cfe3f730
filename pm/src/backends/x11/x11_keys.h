// Keyboard mapping of the X11 backend: the server's XKB keymap through
// xkbcommon, and the translation of key events into PM key input.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <set>

#include "core/backend.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace pm::x11 {

class Keyboard {
public:
    Keyboard() = default;
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Loads the core keyboard's keymap; false when the server has no XKB,
    // in which case the bell falls back to the core one and keys are ignored.
    bool load(xcb_connection_t* conn);
    bool loaded() const { return state_ != nullptr; }
    int32_t deviceId() const { return deviceId_; }

    // Press or release; nullopt for keys PM has no use for.  The modifiers
    // come from the event's own state, not from what was seen before.
    std::optional<InputEvent> translate(const xcb_key_press_event_t& ev, bool press);

private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    int32_t deviceId_ = -1;
    std::set<uint8_t> down_;  // held keys, to tell auto-repeat
};

uint16_t modifiersFromState(uint16_t state);

}  // namespace pm::x11
