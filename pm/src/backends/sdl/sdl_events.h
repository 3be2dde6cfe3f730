// Turning SDL events into the module's input events (sdl_module_abi.h).
// Kept apart from the display so that tests can feed it events without one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "backends/sdl/sdl_module_abi.h"

namespace pm::sdl {

// KC_SHIFT | KC_CTRL | KC_ALT for an SDL modifier set; lock keys are ignored.
uint16_t modifiersOf(uint16_t sdlKeymod);

class EventTranslator {
public:
    explicit EventTranslator(int scale = 1) : scale_(scale) {}

    // nullopt for events the window system has no use for.  Modifiers are
    // those of the event itself, never SDL's state of "now": a key still in
    // the queue when later keys were pumped keeps the Ctrl it was typed with.
    std::optional<PmSdlEvent> translate(const SDL_Event& e);

    // The modifiers as of the last key event translated; mouse events, which
    // carry none of their own, take these, so they too follow queue order.
    uint16_t modifiers() const { return modifiers_; }
    int scale() const { return scale_; }

private:
    std::optional<PmSdlEvent> pointerLeft(uint32_t windowId, PmSdlEvent ev) const;

    int scale_;
    uint16_t modifiers_ = 0;
    int lastX_ = 0, lastY_ = 0;  // the pointer, for the wheel
};

}  // namespace pm::sdl
