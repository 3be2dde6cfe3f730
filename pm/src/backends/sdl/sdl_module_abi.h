/* The boundary between the program and its SDL2 desktop-window module
 * (lib<program>-sdl.so).  Plain C on both sides: the program links its C++
 * runtime in while the module uses the shared one, so no C++ type, vtable,
 * exception or ownership crosses.  Change anything here and bump
 * PM_SDL_MODULE_ABI_VERSION: the program refuses a module of another
 * version. */
#ifndef PM_BACKENDS_SDL_MODULE_ABI_H
#define PM_BACKENDS_SDL_MODULE_ABI_H

#include <poll.h>
#include <stddef.h>
#include <stdint.h>

#include "backends/module_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PM_SDL_MODULE_ABI_VERSION 2u
#define PM_SDL_MODULE_ENTRY "pm_sdl_module" /* a PmModuleEntry */

typedef enum PmSdlEventType {
    PM_SDL_MOUSE_MOVE = 1,
    PM_SDL_BUTTON_DOWN = 2,
    PM_SDL_BUTTON_UP = 3,
    PM_SDL_KEY = 4,
    PM_SDL_CLOSE_REQUEST = 5,
    PM_SDL_RESIZE = 6,
    PM_SDL_EXPOSE = 7,
    PM_SDL_HOST_FOCUS = 8,
    PM_SDL_WHEEL = 9,
    PM_SDL_POINTER_AT = 10     /* the pointer left the window, now at x, y outside it */
} PmSdlEventType;

/* One input event; coordinates and sizes are desktop pixels. */
typedef struct PmSdlEvent {
    int32_t type;              /* PmSdlEventType */
    int32_t x, y;              /* mouse events, the wheel's too */
    int32_t button;            /* 1..3 */
    int32_t width, height;     /* resize: the new desktop size; expose: 0 for all of it */
    uint16_t vk;               /* VK_ code, 0 for pure character keys */
    uint16_t modifiers;        /* KC_SHIFT | KC_CTRL | KC_ALT */
    uint8_t ch;                /* code page 437 character, 0 if none */
    uint8_t scancode;
    uint8_t key_down;          /* key: press (1) or release (0) */
    uint8_t repeat;
    uint8_t focused;           /* host focus: gained (1) or lost (0) */
    int8_t wheel_x, wheel_y;   /* wheel: steps right / down (negative: left / up) */
    uint8_t reserved[5];
    uint64_t time_ms;
} PmSdlEvent;

#ifdef __cplusplus
static_assert(sizeof(PmSdlEvent) == 48, "the event's layout is part of the interface");
#else
_Static_assert(sizeof(PmSdlEvent) == 48, "the event's layout is part of the interface");
#endif

/* A rectangle of the desktop: x0 <= x < x1, y0 <= y < y1. */
typedef struct PmSdlRect {
    int32_t x0, y0, x1, y1;
} PmSdlRect;

/* The desktop window; created and destroyed only by the module. */
typedef struct PmSdlDesktop PmSdlDesktop;

typedef struct PmSdlModule {
    uint32_t abi_version; /* PM_SDL_MODULE_ABI_VERSION */
    uint32_t size;        /* sizeof(PmSdlModule) */

    /* NULL when out of memory. */
    PmSdlDesktop* (*create)(void);
    void (*destroy)(PmSdlDesktop*);
    /* Opens the display and the window.  *width and *height come in as the
     * desktop size asked for (0 for what the screen allows) and go out as
     * the size it got.  On failure
     * PM_MODULE_FAILED with the reason (UTF-8, NUL-terminated, cut to
     * fit) in error[0..error_size). */
    int32_t (*open)(PmSdlDesktop*, int32_t* width, int32_t* height, char* error, size_t error_size);
    /* The window title, UTF-8, `length` bytes (no terminator needed). */
    int32_t (*set_title)(PmSdlDesktop*, const char* utf8, size_t length);
    /* Shows the dirty rectangles of a width x height picture of 0x00RRGGBB
     * pixels, rows of `width` pixels, top row first. */
    int32_t (*present)(PmSdlDesktop*, const uint32_t* pixels, int32_t width, int32_t height,
                       const PmSdlRect* dirty, size_t dirty_count);
    /* 1 with *event filled, 0 when the deadline passed (or none was waiting),
     * negative on failure.  has_deadline 0: wait for input indefinitely. */
    int32_t (*wait_event)(PmSdlDesktop*, int32_t has_deadline, uint64_t deadline_ms, PmSdlEvent* event);
    int32_t (*poll_event)(PmSdlDesktop*, PmSdlEvent* event);
    uint64_t (*now_ms)(PmSdlDesktop*);
    /* type: WA_NOTE, WA_WARNING or WA_ERROR. */
    int32_t (*alarm)(PmSdlDesktop*, uint32_t type);
    int32_t (*set_clipboard_text)(PmSdlDesktop*, const char* utf8, size_t length);
    /* Hands the host clipboard's text, UTF-8, to take() (during the call;
     * the bytes stay the module's) and answers 1, or 0 when it holds none.
     * Waits for the clipboard's owner as long as SDL does. */
    int32_t (*clipboard_text)(PmSdlDesktop*, void (*take)(void* context, const char* utf8, size_t length),
                              void* context);
    /* As wait_event, and returns 0 as well when one of fds[0..count) is
     * ready (its revents filled).  PM_MODULE_FAILED when this window's wait
     * cannot watch other descriptors (SDL's own wait, as on Wayland); ask
     * with count 0 and no deadline passed: it answers at once then. */
    int32_t (*wait_event_or_fds)(PmSdlDesktop*, int32_t has_deadline, uint64_t deadline_ms, struct pollfd* fds,
                                 size_t count, PmSdlEvent* event);
    /* Where the desktop's top-left pixel is on the screen, and how many
     * screen pixels a desktop pixel is across; 0 when not known. */
    int32_t (*screen_placement)(PmSdlDesktop*, int32_t* x, int32_t* y, int32_t* scale);
} PmSdlModule;

#ifdef __cplusplus
}
#endif

#endif
