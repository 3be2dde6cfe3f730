/*
 * Draws the desktop into the Wayland surface of an SDL window through shared-memory buffers.
 * waylandUsable() probes the compositor over a connection of its own. WaylandFramebuffer::open()
 * takes SDL's display and surface and binds wl_shm on a private event queue, so the buffers'
 * release events arrive there and not on SDL's queue. Each frame is begin(), then damage() for the
 * changed rectangles, then commit(). begin() picks or allocates one of three buffers and copies
 * the last shown frame into it. commit() attaches the buffer and marks it busy until a release
 * event, dispatched from that queue, clears the flag.
 */
#include "backends/sdl/sdl_wayland.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pm::sdl {

namespace {

// Binds only the first wl_shm offered, at version 1. data points at the framebuffer's shm_, so
// once it is set, later offers are not bound.
void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* shm = static_cast<wl_shm**>(data);
    if (!*shm && std::strcmp(interface, wl_shm_interface.name) == 0)
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
// Removed globals are ignored; both registry listeners share this.
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

// The globals waylandUsable() looks for, and which of them were offered.
struct Wanted {
    // Interface name matched against the registry; nullptr ends the array.
    const char* name;
    // Wording for the error when this global is missing.
    const char* what;
    bool offered;
};

// Walks the array up to its null-name entry and marks each global the registry announces; unlisted
// interfaces are ignored.
void onWanted(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    for (auto* w = static_cast<Wanted*>(data); w->name; ++w)
        if (std::strcmp(interface, w->name) == 0) w->offered = true;
}
const wl_registry_listener kWantedListener = {onWanted, onGlobalRemove};

// data is the Buffer's busy flag; the release event makes the buffer free to draw into again.
void onRelease(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
const wl_buffer_listener kBufferListener = {onRelease};

}  // namespace

bool waylandUsable(char* error, size_t errorSize) {
    // A connection of its own, disconnected before returning, so nothing from this probe stays
    // behind.
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::snprintf(error, errorSize, "does not answer");
        return false;
    }
    Wanted wanted[] = {{"wl_compositor", "surfaces", false},
                       {"xdg_wm_base", "windows (xdg_wm_base)", false},
                       {"wl_shm", "shared-memory buffers", false},
                       {"wl_seat", "keyboard or pointer (wl_seat)", false},
                       {nullptr, nullptr, false}};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kWantedListener, wanted);
    // One roundtrip lets the registry announce every global; a negative result means the
    // connection failed.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) {
        std::snprintf(error, errorSize, "does not answer");
        return false;
    }
    // All four must be offered; the first one missing names the reason.
    for (const Wanted* w = wanted; w->name; ++w)
        if (!w->offered) {
            std::snprintf(error, errorSize, "is a compositor without %s", w->what);
            return false;
        }
    return true;
}

// Buffers go before the wl_shm they came from and the queue their events use. The display belongs
// to SDL, so it is only flushed to send these requests, never disconnected.
WaylandFramebuffer::~WaylandFramebuffer() {
    for (Buffer& b : buffers_) release(b);
    if (shm_) wl_shm_destroy(shm_);
    if (queue_) wl_event_queue_destroy(queue_);
    if (display_) wl_display_flush(display_);
}

bool WaylandFramebuffer::open(SDL_Window* window, char* error, size_t errorSize) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display ||
        !info.info.wl.surface) {
        std::snprintf(error, errorSize, "the host window is not a Wayland window");
        return false;
    }
    // The display and the surface stay SDL's; this class never destroys them.
    display_ = info.info.wl.display;
    surface_ = info.info.wl.surface;
#else
    (void)window;
    std::snprintf(error, errorSize, "SDL was built without Wayland");
    return false;
#endif
    // Our own queue: SDL dispatches only its own, and the registry and the
    // buffers' releases are ours to read when we need them.
    queue_ = wl_display_create_queue(display_);
    // A wrapper proxy tied to queue_ makes the registry deliver its events there. Objects created
    // through a proxy inherit its queue, so wl_shm, its pools and the buffers do too.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (!queue_ || !wrapped) {
        if (wrapped) wl_proxy_wrapper_destroy(wrapped);
        std::snprintf(error, errorSize, "cannot make a Wayland event queue");
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry, &kRegistryListener, &shm_);
    // Dispatches only queue_, which runs onGlobal; SDL's queue is left alone.
    const int answered = wl_display_roundtrip_queue(display_, queue_);
    wl_registry_destroy(registry);
    if (answered < 0 || !shm_) {
        std::snprintf(error, errorSize, "the Wayland compositor offers no shared-memory buffers (wl_shm)");
        return false;
    }
    return true;
}

bool WaylandFramebuffer::allocate(Buffer& b, int width, int height, char* error, size_t errorSize) {
    release(b);
    // 4 bytes per XRGB8888 pixel; e.g. 800x600 gives 1,920,000 bytes.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // An anonymous memory file shared with the compositor; ftruncate gives it its size,
    // zero-filled.
    const int fd = memfd_create("pm-desktop", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        std::snprintf(error, errorSize, "cannot make a %dx%d buffer for the Wayland window: %s", width, height,
                      std::strerror(errno));
        if (fd >= 0) close(fd);
        return false;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        std::snprintf(error, errorSize, "cannot map a %dx%d buffer for the Wayland window: %s", width, height,
                      std::strerror(errno));
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(bytes));
    close(fd);  // the pool holds its own reference
    // Stride width*4 bytes: rows are packed, which is why begin() reports a stride of width
    // pixels.
    b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    // The Buffer sits at a fixed place in buffers_, so the flag's address stays valid for the
    // release event.
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b.busy);
    b.pixels = static_cast<uint32_t*>(pixels);
    b.bytes = bytes;
    b.width = width;
    b.height = height;
    // Not yet attached, so the compositor holds nothing of it.
    b.busy = false;
    return true;
}

void WaylandFramebuffer::release(Buffer& b) {
    if (b.buffer) wl_buffer_destroy(b.buffer);
    if (b.pixels) munmap(b.pixels, b.bytes);
    // An all-empty slot ranks first in freeBuffer().
    b = {};
}

// A buffer the compositor no longer reads: the right size if there is one.
WaylandFramebuffer::Buffer* WaylandFramebuffer::freeBuffer(int width, int height) {
    // The compositor answers a commit at once; three rounds is one that
    // keeps every buffer for good.
    for (int round = 0; round < 3; ++round) {
        // Runs the release events already received on queue_, clearing busy flags before the
        // search; negative means the connection failed.
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return nullptr;
        // Else an empty slot, else one to make anew, keeping the frame shown
        // to copy from.
        Buffer* pick = nullptr;
        // Rank 0 for an empty slot, 1 for any other buffer, 2 for the shown one, so the frame to
        // copy from is remade last. E.g. with the shown buffer free at an old size and an empty
        // slot, the empty slot is picked.
        auto rank = [this](const Buffer& b) { return !b.buffer ? 0 : &b != shown_ ? 1 : 2; };
        for (Buffer& b : buffers_) {
            if (b.busy) continue;
            // A free buffer of the right size wins at once, even the shown one, which then needs
            // no copy.
            if (b.buffer && b.width == width && b.height == height) return &b;
            if (!pick || rank(b) < rank(*pick)) pick = &b;
        }
        if (pick) return pick;
        // Every buffer is busy: wait for the compositor's answers on queue_ and search again.
        if (wl_display_roundtrip_queue(display_, queue_) < 0) return nullptr;
    }
    return nullptr;
}

uint32_t* WaylandFramebuffer::begin(int width, int height, int& stride, char* error, size_t errorSize) {
    drawing_ = nullptr;
    Buffer* b = freeBuffer(width, height);
    if (!b) {
        std::snprintf(error, errorSize, "the Wayland compositor took no more frames (%s)",
                      wl_display_get_error(display_) ? "the connection failed" : "it keeps every buffer");
        return nullptr;
    }
    if (b->width != width || b->height != height) {
        // allocate() unmaps the old pixels, so this slot can no longer serve as the frame to copy
        // from.
        if (b == shown_) shown_ = nullptr;
        if (!allocate(*b, width, height, error, errorSize)) return nullptr;
    }
    // Only the changed part is drawn: the rest comes from the frame shown.
    if (shown_ && shown_ != b && shown_->buffer) {
        // Only the overlap is copied; e.g. 800x600 after a 640x480 frame copies 480 rows of 640
        // pixels and leaves the rest as the buffer held it.
        const int w = std::min(width, shown_->width), h = std::min(height, shown_->height);
        for (int y = 0; y < h; ++y)
            std::memcpy(b->pixels + static_cast<size_t>(y) * static_cast<size_t>(width),
                        shown_->pixels + static_cast<size_t>(y) * static_cast<size_t>(shown_->width),
                        static_cast<size_t>(w) * 4);
    }
    drawing_ = b;
    stride = width;
    return b->pixels;
}

void WaylandFramebuffer::damage(const SDL_Rect* changed, size_t count) {
    for (size_t i = 0; i < count; ++i) wl_surface_damage(surface_, changed[i].x, changed[i].y, changed[i].w, changed[i].h);
}

void WaylandFramebuffer::commit() {
    // Nothing was handed out by begin() since the last commit.
    if (!drawing_) return;
    wl_surface_attach(surface_, drawing_->buffer, 0, 0);
    // A new buffer shows whole.
    if (!shown_ || shown_->width != drawing_->width || shown_->height != drawing_->height)
        wl_surface_damage(surface_, 0, 0, drawing_->width, drawing_->height);
    wl_surface_commit(surface_);
    // Busy until the compositor releases it; as shown_, it is the source for the next begin()'s
    // copy.
    drawing_->busy = true;
    shown_ = drawing_;
    drawing_ = nullptr;
    // Sends the requests now instead of waiting for SDL's next flush.
    wl_display_flush(display_);
}

}  // namespace pm::sdl
