// Drawing into the host window on Wayland.  SDL 2.26 gives a Wayland window
// no surface to draw into unless it may use GL (a renderer over EGL, which
// maps Mesa and its compiler into the process).  Instead the picture goes
// into shared-memory buffers of our own, attached to SDL's wl_surface, as
// any plain Wayland client draws.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace pm::sdl {

// Whether the compositor that WAYLAND_DISPLAY names can hold the desktop
// window: it answers, and offers a shell, shared memory and a seat (SDL 2.26
// crashes in SDL_Init on a compositor without a seat).  False with the
// reason in error.
bool waylandUsable(char* error, size_t errorSize);

class WaylandFramebuffer {
public:
    WaylandFramebuffer() = default;
    ~WaylandFramebuffer();
    WaylandFramebuffer(const WaylandFramebuffer&) = delete;
    WaylandFramebuffer& operator=(const WaylandFramebuffer&) = delete;

    // Takes the window's Wayland surface; false with the reason when the
    // window is not on Wayland or the compositor offers no shared memory.
    bool open(SDL_Window* window, char* error, size_t errorSize);

    // The buffer to draw the next frame into, width x height pixels
    // (0x00RRGGBB, `stride` pixels a row), already holding the last frame.
    // nullptr with the reason in error when no buffer can be had.
    uint32_t* begin(int width, int height, int& stride, char* error, size_t errorSize);
    // Marks rectangles of the buffer from begin() as changed.
    void damage(const SDL_Rect* changed, size_t count);
    // Shows the buffer from begin().
    void commit();

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uint32_t* pixels = nullptr;
        size_t bytes = 0;
        int width = 0, height = 0;
        bool busy = false;  // the compositor may still read it
    };
    static constexpr int kBuffers = 3;
    bool allocate(Buffer& b, int width, int height, char* error, size_t errorSize);
    static void release(Buffer& b);
    Buffer* freeBuffer(int width, int height);

    wl_display* display_ = nullptr;
    wl_surface* surface_ = nullptr;
    wl_event_queue* queue_ = nullptr;  // our buffers' events, apart from SDL's
    wl_shm* shm_ = nullptr;
    Buffer buffers_[kBuffers];
    Buffer* drawing_ = nullptr;  // handed out by begin()
    Buffer* shown_ = nullptr;    // the last one committed
};

}  // namespace pm::sdl
