// The SDL2 screen: one host window is the desktop.  It is built as a module
// of its own, loaded by name only when chosen, and reached through the C
// table of sdl_module_abi.h (sdl_module.cpp), so it keeps to C types at its
// edges and to no C++ library code that would need the runtime's own symbols.
#pragma once

#include <SDL.h>
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_module_abi.h"
#include "backends/sdl/sdl_wayland.h"

namespace pm::sdl {

class SdlDesktop {
public:
    SdlDesktop() = default;
    ~SdlDesktop();
    SdlDesktop(const SdlDesktop&) = delete;
    SdlDesktop& operator=(const SdlDesktop&) = delete;

    // Opens the display and the window.  width and height come in as the
    // desktop size asked for (0 for what the screen allows) and go out as
    // the size it got.  False with the reason in error (cut to fit
    // errorSize) on failure.
    bool open(int& width, int& height, char* error, size_t errorSize);
    void setTitle(const char* utf8);
    void present(const uint32_t* pixels, int width, int height, const PmSdlRect* dirty, size_t count);
    // Blocks until an event arrives or the deadline passes; nullopt on
    // time-out.  No deadline: waits for input indefinitely.
    std::optional<PmSdlEvent> waitEvent(std::optional<uint64_t> deadlineMs);
    // The same, watching the descriptors `others` too: nullopt as well
    // when one of them is ready (revents filled).  Only where the window's
    // wait is a poll of the X connection (canWatch()).
    std::optional<PmSdlEvent> waitEvent(std::optional<uint64_t> deadlineMs, pollfd* others, size_t count);
    bool canWatch() const { return xfd_ >= 0; }
    // The desktop's top-left pixel on the screen, and the scale.
    bool screenPlacement(int& x, int& y, int& scale);
    std::optional<PmSdlEvent> pollEvent();
    uint64_t nowMs();
    void alarm(unsigned long type);
    void setClipboardText(const char* utf8);
    // Hands the host clipboard's text (UTF-8) to take; false when it holds none.
    bool clipboardText(void (*take)(void*, const char*, size_t), void* context);

private:
    // Where present() draws: rows of `pitch` bytes; format nullptr for the
    // picture's own 0x00RRGGBB.
    struct Target {
        uint8_t* pixels;
        int pitch, width, height;
        const SDL_PixelFormat* format;
    };
    // Copies the dirty part of the picture, enlarged, into target; calls
    // flush with the screen rectangles copied, a batch at a time.
    template <class Flush>
    void copy(const uint32_t* pixels, int width, int height, const PmSdlRect* dirty, size_t count,
              const Target& target, Flush&& flush);
    void presentSurface(SDL_Surface* s, const uint32_t* pixels, int width, int height, const PmSdlRect* dirty,
                        size_t count);
    void presentWayland(const uint32_t* pixels, int width, int height, const PmSdlRect* dirty, size_t count);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WaylandFramebuffer> wayland_;  // on Wayland, where SDL gives no surface
    SDL_AudioDeviceID audio_ = 0;
    bool audioFailed_ = false;
    bool initialised_ = false;
    int xfd_ = -1;  // the X connection, when on X11
    std::vector<pollfd> fds_;  // the wait's descriptors: the X connection first
    EventTranslator events_;
};

}  // namespace pm::sdl
