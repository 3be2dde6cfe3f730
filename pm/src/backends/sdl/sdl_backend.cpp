// The SDL2 display backend: one host window is the PM desktop.  It draws
// through the window surface, or on Wayland into shared-memory buffers of
// its own (sdl_wayland.h); never through a renderer or GL (though SDL 2.26
// loads EGL for any Wayland window).  It blocks until input or the next
// timer deadline.
//
// Only real displays count: X11 when DISPLAY is set, Wayland when
// WAYLAND_DISPLAY is, or whatever driver the user names in SDL_VIDEODRIVER.
// SDL's own fall-back to an off-screen driver would leave an invisible
// program running; without a display, open() fails with the reason.
//
// On X11 the backend waits on the X connection itself instead of in
// SDL_WaitEvent: SDL's wait wakes itself with a ClientMessage sent to our
// window over a second X connection, and when the window manager's close
// request is among the events of that wait, the server may see our
// DestroyWindow before that wake-up, which then fails with BadWindow
// (X_SendEvent) and Xlib's default handler ends the program with exit 1.
// A lost X connection ends the program at once with one line and exit 1.
#include "backends/sdl/sdl_backend.h"

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends/sdl/sdl_x11.h"
#include "pm/pm.h"

namespace pm::sdl {

namespace {

// Blocks SIGINT and SIGTERM for its lifetime; waitMask() is the mask to wait
// under, with them let through.
class QuitSignalsHeld {
public:
    explicit QuitSignalsHeld(bool hold) : held_(hold) {
        if (!held_) return;
        sigset_t quit;
        sigemptyset(&quit);
        sigaddset(&quit, SIGINT);
        sigaddset(&quit, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &quit, &before_);
    }
    ~QuitSignalsHeld() {
        if (held_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    QuitSignalsHeld(const QuitSignalsHeld&) = delete;
    QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;
    const sigset_t* waitMask() const { return &before_; }

private:
    bool held_;
    sigset_t before_{};
};

const char* envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A window that can show nothing more ends the program, saying why, rather
// than leaving it running unseen.
[[noreturn]] __attribute__((format(printf, 1, 2))) void failed(const char* format, ...) {
    char why[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, sizeof why, format, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why);
    std::fflush(stdout);
    _exit(1);
}

// ---- a display that never gives the window ---------------------------------

// A compositor or X server that accepts the connection and then never
// answers, or never shows the window (SDL waits for a Wayland window's first
// configure without end), would leave the program running unseen.  While the
// window is being opened, this ends the program after a while, saying so.
class OpenWatchdog {
public:
    static constexpr unsigned kSeconds = 15;
    OpenWatchdog() {
        const char* wayland = envOrEmpty("WAYLAND_DISPLAY");
        const char* x11 = envOrEmpty("DISPLAY");
        const int n = std::snprintf(line_, sizeof line_, "%s: the display (%s%s%s%s%s%s) gave no window within %u seconds\n",
                                    program_invocation_short_name, *x11 ? "DISPLAY=" : "", x11,
                                    *x11 && *wayland ? ", " : "", *wayland ? "WAYLAND_DISPLAY=" : "", wayland,
                                    !*x11 && !*wayland ? "none" : "", kSeconds);
        length_ = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof line_ - 1);
        struct sigaction on {};
        on.sa_handler = expired;
        sigemptyset(&on.sa_mask);
        sigaction(SIGALRM, &on, &before_);
        alarm(kSeconds);
    }
    ~OpenWatchdog() {
        alarm(0);
        sigaction(SIGALRM, &before_, nullptr);
    }
    OpenWatchdog(const OpenWatchdog&) = delete;
    OpenWatchdog& operator=(const OpenWatchdog&) = delete;

private:
    static void expired(int) {
        if (write(STDERR_FILENO, line_, length_) < 0) {}
        _exit(1);
    }
    static inline char line_[512];
    static inline size_t length_ = 0;
    struct sigaction before_ {};
};

// ---- X11: a lost connection ends the program -------------------------------

char g_displayName[256];

// Xlib calls this when the connection to the X server breaks; it must not
// return.  Unlike Xlib's own handler it does not run exit(), whose static
// destructors would tear down SDL's window over the dead connection (where
// SDL waits for an UnmapNotify that never comes, at full CPU).
int lostDisplay(void*) {
    std::fprintf(stderr, "%s: lost the connection to the display %s\n", program_invocation_short_name,
                 g_displayName);
    std::fflush(stdout);
    _exit(1);
}

// Installs lostDisplay in the libX11 that SDL loaded; the program itself
// does not link libX11.
void watchX11Connection() {
    std::snprintf(g_displayName, sizeof g_displayName, "%s", envOrEmpty("DISPLAY"));
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(lostDisplay);
    dlclose(x11);  // SDL still holds it
}

// ---- choosing the video driver ---------------------------------------------

bool initVideo(char* error, size_t errorSize) {
    const char* named = envOrEmpty("SDL_VIDEODRIVER");
    char unusable[256];
    if (std::strcmp(named, "wayland") == 0 && !waylandUsable(unusable, sizeof unusable)) {
        std::snprintf(error, errorSize, "cannot open the display: WAYLAND_DISPLAY=%s %s", envOrEmpty("WAYLAND_DISPLAY"),
                      unusable);
        return false;
    }
    if (*named) {
        // The user's choice, whatever it is.
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        std::snprintf(error, errorSize, "cannot open the display with SDL_VIDEODRIVER=%s: %s", named,
                      SDL_GetError());
        return false;
    }
    const char* x11 = envOrEmpty("DISPLAY");
    const char* wayland = envOrEmpty("WAYLAND_DISPLAY");
    if (!*x11 && !*wayland) {
        std::snprintf(error, errorSize, "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    char why[512] = "";
    auto attempt = [&](const char* driver, const char* display, const char* variable) {
        if (!*display) return false;
        const size_t used = std::strlen(why);
        if (std::strcmp(driver, "wayland") == 0 && !waylandUsable(unusable, sizeof unusable)) {
            std::snprintf(why + used, sizeof why - used, "%s%s=%s %s", used ? "; " : "", variable, display, unusable);
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        std::snprintf(why + used, sizeof why - used, "%s%s=%s does not answer", used ? "; " : "", variable,
                      display);
        return false;
    };
    if (attempt("x11", x11, "DISPLAY") || attempt("wayland", wayland, "WAYLAND_DISPLAY")) return true;
    std::snprintf(error, errorSize, "cannot open the display: %s", why);
    return false;
}

}  // namespace

SdlDesktop::~SdlDesktop() {
    wayland_.reset();  // before the window and the display it draws into
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
}

bool SdlDesktop::open(int& width, int& height, char* error, size_t errorSize) {
    OpenWatchdog watchdog;
    const int wantW = width, wantH = height;
    // Keep GL, Mesa and LLVM out of the process: we only need a surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A catalogue browser has no business keeping the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!initVideo(error, errorSize)) return false;
    initialised_ = true;
    const bool onX11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (onX11) watchX11Connection();

    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    // A whole scale factor keeps the pixels crisp on large screens.
    const int scale = std::max(1, std::min(usable.w / 1280, usable.h / 960));
    events_ = EventTranslator(scale);
    // The usable area still holds the host window's own title bar.
    constexpr int kDecoration = 40;
    width = std::min(1024, usable.w / scale);
    height = std::min(768, (usable.h - kDecoration) / scale);
    // The size the program asked for, when it fits the bounds of a desktop.
    if (wantW >= 320 && wantH >= 200 && wantW <= 8192 && wantH <= 8192) {
        width = wantW;
        height = wantH;
    }
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale, height * scale,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        std::snprintf(error, errorSize, "cannot create the host window: %s", SDL_GetError());
        return false;
    }
    if (onX11) xfd_ = x11ConnectionFd(window_);
    // Something must show the picture: the window's surface, or on Wayland,
    // where SDL gives none without GL, buffers of our own.
    if (!SDL_GetWindowSurface(window_)) {
        char surfaceWhy[256];
        std::snprintf(surfaceWhy, sizeof surfaceWhy, "%s", SDL_GetError());
        char waylandWhy[256] = "";
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) {
            wayland_ = std::make_unique<WaylandFramebuffer>();
            if (wayland_->open(window_, waylandWhy, sizeof waylandWhy)) return true;
            wayland_.reset();
        }
        // SDL's X11 surfaces know 15, 16 and 24-bit screens only (30 and
        // 8 bits are "Unknown window pixel format").
        std::snprintf(error, errorSize, "the desktop window cannot draw on this screen (SDL video driver %s: %s)%s",
                      SDL_GetCurrentVideoDriver(), waylandWhy[0] ? waylandWhy : surfaceWhy[0] ? surfaceWhy : "no surface",
                      onX11 && std::strstr(surfaceWhy, "pixel format") ? "; it needs 15, 16 or 24-bit colour" : "");
        return false;
    }
    return true;
}

void SdlDesktop::setTitle(const char* utf8) {
    if (window_) SDL_SetWindowTitle(window_, utf8);
}

void SdlDesktop::present(const uint32_t* pixels, int width, int height, const PmSdlRect* dirty,
                         size_t count) {
    if (!window_ || !pixels || width <= 0 || height <= 0) return;
    if (wayland_) return presentWayland(pixels, width, height, dirty, count);
    // The surface goes with every change of the window's size.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) failed("the host window lost its surface: %s", SDL_GetError());
    presentSurface(s, pixels, width, height, dirty, count);
}

template <class Flush>
void SdlDesktop::copy(const uint32_t* pixels, int width, int height, const PmSdlRect* dirty, size_t count,
                      const Target& t, Flush&& flush) {
    const int scale = events_.scale();
    // The picture holds 0x00RRGGBB; the usual X11 surface holds the same, so
    // rows are copied as they are.
    const bool sameLayout = !t.format || t.format->format == SDL_PIXELFORMAT_RGB888 ||
                            t.format->format == SDL_PIXELFORMAT_ARGB8888;
    const uint32_t alpha = t.format ? t.format->Amask : 0;
    // Handed on a batch at a time: a fixed buffer, no allocation.
    constexpr size_t kBatch = 128;
    SDL_Rect rects[kBatch];
    size_t batched = 0;
    for (size_t i = 0; i < count; ++i) {
        const int x0 = std::max(dirty[i].x0, 0), y0 = std::max(dirty[i].y0, 0);
        const int x1 = std::min({dirty[i].x1, width, t.width / scale});
        const int y1 = std::min({dirty[i].y1, height, t.height / scale});
        if (x0 >= x1 || y0 >= y1) continue;
        for (int y = y0; y < y1; ++y) {
            const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int sy = 0; sy < scale; ++sy) {
                uint8_t* dst = t.pixels + static_cast<ptrdiff_t>(y * scale + sy) * t.pitch;
                if (sameLayout && scale == 1 && !alpha) {
                    std::memcpy(dst + x0 * 4, src + x0, static_cast<size_t>(x1 - x0) * 4);
                } else if (sameLayout) {
                    auto* out = reinterpret_cast<uint32_t*>(dst);
                    for (int x = x0; x < x1; ++x)
                        for (int sx = 0; sx < scale; ++sx) out[x * scale + sx] = src[x] | alpha;
                } else {
                    const int bpp = t.format->BytesPerPixel;
                    for (int x = x0; x < x1; ++x) {
                        uint32_t c = src[x];
                        uint32_t v = SDL_MapRGB(t.format, (c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
                        for (int sx = 0; sx < scale; ++sx) std::memcpy(dst + (x * scale + sx) * bpp, &v, bpp);
                    }
                }
            }
        }
        rects[batched++] = {x0 * scale, y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
        if (batched == kBatch) {
            flush(rects, batched);
            batched = 0;
        }
    }
    if (batched) flush(rects, batched);
}

void SdlDesktop::presentSurface(SDL_Surface* s, const uint32_t* pixels, int width, int height,
                                const PmSdlRect* dirty, size_t count) {
    SDL_LockSurface(s);
    const Target target{static_cast<uint8_t*>(s->pixels), s->pitch, s->w, s->h, s->format};
    copy(pixels, width, height, dirty, count, target, [&](const SDL_Rect* rects, size_t n) {
        SDL_UnlockSurface(s);
        SDL_UpdateWindowSurfaceRects(window_, rects, static_cast<int>(n));
        SDL_LockSurface(s);
    });
    SDL_UnlockSurface(s);
}

void SdlDesktop::presentWayland(const uint32_t* pixels, int width, int height, const PmSdlRect* dirty,
                                size_t count) {
    int w = 0, h = 0, stride = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;
    char why[256];
    uint32_t* buffer = wayland_->begin(w, h, stride, why, sizeof why);
    if (!buffer) failed("%s", why);
    const Target target{reinterpret_cast<uint8_t*>(buffer), stride * 4, w, h, nullptr};
    copy(pixels, width, height, dirty, count, target,
         [&](const SDL_Rect* rects, size_t n) { wayland_->damage(rects, n); });
    wayland_->commit();
}

std::optional<PmSdlEvent> SdlDesktop::waitEvent(std::optional<uint64_t> deadlineMs) {
    return waitEvent(deadlineMs, nullptr, 0);
}

bool SdlDesktop::screenPlacement(int& x, int& y, int& scale) {
    if (!window_) return false;
    SDL_GetWindowPosition(window_, &x, &y);
    scale = events_.scale();
    return true;
}

std::optional<PmSdlEvent> SdlDesktop::waitEvent(std::optional<uint64_t> deadlineMs, pollfd* others, size_t count) {
    if (count && xfd_ < 0) return std::nullopt;
    for (;;) {
        // SDL turns SIGINT/SIGTERM into SDL_QUIT on its next pump.  Held
        // back from the drain until ppoll lets them in atomically, a
        // signal either shows up in the drain or wakes the wait; arriving
        // in between it would sleep until the next X event.
        QuitSignalsHeld held(xfd_ >= 0);
        if (auto ev = pollEvent()) return ev;
        int timeout = -1;
        if (deadlineMs) {
            uint64_t now = nowMs();
            if (now >= *deadlineMs) return std::nullopt;
            timeout = static_cast<int>(std::min<uint64_t>(*deadlineMs - now, 1 << 30));
        }
        if (xfd_ >= 0) {
            // Everything Xlib had read is in SDL's queue now (the poll
            // above pumped it), so the socket is the only place left
            // for input to arrive.  A broken connection wakes us too,
            // and the next pump hands it to lostDisplay.
            // The process's other descriptors (the session bus ...) with it.
            fds_.assign(1, pollfd{xfd_, POLLIN, 0});
            if (count) fds_.insert(fds_.end(), others, others + count);
            timespec ts{timeout / 1000, static_cast<long>(timeout % 1000) * 1000000L};
            const int ready = ppoll(fds_.data(), fds_.size(), timeout < 0 ? nullptr : &ts, held.waitMask());
            if (ready < 0 && errno != EINTR) return std::nullopt;
            bool theirs = false;
            for (size_t i = 0; i < count; ++i) {
                others[i].revents = ready > 0 ? fds_[i + 1].revents : 0;
                theirs = theirs || others[i].revents;
            }
            if (theirs) return std::nullopt;
            if (fds_[0].revents & POLLNVAL) xfd_ = -1;  // not ours to watch any more: SDL's wait
            continue;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeout)) {
            if (auto ev = events_.translate(e)) return ev;
        } else if (timeout < 0) {
            return std::nullopt;  // an error, not a time-out
        }
    }
}

std::optional<PmSdlEvent> SdlDesktop::pollEvent() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (auto ev = events_.translate(e)) return ev;
    return std::nullopt;
}

uint64_t SdlDesktop::nowMs() { return SDL_GetTicks64(); }

void SdlDesktop::setClipboardText(const char* utf8) { SDL_SetClipboardText(utf8); }

bool SdlDesktop::clipboardText(void (*take)(void*, const char*, size_t), void* context) {
    // One request to the owner (SDL_HasClipboardText would be a second);
    // SDL bounds the wait for its answer itself.
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return false;
    const size_t length = std::strlen(utf8);
    if (length) take(context, utf8, length);
    SDL_free(utf8);
    return length != 0;
}

void SdlDesktop::alarm(unsigned long type) {
    // A short square-wave beep; hosts without audio stay silent.
    if (audioFailed_) return;
    constexpr int kRate = 22050;
    if (!audio_) {
        // Tried once: a host without audio stays silent without retrying.
        audioFailed_ = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audio_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        audioFailed_ = false;
        SDL_PauseAudioDevice(audio_, 0);
    }
    const int hz = type == WA_ERROR ? 440 : type == WA_WARNING ? 660 : 880;
    int16_t samples[kRate / 8];
    for (int i = 0; i < kRate / 8; ++i) samples[i] = ((i * 2 * hz / kRate) % 2) ? 6000 : -6000;
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, samples, static_cast<Uint32>(sizeof samples));
}

}  // namespace pm::sdl
