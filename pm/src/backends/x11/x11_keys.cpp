/*
 * Turns X key events into PM key input through xkbcommon. start() switches XKB on and notes its
 * event code, and handle() marks the keymap stale on XKB notifications. translate() loads the
 * keymap first when no load was tried or it changed. It then sets the xkb state from the event's
 * own modifier and group bits and fills an InputEvent with the virtual key, the CP437 character,
 * the repeat flag and a text for assistive technology. load() replaces keymap and state only once
 * both new ones exist, so a failed reload keeps the old pair.
 */
#include "backends/x11/x11_keys.h"

#include <cstring>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "backends/x11/x11_xkb.h"
#include "backends/x11/x11_xkbcommon.h"
#include "gfx/cp437.h"
#include "pm/pm.h"

namespace pm::x11 {

namespace {
// Keysym to PM virtual key, 0 when PM has none; keypad keys share the codes of the main block. F1
// to F12 count up from VK_F1, so F5 gives VK_F1 + 4.
uint16_t virtualKey(xkb_keysym_t k) {
    if (k >= XKB_KEY_F1 && k <= XKB_KEY_F12) return static_cast<uint16_t>(VK_F1 + (k - XKB_KEY_F1));
    switch (k) {
        case XKB_KEY_Return: return VK_NEWLINE;
        case XKB_KEY_KP_Enter: return VK_ENTER;
        case XKB_KEY_Escape: return VK_ESC;
        case XKB_KEY_Tab: return VK_TAB;
        case XKB_KEY_ISO_Left_Tab: return VK_BACKTAB;
        case XKB_KEY_BackSpace: return VK_BACKSPACE;
        case XKB_KEY_space: return VK_SPACE;
        case XKB_KEY_Left: case XKB_KEY_KP_Left: return VK_LEFT;
        case XKB_KEY_Right: case XKB_KEY_KP_Right: return VK_RIGHT;
        case XKB_KEY_Up: case XKB_KEY_KP_Up: return VK_UP;
        case XKB_KEY_Down: case XKB_KEY_KP_Down: return VK_DOWN;
        case XKB_KEY_Home: case XKB_KEY_KP_Home: return VK_HOME;
        case XKB_KEY_End: case XKB_KEY_KP_End: return VK_END;
        case XKB_KEY_Prior: case XKB_KEY_KP_Prior: return VK_PAGEUP;
        case XKB_KEY_Next: case XKB_KEY_KP_Next: return VK_PAGEDOWN;
        case XKB_KEY_Insert: case XKB_KEY_KP_Insert: return VK_INSERT;
        case XKB_KEY_Delete: case XKB_KEY_KP_Delete: return VK_DELETE;
        case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return VK_SHIFT;
        case XKB_KEY_Control_L: case XKB_KEY_Control_R: return VK_CTRL;
        case XKB_KEY_Alt_L: case XKB_KEY_Meta_L: return VK_ALT;
        case XKB_KEY_Alt_R: case XKB_KEY_ISO_Level3_Shift: return VK_ALTGRAF;
        case XKB_KEY_Menu: return VK_MENU;
        case XKB_KEY_Pause: return VK_PAUSE;
        case XKB_KEY_Caps_Lock: return VK_CAPSLOCK;
        case XKB_KEY_Num_Lock: return VK_NUMLOCK;
        case XKB_KEY_Scroll_Lock: return VK_SCRLLOCK;
        case XKB_KEY_Print: return VK_PRINTSCRN;
        default: return 0;
    }
}

// Printable ASCII maps to itself; controls, DEL and U+0080 to U+009F give 0. Anything higher is
// searched in the upper half of the CP437 table, at most 128 lookups, and 0 when no byte there
// shows it.
uint8_t cp437FromUnicode(char32_t u) {
    if (u >= 0x20 && u < 0x7f) return static_cast<uint8_t>(u);
    if (u < 0xa0) return 0;
    for (int c = 0x80; c < 0x100; ++c)
        if (gfx::cp437ToUnicode(static_cast<uint8_t>(c)) == u) return static_cast<uint8_t>(c);
    return 0;
}
// What an assistive technology is told the key types: the character as
// UTF-8 when it is a visible one, else the symbol's name ("F1", "space").
void keyText(const XkbCommon& xkb, xkb_keysym_t sym, char* out, size_t cap) {
    out[0] = '\0';
    const char32_t u = xkb.keysym_to_utf32(sym);
    // Only visible characters are encoded: not space or controls, not surrogates, and within
    // Unicode. For example U+00E9 becomes the two bytes C3 A9.
    if (u > 0x20 && u != 0x7f && !(u >= 0x80 && u < 0xa0) && !(u >= 0xd800 && u < 0xe000) && u <= 0x10ffff) {
        char buf[4];
        size_t n = 0;
        if (u < 0x80) {
            buf[n++] = static_cast<char>(u);
        } else if (u < 0x800) {
            buf[n++] = static_cast<char>(0xc0 | (u >> 6));
            buf[n++] = static_cast<char>(0x80 | (u & 0x3f));
        } else if (u < 0x10000) {
            buf[n++] = static_cast<char>(0xe0 | (u >> 12));
            buf[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            buf[n++] = static_cast<char>(0x80 | (u & 0x3f));
        } else {
            buf[n++] = static_cast<char>(0xf0 | (u >> 18));
            buf[n++] = static_cast<char>(0x80 | ((u >> 12) & 0x3f));
            buf[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            buf[n++] = static_cast<char>(0x80 | (u & 0x3f));
        }
        // There must be room for the bytes and the terminator; otherwise out stays empty rather
        // than holding a cut character.
        if (n < cap) {
            std::memcpy(out, buf, n);
            out[n] = '\0';
        }
        return;
    }
    // A negative result from the name lookup is an error, so out is reset to empty.
    if (xkb.keysym_get_name(sym, out, cap) < 0) out[0] = '\0';
}

}  // namespace

// Only Shift, Control and Mod1 are passed on, Mod1 as KC_ALT; Lock and the other modifiers are
// dropped.
uint16_t modifiersFromState(uint16_t state) {
    uint16_t kc = 0;
    if (state & XCB_MOD_MASK_SHIFT) kc |= KC_SHIFT;
    if (state & XCB_MOD_MASK_CONTROL) kc |= KC_CTRL;
    if (state & XCB_MOD_MASK_1) kc |= KC_ALT;
    return kc;
}

// Released in the reverse order of creation: state, then keymap, then context.
Keyboard::~Keyboard() {
    const XkbCommon* xkb = xkbCommon_;
    if (!xkb) return;  // never loaded: nothing was made
    if (state_) xkb->state_unref(state_);
    if (keymap_) xkb->keymap_unref(keymap_);
    if (context_) xkb->context_unref(context_);
}

bool Keyboard::start(xcb_connection_t* conn) {
    // XCB's cached extension data; first_event is the single event code by which handle() later
    // recognises XKB events.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xcb_xkb_id);
    if (!ext || !ext->present) return false;
    conn_ = conn;
    firstEvent_ = ext->first_event;
    // Requests in a row, no answer awaited: the server takes them in order.
    xcb_discard_reply(conn, xcb_xkb_use_extension(conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION)
                                .sequence);
    // Detectable auto-repeat: a held key sends further presses without releases between them,
    // which translate() counts as repeats through down_.
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_discard_reply(conn, xcb_xkb_per_client_flags(conn, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0).sequence);
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t parts = 0xff;  // every part of the map
    const xcb_xkb_select_events_details_t none{};
    // Selects new-keyboard and map notifications, with every part of the map and no detail
    // filters.
    xcb_xkb_select_events_aux(conn, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, &none);
    return true;
}

void Keyboard::load() {
    // Marked tried and unchanged before anything can fail, so a failed load is not retried on
    // every key, only after the server reports a change.
    tried_ = true;
    changed_ = false;
    if (!conn_) return;
    // The libraries are fetched lazily and kept once found; while they are missing, load() returns
    // without a keymap.
    if (!xkbCommon_) xkbCommon_ = xkbCommon();
    const XkbCommon* xkb = xkbCommon_;
    if (!xkb) return;
    if (!context_)
        context_ = xkb->context_new(
            static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context_) return;
    const int32_t device = xkb->x11_get_core_keyboard_device_id(conn_);
    // A negative id is the library's error result.
    if (device < 0) return;
    xkb_keymap* keymap = xkb->x11_keymap_new_from_device(context_, conn_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return;  // the old keymap, if any, is better than none
    // The state is set from each event, so none is fetched from the server.
    xkb_state* state = xkb->state_new(keymap);
    if (!state) {
        xkb->keymap_unref(keymap);
        return;
    }
    // The old pair is released only now that both new objects exist, so state_ always belongs to
    // keymap_.
    if (state_) xkb->state_unref(state_);
    if (keymap_) xkb->keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    deviceId_ = device;
}

bool Keyboard::handle(const xcb_generic_event_t& e) {
    // Every XKB event arrives under one code, first_event; the 0x80 bit that marks sent events is
    // masked off.
    if (!conn_ || (e.response_type & 0x7f) != firstEvent_) return false;
    // Every XKB event starts alike: its kind, then time and device.
    const auto& any = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(e);
    if (any.xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
        // Only once a load has been tried: before that, the first load reads the new map anyway.
        changed_ = tried_;
    } else if (any.xkbType == XCB_XKB_MAP_NOTIFY) {
        // Once the core keyboard's id is known, map changes on other devices are ignored.
        if (deviceId_ < 0 || any.deviceID == deviceId_) changed_ = tried_;
    }
    return true;
}

std::optional<InputEvent> Keyboard::translate(const xcb_key_press_event_t& e, bool press) {
    if (!tried_ || changed_) load();
    if (!state_) return std::nullopt;
    // The event's state is what held before this key: exactly what chooses
    // its symbol, whatever this client saw of earlier events.
    const uint16_t s = e.state;
    // Depressed is the modifier byte without Lock, locked is Lock alone, and the group is bits 13
    // and 14. For example state 0x2001 gives Shift depressed and group 1.
    xkbCommon_->state_update_mask(state_, s & 0xff & ~XCB_MOD_MASK_LOCK, 0, s & XCB_MOD_MASK_LOCK, 0, 0, (s >> 13) & 3);
    const xkb_keysym_t sym = xkbCommon_->state_key_get_one_sym(state_, e.detail);

    InputEvent ev;
    ev.type = InputEvent::Type::Key;
    ev.keyDown = press;
    ev.timeMs = e.time;
    // The offset of 8 is taken off the X keycode; codes below 8 give 0.
    ev.scancode = static_cast<uint8_t>(e.detail >= 8 ? e.detail - 8 : 0);
    ev.modifiers = modifiersFromState(s);
    if (press) {
        // A press of a key already held is a repeat, since XKB sends no release in between; the
        // release clears it.
        ev.repeat = !down_.insert(e.detail).second;
    } else {
        down_.erase(e.detail);
    }
    ev.vk = virtualKey(sym);
    switch (sym) {
        case XKB_KEY_Return:
        // These keys get their control characters directly, because cp437FromUnicode gives 0 for
        // controls.
        case XKB_KEY_KP_Enter: ev.ch = '\r'; break;
        case XKB_KEY_Escape: ev.ch = 0x1b; break;
        case XKB_KEY_Tab:
        case XKB_KEY_ISO_Left_Tab: ev.ch = '\t'; break;
        case XKB_KEY_BackSpace: ev.ch = 8; break;
        // Every other symbol goes through Unicode; one with no CP437 byte leaves ch at 0.
        default: ev.ch = cp437FromUnicode(xkbCommon_->keysym_to_utf32(sym)); break;
    }
    ev.keysym = sym;
    ev.hostKeycode = e.detail;
    ev.hostState = s;
    keyText(*xkbCommon_, sym, ev.keyText, sizeof ev.keyText);
    // Keys PM has no use for still go to the window system: a screen
    // reader's own (Insert, Caps Lock, modifiers) are snooped there.
    if (!ev.vk && !ev.ch && sym == XKB_KEY_NoSymbol) return std::nullopt;
    return ev;
}

}  // namespace pm::x11
