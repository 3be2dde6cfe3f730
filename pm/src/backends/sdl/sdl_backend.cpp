// The SDL2 display backend: one host window is the PM desktop.  It draws
// through the window surface only (no renderer, no GL) and blocks in the
// event wait until input or the next timer deadline.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "backends/sdl/sdl_backend.h"
#include "gfx/cp437.h"
#include "pm/pm.h"

namespace pm {

namespace {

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

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override {
        if (audio_) SDL_CloseAudioDevice(audio_);
        if (window_) SDL_DestroyWindow(window_);
        if (initialised_) SDL_Quit();
    }

    bool open(int& width, int& height, std::string& error) override {
        // Keep GL, Mesa and LLVM out of the process: we only need a surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open the display: ") + SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_Rect usable{0, 0, 1024, 768};
        SDL_GetDisplayUsableBounds(0, &usable);
        // A whole scale factor keeps the pixels crisp on large screens.
        scale_ = std::max(1, std::min(usable.w / 1280, usable.h / 960));
        // The usable area still holds the host window's own title bar.
        constexpr int kDecoration = 40;
        width = std::min(1024, usable.w / scale_);
        height = std::min(768, (usable.h - kDecoration) / scale_);
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale_,
                                   height * scale_, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            error = std::string("cannot create the host window: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    void setTitle(const std::string& cp437Title) override {
        SDL_SetWindowTitle(window_, gfx::cp437ToUtf8(cp437Title).c_str());
    }

    void present(const gfx::Framebuffer& fb, const gfx::Region& dirty) override {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        SDL_LockSurface(s);
        std::vector<SDL_Rect> rects;
        for (const gfx::Rect& r0 : dirty.rects()) {
            gfx::Rect r = r0.intersected({0, 0, fb.width(), fb.height()});
            r = r.intersected({0, 0, s->w / scale_, s->h / scale_});
            if (r.empty()) continue;
            for (int y = r.y0; y < r.y1; ++y) {
                const uint32_t* src = fb.pixels() + static_cast<size_t>(y) * fb.width();
                for (int sy = 0; sy < scale_; ++sy) {
                    auto* dst = reinterpret_cast<uint8_t*>(s->pixels) + (y * scale_ + sy) * s->pitch;
                    for (int x = r.x0; x < r.x1; ++x) {
                        uint32_t c = src[x];
                        uint32_t v = SDL_MapRGB(s->format, (c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
                        for (int sx = 0; sx < scale_; ++sx)
                            std::memcpy(dst + (x * scale_ + sx) * s->format->BytesPerPixel, &v,
                                        s->format->BytesPerPixel);
                    }
                }
            }
            rects.push_back({r.x0 * scale_, r.y0 * scale_, r.width() * scale_, r.height() * scale_});
        }
        SDL_UnlockSurface(s);
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }

    std::optional<InputEvent> waitEvent(std::optional<uint64_t> deadlineMs) override {
        for (;;) {
            SDL_Event e;
            int got;
            if (deadlineMs) {
                uint64_t now = nowMs();
                if (now >= *deadlineMs) return std::nullopt;
                got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint64_t>(*deadlineMs - now, 1 << 30)));
                if (!got) {
                    if (nowMs() >= *deadlineMs) return std::nullopt;
                    continue;
                }
            } else {
                got = SDL_WaitEvent(&e);
                if (!got) return std::nullopt;
            }
            if (auto ev = translate(e)) return ev;
        }
    }

    std::optional<InputEvent> pollEvent() override {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (auto ev = translate(e)) return ev;
        return std::nullopt;
    }

    uint64_t nowMs() override { return SDL_GetTicks64(); }

    void alarm(unsigned long type) override {
        // A short square-wave beep; hosts without audio stay silent.
        if (audioFailed_) return;
        if (!audio_) {
            // Tried once: a host without audio stays silent without retrying.
            audioFailed_ = true;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
            SDL_AudioSpec want{}, have{};
            want.freq = 22050;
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
        const int n = 22050 / 8;
        std::vector<int16_t> samples(n);
        for (int i = 0; i < n; ++i) samples[i] = ((i * 2 * hz / 22050) % 2) ? 6000 : -6000;
        SDL_ClearQueuedAudio(audio_);
        SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    }

private:
    uint16_t modifiers() const {
        SDL_Keymod m = SDL_GetModState();  // lock keys are masked out
        uint16_t kc = 0;
        if (m & KMOD_SHIFT) kc |= KC_SHIFT;
        if (m & KMOD_CTRL) kc |= KC_CTRL;
        if (m & KMOD_ALT) kc |= KC_ALT;
        return kc;
    }

    std::optional<InputEvent> translate(const SDL_Event& e) {
        InputEvent ev;
        ev.timeMs = e.common.timestamp;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = InputEvent::Type::CloseRequest;
                return ev;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    ev.type = InputEvent::Type::CloseRequest;
                    return ev;
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    ev.type = InputEvent::Type::Resize;
                    ev.width = std::max(1, e.window.data1 / scale_);
                    ev.height = std::max(1, e.window.data2 / scale_);
                    return ev;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    ev.type = InputEvent::Type::HostFocus;
                    ev.focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    return ev;
                }
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    ev.type = InputEvent::Type::Expose;
                    return ev;
                }
                return std::nullopt;
            case SDL_MOUSEMOTION:
                ev.type = InputEvent::Type::MouseMove;
                ev.x = e.motion.x / scale_;
                ev.y = e.motion.y / scale_;
                ev.modifiers = modifiers();
                return ev;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
                ev.x = e.button.x / scale_;
                ev.y = e.button.y / scale_;
                ev.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
                ev.modifiers = modifiers();
                return ev;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Keys are matched on their symbols, so text-input events are
                // never needed and are dropped below.
                ev.type = InputEvent::Type::Key;
                ev.keyDown = e.type == SDL_KEYDOWN;
                ev.repeat = e.key.repeat != 0;
                ev.scancode = static_cast<uint8_t>(e.key.keysym.scancode);
                ev.modifiers = modifiers();
                SDL_Keycode k = e.key.keysym.sym;
                ev.vk = virtualKey(k);
                if (k == SDLK_RETURN || k == SDLK_KP_ENTER) ev.ch = '\r';
                else if (k == SDLK_ESCAPE) ev.ch = 0x1b;
                else if (k == SDLK_TAB) ev.ch = '\t';
                else if (k == SDLK_BACKSPACE) ev.ch = 8;
                else if (k >= 32 && k < 127) {
                    char c = static_cast<char>(k);
                    if ((ev.modifiers & KC_SHIFT) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
                    ev.ch = static_cast<uint8_t>(c);
                }
                if (!ev.vk && !ev.ch) return std::nullopt;
                return ev;
            }
            default:
                return std::nullopt;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    bool audioFailed_ = false;
    bool initialised_ = false;
    int scale_ = 1;
};

}  // namespace

std::unique_ptr<Backend> createSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace pm
