/*
 * Keeps one process-wide snooper in a function-local static and asks it only when non-empty.
 */
#include "core/key_snoop.h"

#include <utility>

namespace pm {

namespace {

KeySnooper& snooper() {
    static KeySnooper s;
    return s;
}

}  // namespace

void setKeySnooper(KeySnooper s) { snooper() = std::move(s); }

bool keySnooped(const InputEvent& key) {
    const KeySnooper& s = snooper();
    return s && s(key);
}

}  // namespace pm
