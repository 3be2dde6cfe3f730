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

// Frees with std::free, matching the std::malloc in terminated().
struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// The opaque handle the table hands out is the SdlDesktop that create() allocated, so casting it
// back is all it takes.
SdlDesktop* self(PmSdlDesktop* d) { return reinterpret_cast<SdlDesktop*>(d); }

// Runs a call of the table, turning anything thrown into a failure status.
template <class F>
int32_t guarded(F&& f) noexcept {
    try {
        // The lambda's own result (PM_MODULE_OK, 0, 1 or a failure status) passes through
        // unchanged; only a throw is replaced.
        return f();
    } catch (...) {
        return PM_MODULE_FAILED;
    }
}

// The text as a C string for SDL, which wants one terminated.
std::unique_ptr<char, FreeDeleter> terminated(const char* text, size_t length) {
    // One byte more than the text for the terminator, so a length of 0 still allocates one byte
    // and yields "".
    std::unique_ptr<char, FreeDeleter> copy(static_cast<char*>(std::malloc(length + 1)));
    // A null result means the allocation failed; each caller turns that into PM_MODULE_FAILED.
    if (!copy) return copy;
    // The copy is skipped for empty text, where text may be null.
    if (length) std::memcpy(copy.get(), text, length);
    copy.get()[length] = '\0';
    return copy;
}

PmSdlDesktop* create() noexcept {
    try {
        // Allocation or SdlDesktop's constructor may throw; either way the caller gets nullptr. On
        // success the handle owns the desktop until destroy().
        return reinterpret_cast<PmSdlDesktop*>(std::make_unique<SdlDesktop>().release());
    } catch (...) {
        return nullptr;
    }
}

void destroy(PmSdlDesktop* d) noexcept {
    // The unique_ptr deletes the desktop when it goes out of scope; a null handle deletes nothing.
    std::unique_ptr<SdlDesktop> owned(self(d));  // made by create, from this side
}

int32_t open(PmSdlDesktop* d, int32_t* width, int32_t* height, char* error, size_t errorSize) noexcept {
    // A one-byte local buffer, so the code below can always write a terminator even when the
    // caller passed no error buffer; any message then shrinks to "".
    char none[1];
    if (!error || !errorSize) {
        error = none;
        errorSize = sizeof none;
    }
    // Cleared before any check, so every return leaves a terminated string, and an empty one after
    // a failed open means SdlDesktop gave no reason.
    error[0] = '\0';
    if (!d || !width || !height) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        // The request goes in as plain ints and is written back only on success; on failure *width
        // and *height keep what was asked.
        int w = *width, h = *height;
        if (!self(d)->open(w, h, error, errorSize)) {
            if (!error[0]) std::snprintf(error, errorSize, "cannot open the desktop window");
            return PM_MODULE_FAILED;
        }
        *width = w;
        *height = h;
        return PM_MODULE_OK;
    });
}

int32_t setTitle(PmSdlDesktop* d, const char* utf8, size_t length) noexcept {
    // Null text is accepted only with length 0, which gives an empty title.
    if (!d || (!utf8 && length)) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        auto title = terminated(utf8, length);
        if (!title) return PM_MODULE_FAILED;
        self(d)->setTitle(title.get());
        return PM_MODULE_OK;
    });
}

int32_t present(PmSdlDesktop* d, const uint32_t* pixels, int32_t width, int32_t height,
                const PmSdlRect* dirty, size_t count) noexcept {
    // pixels and dirty may be null only when count is 0; width and height pass through unchecked
    // here.
    if (!d || (!dirty && count) || (!pixels && count)) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        self(d)->present(pixels, width, height, dirty, count);
        return PM_MODULE_OK;
    });
}

// Turns SdlDesktop's optional into the table's convention: 1 with *out filled, or 0 with *out
// untouched.
int32_t answer(const std::optional<PmSdlEvent>& ev, PmSdlEvent* out) {
    if (!ev) return 0;
    *out = *ev;
    return 1;
}

int32_t waitEvent(PmSdlDesktop* d, int32_t hasDeadline, uint64_t deadlineMs, PmSdlEvent* out) noexcept {
    if (!d || !out) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        // hasDeadline 0 becomes nullopt, a wait with no time limit, and deadlineMs is then
        // ignored.
        return answer(self(d)->waitEvent(hasDeadline ? std::optional<uint64_t>(deadlineMs) : std::nullopt), out);
    });
}

int32_t pollEvent(PmSdlDesktop* d, PmSdlEvent* out) noexcept {
    if (!d || !out) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] { return answer(self(d)->pollEvent(), out); });
}

// A null handle gives 0 rather than an error status, since the return value is a time.
uint64_t nowMs(PmSdlDesktop* d) noexcept { return d ? self(d)->nowMs() : 0; }

int32_t alarm(PmSdlDesktop* d, uint32_t type) noexcept {
    if (!d) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        self(d)->alarm(type);
        return PM_MODULE_OK;
    });
}

int32_t setClipboardText(PmSdlDesktop* d, const char* utf8, size_t length) noexcept {
    if (!d || (!utf8 && length)) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        auto text = terminated(utf8, length);
        if (!text) return PM_MODULE_FAILED;
        self(d)->setClipboardText(text.get());
        return PM_MODULE_OK;
    });
}

int32_t clipboardText(PmSdlDesktop* d, void (*take)(void*, const char*, size_t), void* context) noexcept {
    if (!d || !take) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] { return self(d)->clipboardText(take, context) ? 1 : 0; });
}

int32_t waitEventOrFds(PmSdlDesktop* d, int32_t hasDeadline, uint64_t deadlineMs, pollfd* fds, size_t count,
                       PmSdlEvent* out) noexcept {
    if (!d || !out || (!fds && count)) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        // Checked first, so even the probe (count 0, no deadline) answers PM_MODULE_FAILED where
        // the wait cannot watch descriptors. The casts give every return in the lambda the same
        // int32_t type.
        if (!self(d)->canWatch()) return static_cast<int32_t>(PM_MODULE_FAILED);
        // With nothing to watch and no deadline, 0 comes back at once instead of a wait that could
        // never end.
        if (!count && !hasDeadline) return static_cast<int32_t>(0);  // the question alone
        return answer(self(d)->waitEvent(hasDeadline ? std::optional<uint64_t>(deadlineMs) : std::nullopt, fds, count),
                      out);
    });
}

int32_t screenPlacement(PmSdlDesktop* d, int32_t* x, int32_t* y, int32_t* scale) noexcept {
    if (!d || !x || !y || !scale) return PM_MODULE_BAD_ARGUMENT;
    return guarded([&] {
        // The outputs are written only on success; on 0 the caller's values stay as they were.
        int px = 0, py = 0, s = 1;
        if (!self(d)->screenPlacement(px, py, s)) return static_cast<int32_t>(0);
        *x = px;
        *y = py;
        *scale = s;
        return static_cast<int32_t>(1);
    });
}

// Entries are positional and must follow PmSdlModule's field order.
constexpr PmSdlModule kTable = {
    PM_SDL_MODULE_ABI_VERSION,
    sizeof(PmSdlModule),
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
    clipboardText,
    waitEventOrFds,
    screenPlacement,
};

}  // namespace
}  // namespace pm::sdl

// The module's one exported symbol (a PmModuleEntry).
extern "C" __attribute__((visibility("default"))) int32_t pm_sdl_module(uint32_t abiVersion, void* table,
                                                                              size_t tableSize,
                                                                              uint32_t* moduleVersion) {
    // Written before the version check, so a caller refused with PM_MODULE_WRONG_VERSION can still
    // report which version the module has.
    if (moduleVersion) *moduleVersion = PM_SDL_MODULE_ABI_VERSION;
    if (abiVersion != PM_SDL_MODULE_ABI_VERSION) return PM_MODULE_WRONG_VERSION;
    // The size must match exactly, because the whole table is copied into the caller's storage.
    if (!table || tableSize != sizeof(PmSdlModule)) return PM_MODULE_BAD_ARGUMENT;
    std::memcpy(table, &pm::sdl::kTable, sizeof pm::sdl::kTable);
    return PM_MODULE_OK;
}
