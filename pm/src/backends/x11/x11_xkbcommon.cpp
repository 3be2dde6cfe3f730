/*
 * Loads libxkbcommon and its X11 part with dlopen on first use, and binds the entry points the
 * backend calls into one table of function pointers. If a library or any symbol is missing, the
 * table is never handed out and every call answers null.
 */
#include "backends/x11/x11_xkbcommon.h"

#include <dlfcn.h>

#include <optional>

namespace pm::x11 {

namespace {

template <typename Fn>
bool bind(void* lib, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(lib, name));
    return fn != nullptr;
}

std::optional<XkbCommon> open() {
    void* core = dlopen("libxkbcommon.so.0", RTLD_NOW | RTLD_LOCAL);
    // The X11 part is only tried once the core library has loaded.
    void* x11 = core ? dlopen("libxkbcommon-x11.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!x11) return std::nullopt;
    XkbCommon k{};
    const bool all = bind(core, "xkb_context_new", k.context_new) && bind(core, "xkb_context_unref", k.context_unref) &&
                     bind(core, "xkb_keymap_unref", k.keymap_unref) &&
                     bind(core, "xkb_keysym_to_utf32", k.keysym_to_utf32) &&
                     bind(core, "xkb_keysym_get_name", k.keysym_get_name) &&
                     bind(core, "xkb_state_new", k.state_new) && bind(core, "xkb_state_unref", k.state_unref) &&
                     bind(core, "xkb_state_update_mask", k.state_update_mask) &&
                     bind(core, "xkb_state_key_get_one_sym", k.state_key_get_one_sym) &&
                     bind(x11, "xkb_x11_get_core_keyboard_device_id", k.x11_get_core_keyboard_device_id) &&
                     bind(x11, "xkb_x11_keymap_new_from_device", k.x11_keymap_new_from_device);
    // Kept loaded: keymaps made with them live until the program ends.
    if (!all) return std::nullopt;
    // Returned only when every symbol bound; a partial table is never exposed.
    return k;
}

}  // namespace

const XkbCommon* xkbCommon() {
    // A function-local static: opened on the first call only, and its result, failed or not, is
    // kept for every later call.
    static const std::optional<XkbCommon> lib = open();
    return lib ? &*lib : nullptr;
}

}  // namespace pm::x11
