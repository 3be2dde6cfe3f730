// What the desktop window's keys are in X11 terms, for an assistive
// technology listening to keys (core/key_snoop.h): the module hands over PM's
// view of a key (virtual key, character, SDL scancode, modifiers), and a
// screen reader matches its own keys by X keysym, hardware keycode and
// modifier mask, as it does with the seamless windows.
#pragma once

#include "core/backend.h"

namespace pm {

// Fills keysym, hostKeycode, hostState and keyText of a key event from its
// vk, ch, scancode and modifiers; leaves keysym 0 where the key has no
// symbol a screen reader could tell.
void describeSdlKey(InputEvent& ev);

}  // namespace pm
