/*
 * Turns each SDL event into one PmSdlEvent, or nothing when the event has no use here. translate()
 * is the single entry: it divides window coordinates by scale_ so PM sees desktop pixels. It also
 * keeps the state the events share. The modifiers come from the last key event and are stamped on
 * later mouse and wheel events. The last pointer position serves wheel and leave events, which
 * carry no usable one. Both only come out right when events are fed in queue order.
 */
#include "backends/sdl/sdl_events.h"

#include <algorithm>

#include "pm/pm.h"

namespace pm::sdl {

namespace {

// Keys without a PM virtual key give 0. translate() then keeps the key only if it also yields a
// character. Return and keypad Enter get different virtual keys, though both give '\r'.
uint16_t virtualKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_F1: return VK_F1;
        case SDLK_F2: return VK_F2;
        case SDLK_F3: return VK_F3;
        case SDLK_F4: return VK_F4;
        case SDLK_F5: return VK_F5;
        case SDLK_F6: return VK_F6;
        case SDLK_F7: return VK_F7;
        case SDLK_F8: return VK_F8;
        case SDLK_F9: return VK_F9;
        case SDLK_F10: return VK_F10;
        case SDLK_F11: return VK_F11;
        case SDLK_F12: return VK_F12;
        case SDLK_RETURN: return VK_NEWLINE;
        case SDLK_KP_ENTER: return VK_ENTER;
        case SDLK_ESCAPE: return VK_ESC;
        case SDLK_TAB: return VK_TAB;
        case SDLK_BACKSPACE: return VK_BACKSPACE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_PAGEUP: return VK_PAGEUP;
        case SDLK_PAGEDOWN: return VK_PAGEDOWN;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CTRL;
        case SDLK_LALT: return VK_ALT;
        case SDLK_RALT: return VK_ALTGRAF;
        case SDLK_APPLICATION:
        case SDLK_MENU: return VK_MENU;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPSLOCK;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_SCROLLLOCK: return VK_SCRLLOCK;
        case SDLK_PRINTSCREEN: return VK_PRINTSCRN;
        default: return 0;
    }
}

}  // namespace

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover the left and the right key, so either side sets
// the flag.
uint16_t modifiersOf(uint16_t m) {
    uint16_t kc = 0;
    if (m & KMOD_SHIFT) kc |= KC_SHIFT;
    if (m & KMOD_CTRL) kc |= KC_CTRL;
    if (m & KMOD_ALT) kc |= KC_ALT;
    return kc;
}

// Out of the window no more moves come: PM learns the pointer is outside,
// just past the edge nearest to where it was last seen (a tooltip showing
// there goes).  Where SDL does not know the window's size, past the top
// left corner.
std::optional<PmSdlEvent> EventTranslator::pointerLeft(uint32_t windowId, PmSdlEvent ev) const {
    ev.type = PM_SDL_POINTER_AT;
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    w /= scale_;
    h /= scale_;
    ev.x = -1;
    ev.y = -1;
    // With no known size the event stays at (-1, -1), past the top left corner.
    if (w <= 0 || h <= 0) return ev;
    // Clamped because lastX_ and lastY_ may lie outside a window that has since shrunk. For
    // example, w=100, h=80, lastX_=50, lastY_=75 gives distances 50, 49, 75 and 4. The bottom edge
    // is nearest, so the event goes to (50, 80). With lastX_=10 and lastY_=40 the left edge wins,
    // giving (-1, 40). On ties the left edge is checked first, then the right, then the top.
    const int x = std::clamp(lastX_, 0, w - 1), y = std::clamp(lastY_, 0, h - 1);
    const int nearest = std::min({x, w - 1 - x, y, h - 1 - y});
    ev.x = nearest == x ? -1 : nearest == w - 1 - x ? w : x;
    ev.y = nearest == x || nearest == w - 1 - x ? y : nearest == y ? -1 : h;
    return ev;
}

std::optional<PmSdlEvent> EventTranslator::translate(const SDL_Event& e) {
    PmSdlEvent ev{};
    // SDL's millisecond timestamp, passed through as it is.
    ev.time_ms = e.common.timestamp;
    switch (e.type) {
        case SDL_QUIT:
            ev.type = PM_SDL_CLOSE_REQUEST;
            return ev;
        case SDL_WINDOWEVENT:
            // A close of the window and SDL_QUIT (also raised for SIGINT and SIGTERM) both become
            // the same close request.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                ev.type = PM_SDL_CLOSE_REQUEST;
                return ev;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ev.type = PM_SDL_RESIZE;
                // A 2560-pixel-wide window at scale 2 reports 1280. max(1) keeps a window smaller
                // than one scale step from reporting 0.
                ev.width = std::max(1, e.window.data1 / scale_);
                ev.height = std::max(1, e.window.data2 / scale_);
                return ev;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                ev.type = PM_SDL_HOST_FOCUS;
                ev.focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                return ev;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                ev.type = PM_SDL_EXPOSE;
                return ev;
            }
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) return pointerLeft(e.window.windowID, ev);
            return std::nullopt;
        case SDL_MOUSEMOTION:
            ev.type = PM_SDL_MOUSE_MOVE;
            // Integer division, so at scale 2 the host pixels 4 and 5 both land on desktop pixel
            // 2. The result is also remembered for wheel and leave events.
            ev.x = lastX_ = e.motion.x / scale_;
            ev.y = lastY_ = e.motion.y / scale_;
            ev.modifiers = modifiers_;
            return ev;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? PM_SDL_BUTTON_DOWN : PM_SDL_BUTTON_UP;
            ev.x = lastX_ = e.button.x / scale_;
            ev.y = lastY_ = e.button.y / scale_;
            // Left gives 1 and right gives 2. Every other button, middle and extra ones alike,
            // gives 3.
            ev.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
            ev.modifiers = modifiers_;
            return ev;
        case SDL_MOUSEWHEEL: {
            // SDL counts up and right as positive; a flipped wheel says so.
            // The pointer is where the last mouse event left it.
            const int sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            ev.type = PM_SDL_WHEEL;
            ev.x = lastX_;
            ev.y = lastY_;
            // One notch up (y=1, not flipped) becomes wheel_y = -1. Large counts are clamped into
            // the int8_t range.
            ev.wheel_y = static_cast<int8_t>(std::clamp(-sign * e.wheel.y, -127, 127));
            ev.wheel_x = static_cast<int8_t>(std::clamp(sign * e.wheel.x, -127, 127));
            ev.modifiers = modifiers_;
            // Only a wheel event that moved neither axis is dropped.
            if (!ev.wheel_x && !ev.wheel_y) return std::nullopt;
            return ev;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL stamps each key event with the modifier state right after
            // that key, so a Ctrl press carries Ctrl and its release does not.
            modifiers_ = modifiersOf(e.key.keysym.mod);
            // Keys are matched on their symbols, so text-input events are
            // never needed and are dropped below.
            ev.type = PM_SDL_KEY;
            ev.key_down = e.type == SDL_KEYDOWN;
            ev.repeat = e.key.repeat != 0;
            // Kept to its low 8 bits.
            ev.scancode = static_cast<uint8_t>(e.key.keysym.scancode);
            ev.modifiers = modifiers_;
            SDL_Keycode k = e.key.keysym.sym;
            ev.vk = virtualKey(k);
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER) ev.ch = '\r';
            else if (k == SDLK_ESCAPE) ev.ch = 0x1b;
            else if (k == SDLK_TAB) ev.ch = '\t';
            else if (k == SDLK_BACKSPACE) ev.ch = 8;
            else if (k >= 32 && k < 127) {
                // Printable keycodes equal their ASCII character. Shift capitalises letters only,
                // so Shift+1 still gives '1'.
                char c = static_cast<char>(k);
                if ((ev.modifiers & KC_SHIFT) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
                ev.ch = static_cast<uint8_t>(c);
            }
            // Keys that have neither a virtual key nor a character, such as most keypad and media
            // keys, are not passed on.
            if (!ev.vk && !ev.ch) return std::nullopt;
            return ev;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace pm::sdl
