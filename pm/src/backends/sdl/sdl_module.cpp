// The module's side of sdl_module_abi.h: the C table over SdlDesktop.  No
// exception leaves through it, and what it allocates it frees itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/sdl_module_abi.h"

namespace pm::sdl {
namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

SdlDesktop* self(TelvaneSdlDesktop* d) { return reinterpret_cast<SdlDesktop*>(d); }

// Runs a call of the table, turning anything thrown into a failure status.
template <class F>
int32_t guarded(F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        return TELVANE_MODULE_FAILED;
    }
}

// The text as a C string for SDL, which wants one terminated.
std::unique_ptr<char, FreeDeleter> terminated(const char* text, size_t length) {
    std::unique_ptr<char, FreeDeleter> copy(static_cast<char*>(std::malloc(length + 1)));
    if (!copy) return copy;
    if (length) std::memcpy(copy.get(), text, length);
    copy.get()[length] = '\0';
    return copy;
}

TelvaneSdlDesktop* create() noexcept {
    try {
        return reinterpret_cast<TelvaneSdlDesktop*>(std::make_unique<SdlDesktop>().release());
    } catch (...) {
        return nullptr;
    }
}

void destroy(TelvaneSdlDesktop* d) noexcept {
    std::unique_ptr<SdlDesktop> owned(self(d));  // made by create, from this side
}

int32_t open(TelvaneSdlDesktop* d, int32_t* width, int32_t* height, char* error, size_t errorSize) noexcept {
    char none[1];
    if (!error || !errorSize) {
        error = none;
        errorSize = sizeof none;
    }
    error[0] = '\0';
    if (!d || !width || !height) return TELVANE_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        int w = 0, h = 0;
        if (!self(d)->open(w, h, error, errorSize)) {
            if (!error[0]) std::snprintf(error, errorSize, "cannot open the desktop window");
            return TELVANE_MODULE_FAILED;
        }
        *width = w;
        *height = h;
        return TELVANE_MODULE_OK;
    });
}

int32_t setTitle(TelvaneSdlDesktop* d, const char* utf8, size_t length) noexcept {
    if (!d || (!utf8 && length)) return TELVANE_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        auto title = terminated(utf8, length);
        if (!title) return TELVANE_MODULE_FAILED;
        self(d)->setTitle(title.get());
        return TELVANE_MODULE_OK;
    });
}

int32_t present(TelvaneSdlDesktop* d, const uint32_t* pixels, int32_t width, int32_t height,
                const TelvaneSdlRect* dirty, size_t count) noexcept {
    if (!d || (!dirty && count) || (!pixels && count)) return TELVANE_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        self(d)->present(pixels, width, height, dirty, count);
        return TELVANE_MODULE_OK;
    });
}

int32_t answer(const std::optional<TelvaneSdlEvent>& ev, TelvaneSdlEvent* out) {
    if (!ev) return 0;
    *out = *ev;
    return 1;
}

int32_t waitEvent(TelvaneSdlDesktop* d, int32_t hasDeadline, uint64_t deadlineMs, TelvaneSdlEvent* out) noexcept {
    if (!d || !out) return TELVANE_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        return answer(self(d)->waitEvent(hasDeadline ? std::optional<uint64_t>(deadlineMs) : std::nullopt), out);
    });
}

int32_t pollEvent(TelvaneSdlDesktop* d, TelvaneSdlEvent* out) noexcept {
    if (!d || !out) return TELVANE_MODULE_BAD_ARGUMENT;
    return guarded([&] { return answer(self(d)->pollEvent(), out); });
}

uint64_t nowMs(TelvaneSdlDesktop* d) noexcept { return d ? self(d)->nowMs() : 0; }

int32_t alarm(TelvaneSdlDesktop* d, uint32_t type) noexcept {
    if (!d) return TELVANE_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        self(d)->alarm(type);
        return TELVANE_MODULE_OK;
    });
}

int32_t setClipboardText(TelvaneSdlDesktop* d, const char* utf8, size_t length) noexcept {
    if (!d || (!utf8 && length)) return TELVANE_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        auto text = terminated(utf8, length);
        if (!text) return TELVANE_MODULE_FAILED;
        self(d)->setClipboardText(text.get());
        return TELVANE_MODULE_OK;
    });
}

constexpr TelvaneSdlModule kTable = {
    TELVANE_SDL_MODULE_ABI_VERSION,
    sizeof(TelvaneSdlModule),
    create,
    destroy,
    open,
    setTitle,
    present,
    waitEvent,
    pollEvent,
    nowMs,
    alarm,
    setClipboardText,
};

}  // namespace
}  // namespace pm::sdl

// The module's one exported symbol (a TelvaneModuleEntry).
extern "C" __attribute__((visibility("default"))) int32_t telvane_sdl_module(uint32_t abiVersion, void* table,
                                                                              size_t tableSize,
                                                                              uint32_t* moduleVersion) {
    if (moduleVersion) *moduleVersion = TELVANE_SDL_MODULE_ABI_VERSION;
    if (abiVersion != TELVANE_SDL_MODULE_ABI_VERSION) return TELVANE_MODULE_WRONG_VERSION;
    if (!table || tableSize != sizeof(TelvaneSdlModule)) return TELVANE_MODULE_BAD_ARGUMENT;
    std::memcpy(table, &pm::sdl::kTable, sizeof pm::sdl::kTable);
    return TELVANE_MODULE_OK;
}
