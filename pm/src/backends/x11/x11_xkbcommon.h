// libxkbcommon and its X11 part, opened when the keymap is first loaded
// (after the windows first show, or at the first key), so that starting the
// program maps neither.
#pragma once

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace pm::x11 {

struct XkbCommon {
    decltype(&::xkb_context_new) context_new;
    decltype(&::xkb_context_unref) context_unref;
    decltype(&::xkb_keymap_unref) keymap_unref;
    decltype(&::xkb_keysym_to_utf32) keysym_to_utf32;
    decltype(&::xkb_keysym_get_name) keysym_get_name;
    decltype(&::xkb_state_new) state_new;
    decltype(&::xkb_state_unref) state_unref;
    decltype(&::xkb_state_update_mask) state_update_mask;
    decltype(&::xkb_state_key_get_one_sym) state_key_get_one_sym;
    decltype(&::xkb_x11_get_core_keyboard_device_id) x11_get_core_keyboard_device_id;
    decltype(&::xkb_x11_keymap_new_from_device) x11_keymap_new_from_device;
};

// The libraries, loaded once and kept; nullptr when they are not installed.
const XkbCommon* xkbCommon();

}  // namespace pm::x11
