// Keys looked at before the window system routes them: an assistive
// technology (through the accessibility module) sees every key press and
// release first and may keep one for itself, so that a screen reader's own
// keys do not also act in the program.  One snooper per process (one PM
// thread); none by default, and then nothing is asked.
#pragma once

#include <functional>

#include "core/backend.h"

namespace pm {

// True when the key was taken and must not reach any window.
using KeySnooper = std::function<bool(const InputEvent&)>;

// Replaces the snooper; an empty one stops snooping.
void setKeySnooper(KeySnooper snooper);
// Asks the snooper, if any, about a key event.
bool keySnooped(const InputEvent& key);

}  // namespace pm
