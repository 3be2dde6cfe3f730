// The SDL backend's translation of SDL events: modifiers come from each
// event, in queue order, never from SDL's state of "now".
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl/sdl_events.h"
#include "pm/pm.h"

using pm::sdl::EventTranslator;

namespace {

SDL_Event key(bool down, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event button(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    return e;
}

// "xdotool key ctrl+r Return ctrl+r" as it sits in SDL's queue when the
// program pumps it all at once: by then SDL's own modifier state is "none".
std::vector<SDL_Event> ctrlRBurst() {
    return {key(true, SDLK_LCTRL, KMOD_LCTRL), key(true, SDLK_r, KMOD_LCTRL), key(false, SDLK_r, KMOD_LCTRL),
            key(false, SDLK_LCTRL, KMOD_NONE), key(true, SDLK_RETURN, KMOD_NONE),
            key(false, SDLK_RETURN, KMOD_NONE), key(true, SDLK_LCTRL, KMOD_LCTRL),
            key(true, SDLK_r, KMOD_LCTRL), key(false, SDLK_r, KMOD_LCTRL), key(false, SDLK_LCTRL, KMOD_NONE)};
}

}  // namespace

TEST(SdlEvents, QueuedKeysKeepTheModifiersTheyWereTypedWith) {
    EventTranslator t;
    std::vector<PmSdlEvent> out;
    for (const SDL_Event& e : ctrlRBurst())
        if (auto ev = t.translate(e)) out.push_back(*ev);
    ASSERT_EQ(out.size(), 10u);
    int ctrlR = 0;
    for (const PmSdlEvent& ev : out)
        if (ev.key_down && ev.ch == 'r') {
            EXPECT_EQ(ev.modifiers, KC_CTRL);
            ++ctrlR;
        }
    EXPECT_EQ(ctrlR, 2);
    EXPECT_EQ(out[4].vk, VK_NEWLINE);
    EXPECT_EQ(out[4].modifiers, 0);  // Ctrl was released before Enter
    EXPECT_EQ(out[3].vk, VK_CTRL);
    EXPECT_FALSE(out[3].key_down);
    EXPECT_EQ(out[3].modifiers, 0);
}

TEST(SdlEvents, ShiftAndAltComeFromTheEventToo) {
    EventTranslator t;
    auto f10 = t.translate(key(true, SDLK_F10, KMOD_RSHIFT));
    ASSERT_TRUE(f10);
    EXPECT_EQ(f10->vk, VK_F10);
    EXPECT_EQ(f10->modifiers, KC_SHIFT);

    auto a = t.translate(key(true, SDLK_a, KMOD_LSHIFT));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ch, 'A');  // the character follows the event's own Shift

    auto mnemonic = t.translate(key(true, SDLK_e, KMOD_LALT));
    ASSERT_TRUE(mnemonic);
    EXPECT_EQ(mnemonic->modifiers, KC_ALT);
    EXPECT_EQ(mnemonic->ch, 'e');

    auto all = t.translate(key(true, SDLK_x, KMOD_RCTRL | KMOD_RALT | KMOD_LSHIFT));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->modifiers, KC_CTRL | KC_ALT | KC_SHIFT);
}

TEST(SdlEvents, LockKeysAreNotModifiers) {
    EventTranslator t;
    auto r = t.translate(key(true, SDLK_r, KMOD_NUM | KMOD_CAPS | KMOD_LCTRL));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->modifiers, KC_CTRL);
}

TEST(SdlEvents, MouseEventsTakeTheModifiersOfTheKeysQueuedBeforeThem) {
    EventTranslator t;
    EXPECT_EQ(t.translate(button(true))->modifiers, 0);
    t.translate(key(true, SDLK_LCTRL, KMOD_LCTRL));
    auto down = t.translate(button(true));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, PM_SDL_BUTTON_DOWN);
    EXPECT_EQ(down->modifiers, KC_CTRL);
    t.translate(key(false, SDLK_LCTRL, KMOD_NONE));
    EXPECT_EQ(t.translate(button(false))->modifiers, 0);
}

TEST(SdlEvents, MouseCoordinatesAreScaledDown) {
    EventTranslator t(2);
    auto down = t.translate(button(true));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->x, 5);
    EXPECT_EQ(down->y, 10);
}

// The wheel scrolls where the pointer is, in PM pixels: down and right are
// positive steps, a flipped wheel counts the other way.
TEST(SdlEvents, WheelStepsAtThePointer) {
    EventTranslator t(2);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 300;
    move.motion.y = 41;
    ASSERT_TRUE(t.translate(move));
    struct Case {
        int x, y;
        Uint32 direction;
        int wantRight, wantDown;
    };
    for (const Case& c : {Case{0, 1, SDL_MOUSEWHEEL_NORMAL, 0, -1}, Case{0, -3, SDL_MOUSEWHEEL_NORMAL, 0, 3},
                          Case{2, 0, SDL_MOUSEWHEEL_NORMAL, 2, 0}, Case{0, 1, SDL_MOUSEWHEEL_FLIPPED, 0, 1}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.x = c.x;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        auto ev = t.translate(e);
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->type, PM_SDL_WHEEL);
        EXPECT_EQ(ev->x, 150);
        EXPECT_EQ(ev->y, 20);
        EXPECT_EQ(ev->wheel_x, c.wantRight);
        EXPECT_EQ(ev->wheel_y, c.wantDown);
    }
    SDL_Event still{};
    still.type = SDL_MOUSEWHEEL;  // a fraction of a step from a touchpad
    EXPECT_FALSE(t.translate(still));
}
