/*
 * Keeps the key listeners added through AtkUtil in a map from id to callback, and offers each PM
 * key to them as an AtkKeyEventStruct. snoopKey reports true when any listener returns nonzero.
 * The text, keycode and timestamp come from the PmA11yKey.
 */
#include "backends/atk/atk_keys.h"

#include <cstring>
#include <map>
#include <string>

namespace pm::atk {

namespace {

struct KeyListener {
    AtkKeySnoopFunc fn;
    gpointer data;
};
std::map<guint, KeyListener> gKeyListeners;
guint gNextKeyListener = 1;

guint addKeyListener(AtkKeySnoopFunc fn, gpointer data) {
    // A null callback is refused with 0; real ids start at 1, so 0 never names a listener.
    if (!fn) return 0;
    const guint id = gNextKeyListener++;
    gKeyListeners[id] = {fn, data};
    return id;
}

void removeKeyListener(guint id) { gKeyListeners.erase(id); }

}  // namespace

void installKeyListeners(AtkUtilClass* util) {
    util->add_key_event_listener = addKeyListener;
    util->remove_key_event_listener = removeKeyListener;
}

bool snoopKey(const PmA11yKey& key) {
    if (gKeyListeners.empty()) return false;
    AtkKeyEventStruct e{};
    e.type = key.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    e.state = key.state;
    e.keyval = key.keysym;
    std::string text(key.text, strnlen(key.text, sizeof key.text));
    e.string = text.data();
    e.length = static_cast<gint>(text.size());
    e.keycode = static_cast<guint16>(key.keycode);
    e.timestamp = key.time_ms;
    // A listener may remove itself (or another) while it runs: walk a copy.
    const std::map<guint, KeyListener> listeners = gKeyListeners;
    bool kept = false;
    for (const auto& [id, l] : listeners)
        if (gKeyListeners.count(id) && l.fn(&e, l.data)) kept = true;
    return kept;
}

}  // namespace pm::atk
