// The boundary to the SDL2 desktop-window module: the built module answers
// only its own interface version with a full table, the program refuses
// anything else with a reason, and the program's adapter carries text,
// pictures, events and errors across in plain C terms.  No display needed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/module_loader.h"
#include "backends/sdl/sdl_module_abi.h"
#include "backends/sdl_module_backend.h"
#include "gfx/framebuffer.h"
#include "gfx/region.h"
#include "pm/pm.h"

namespace {

// Checks the loadable desktop-window module and the program's adapter over it, with no display.
// Module holds a dlopen handle on the built module for the object's lifetime and hands out its
// entry function; copying is deleted so the handle is closed once. The first tests call that entry
// directly, then through pm::loadModuleTable and pm::loadSdlModuleBackend. The later tests give
// pm::createSdlModuleBackend a table of the test's own whose functions all record into the one
// global g_seen, so each of those tests resets g_seen before relying on it.
class Module {
public:
    // RTLD_NOW resolves every symbol at load, so an unresolved one makes handle_ null here rather
    // than failing mid-test; entry() then returns null and the caller's dlerror() shows the
    // reason.
    Module() : handle_(dlopen(PM_SDL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~Module() {
        if (handle_) dlclose(handle_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    PmModuleEntry entry() const {
        // Null when the load failed or the entry symbol is absent; the cast turns dlsym's object
        // pointer into the entry's function type.
        return handle_ ? reinterpret_cast<PmModuleEntry>(dlsym(handle_, PM_SDL_MODULE_ENTRY)) : nullptr;
    }

private:
    void* handle_;
};

}  // namespace

TEST(SdlModule, AnswersItsOwnVersionWithAFullTable) {
    Module m;
    const PmModuleEntry entry = m.entry();
    ASSERT_NE(entry, nullptr) << dlerror();

    PmSdlModule t{};
    uint32_t theirs = 0;
    // The entry takes the version asked for, the table to fill, that table's size, and reports the
    // module's own version through the last argument.
    ASSERT_EQ(entry(PM_SDL_MODULE_ABI_VERSION, &t, sizeof t, &theirs), PM_MODULE_OK);
    EXPECT_EQ(theirs, PM_SDL_MODULE_ABI_VERSION);
    EXPECT_EQ(t.abi_version, PM_SDL_MODULE_ABI_VERSION);
    EXPECT_EQ(t.size, sizeof t);
    // All thirteen function members are gathered so that any slot the module left zeroed shows up
    // as a null.
    const void* fns[] = {reinterpret_cast<void*>(t.create),     reinterpret_cast<void*>(t.destroy),
                         reinterpret_cast<void*>(t.open),       reinterpret_cast<void*>(t.set_title),
                         reinterpret_cast<void*>(t.present),    reinterpret_cast<void*>(t.wait_event),
                         reinterpret_cast<void*>(t.poll_event), reinterpret_cast<void*>(t.now_ms),
                         reinterpret_cast<void*>(t.alarm),      reinterpret_cast<void*>(t.set_clipboard_text),
                         reinterpret_cast<void*>(t.clipboard_text), reinterpret_cast<void*>(t.wait_event_or_fds),
                         reinterpret_cast<void*>(t.screen_placement)};
    for (const void* f : fns) EXPECT_NE(f, nullptr);
}

TEST(SdlModule, RefusesAnotherVersionOrTableSizeAndLeavesTheTableAlone) {
    Module m;
    const PmModuleEntry entry = m.entry();
    ASSERT_NE(entry, nullptr);
    struct Case {
        uint32_t version;
        size_t size;
        int32_t status;
    } cases[] = {
        {PM_SDL_MODULE_ABI_VERSION + 1, sizeof(PmSdlModule), PM_MODULE_WRONG_VERSION},
        {0, sizeof(PmSdlModule), PM_MODULE_WRONG_VERSION},
        {PM_SDL_MODULE_ABI_VERSION, sizeof(PmSdlModule) - sizeof(void*), PM_MODULE_BAD_ARGUMENT},
        {PM_SDL_MODULE_ABI_VERSION, sizeof(PmSdlModule) + 8, PM_MODULE_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        // Eight bytes past the table so the oversized case stays inside the buffer; the 0xa5 fill
        // makes any write visible.
        unsigned char buf[sizeof(PmSdlModule) + 8];
        std::memset(buf, 0xa5, sizeof buf);
        uint32_t theirs = 0;
        EXPECT_EQ(entry(c.version, buf, c.size, &theirs), c.status) << c.version << " " << c.size;
        // The module's version is reported even when it refuses, so a caller can say which version
        // it would have taken.
        EXPECT_EQ(theirs, PM_SDL_MODULE_ABI_VERSION);
        // Every byte is checked, including those past c.size: a refused call must write nothing at
        // all.
        for (unsigned char b : buf) ASSERT_EQ(b, 0xa5);
    }
}

TEST(SdlModule, TheLoaderSaysWhyItRefusesAModule) {
    PmSdlModule t{};
    std::string error;
    // The refusal text must name both the module's version and the one asked for, and the table
    // stays untouched (create still null).
    EXPECT_FALSE(pm::loadModuleTable(PM_SDL_MODULE_PATH, PM_SDL_MODULE_ENTRY,
                                     PM_SDL_MODULE_ABI_VERSION + 1, t, error));
    EXPECT_NE(error.find("version " + std::to_string(PM_SDL_MODULE_ABI_VERSION)), std::string::npos) << error;
    EXPECT_NE(error.find(std::to_string(PM_SDL_MODULE_ABI_VERSION + 1)), std::string::npos) << error;
    EXPECT_EQ(t.create, nullptr);

    error.clear();
    EXPECT_FALSE(pm::loadModuleTable(PM_SDL_MODULE_PATH, "telvane_no_such_entry",
                                     PM_SDL_MODULE_ABI_VERSION, t, error));
    EXPECT_NE(error.find("telvane_no_such_entry"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(pm::loadModuleTable("/nonexistent/libtelvane-sdl.so", PM_SDL_MODULE_ENTRY,
                                     PM_SDL_MODULE_ABI_VERSION, t, error));
    EXPECT_FALSE(error.empty());

    error.clear();
    // The same path and entry with the right version succeed, so each refusal above came from the
    // one argument changed.
    EXPECT_TRUE(pm::loadModuleTable(PM_SDL_MODULE_PATH, PM_SDL_MODULE_ENTRY,
                                    PM_SDL_MODULE_ABI_VERSION, t, error))
        << error;
}

TEST(SdlModule, WithoutADisplayOpenFailsWithTheModulesReason) {
    // With these unset, open has no display to reach; loading the module must still work, since
    // only open needs a display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    auto backend = pm::loadSdlModuleBackend(PM_SDL_MODULE_PATH, "", error);
    ASSERT_TRUE(backend) << error;
    int w = 0, h = 0;
    EXPECT_FALSE(backend->open(w, h, error));
    EXPECT_EQ(error, "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    // No host windows are offered after a failed open.
    EXPECT_EQ(backend->hostWindows(), nullptr);
}

// ---- the adapter over a table of the test's own -----------------------------

namespace {

// Everything the adapter passed to the table functions, read back by the tests; unterminatedError
// switches open into its failing mode.
struct Seen {
    int created = 0, destroyed = 0;
    std::string title;
    std::vector<PmSdlRect> rects;
    uint32_t firstPixel = 0;
    int width = 0, height = 0;
    std::vector<PmSdlEvent> queue;
    bool unterminatedError = false;
} g_seen;

PmSdlDesktop* fakeCreate() {
    ++g_seen.created;
    // The desktop handle is just g_seen's address; the functions below ignore it and use g_seen
    // directly.
    return reinterpret_cast<PmSdlDesktop*>(&g_seen);
}
void fakeDestroy(PmSdlDesktop*) { ++g_seen.destroyed; }
int32_t fakeOpen(PmSdlDesktop*, int32_t* w, int32_t* h, char* error, size_t size) {
    if (g_seen.unterminatedError) {
        // Fills the whole error buffer with no terminator, so the adapter must bound what it
        // copies; the last test checks the result.
        std::memset(error, 'x', size);  // a module that forgot the terminator
        return PM_MODULE_FAILED;
    }
    *w = 640;
    *h = 480;
    return PM_MODULE_OK;
}
int32_t fakeTitle(PmSdlDesktop*, const char* utf8, size_t n) {
    g_seen.title.assign(utf8, n);
    return PM_MODULE_OK;
}
int32_t fakePresent(PmSdlDesktop*, const uint32_t* px, int32_t w, int32_t h, const PmSdlRect* r,
                    size_t n) {
    // Keeps the rectangles, the first pixel and the size so the test can see what present carried
    // across.
    g_seen.rects.assign(r, r + n);
    g_seen.firstPixel = px[0];
    g_seen.width = w;
    g_seen.height = h;
    return PM_MODULE_OK;
}
// Returns 1 and pops the front event, or 0 when the queue is empty.
int32_t fakePoll(PmSdlDesktop*, PmSdlEvent* e) {
    if (g_seen.queue.empty()) return 0;
    *e = g_seen.queue.front();
    g_seen.queue.erase(g_seen.queue.begin());
    return 1;
}
// The timeout arguments are ignored, so waitEvent never blocks here and sees the same queue as
// poll.
int32_t fakeWait(PmSdlDesktop* d, int32_t, uint64_t, PmSdlEvent* e) { return fakePoll(d, e); }
uint64_t fakeNow(PmSdlDesktop*) { return 1234; }
int32_t fakeAlarm(PmSdlDesktop*, uint32_t) { return PM_MODULE_OK; }
int32_t fakeClipboard(PmSdlDesktop*, void (*take)(void*, const char*, size_t), void* context) {
    static const char kText[] = "Caf\xc3\xa9";  // UTF-8
    // The length excludes the array's terminator; the callback gets the bytes and their count, not
    // a C string.
    take(context, kText, sizeof kText - 1);
    return 1;
}

// A window whose wait cannot watch other descriptors (SDL's own, as on Wayland).
int32_t fakeWaitOrFds(PmSdlDesktop*, int32_t, uint64_t, pollfd*, size_t, PmSdlEvent*) { return PM_MODULE_FAILED; }
int32_t fakePlacement(PmSdlDesktop*, int32_t* x, int32_t* y, int32_t* scale) {
    *x = 100;
    *y = 50;
    *scale = 2;
    return 1;
}

// Positional, so the order must follow PmSdlModule's fields; fakeTitle fills both the set_title
// slot and the set_clipboard_text slot after alarm, the two sharing one signature.
PmSdlModule fakeTable() {
    return {PM_SDL_MODULE_ABI_VERSION, sizeof(PmSdlModule), fakeCreate, fakeDestroy, fakeOpen,
            fakeTitle, fakePresent, fakeWait, fakePoll, fakeNow, fakeAlarm, fakeTitle, fakeClipboard,
            fakeWaitOrFds, fakePlacement};
}

}  // namespace

TEST(SdlModuleAdapter, CarriesTextPicturesAndEventsAcross) {
    g_seen = {};
    std::string error;
    {
        // The inner block ends the backend's life before the counts at the bottom are checked.
        auto backend = pm::createSdlModuleBackend(fakeTable(), "", error);
        ASSERT_TRUE(backend) << error;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->open(w, h, error));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);

        backend->setTitle("Caf\x82 \xb3 1");  // code page 437: e acute, a box line
        EXPECT_EQ(g_seen.title, "Caf\xc3\xa9 \xe2\x94\x82 1");

        pm::gfx::Framebuffer fb(64, 32);
        fb.pixels()[0] = 0x00123456;
        // The one dirty rectangle must arrive with its corner values unchanged, as x0 2 and y1 20
        // show.
        pm::gfx::Region dirty(pm::gfx::Rect{2, 3, 10, 20});
        backend->present(fb, dirty);
        ASSERT_EQ(g_seen.rects.size(), 1u);
        EXPECT_EQ(g_seen.rects[0].x0, 2);
        EXPECT_EQ(g_seen.rects[0].y1, 20);
        EXPECT_EQ(g_seen.firstPixel, 0x00123456u);
        EXPECT_EQ(g_seen.width, 64);
        EXPECT_EQ(g_seen.height, 32);

        // An event type the adapter does not know is skipped, not misread.
        PmSdlEvent unknown{};
        unknown.type = 99;
        PmSdlEvent key{};
        key.type = PM_SDL_KEY;
        key.key_down = 1;
        key.vk = VK_F10;
        key.ch = 'r';
        key.modifiers = KC_CTRL;
        key.time_ms = 77;
        g_seen.queue = {unknown, key};
        // The unknown type 99 sits first; pollEvent passes over it and returns the key, then the
        // empty queue gives nothing.
        auto ev = backend->pollEvent();
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->type, pm::InputEvent::Type::Key);
        EXPECT_TRUE(ev->keyDown);
        EXPECT_EQ(ev->vk, VK_F10);
        EXPECT_EQ(ev->ch, 'r');
        EXPECT_EQ(ev->modifiers, KC_CTRL);
        EXPECT_EQ(ev->timeMs, 77u);
        EXPECT_FALSE(backend->pollEvent());
        g_seen.queue = {unknown};
        // With only the unknown event queued, waitEvent also yields nothing.
        EXPECT_FALSE(backend->waitEvent(5));

        // The host clipboard's UTF-8 text arrives in code page 437.
        EXPECT_EQ(backend->foreignClipboardText(), std::optional<std::string>("Caf\x82"));
        EXPECT_EQ(backend->nowMs(), 1234u);

        // Where the window's pixels are on the screen, for a screen reader;
        // a wait that cannot watch the bus starts no watching.
        EXPECT_EQ(backend->scale(), 2);
        EXPECT_EQ(backend->screenOrigin().x, 100);
        EXPECT_EQ(backend->screenOrigin().y, 50);
        // fakeWaitOrFds always fails, and that must turn off watching of other wait sources.
        EXPECT_FALSE(backend->watchesWaitSources());
    }
    EXPECT_EQ(g_seen.created, 1);
    // One create and one destroy: the adapter's destruction hands the desktop back through the
    // table.
    EXPECT_EQ(g_seen.destroyed, 1);  // given back to the module that made it
}

TEST(SdlModuleAdapter, EventTypesMapOneToOne) {
    using T = pm::InputEvent::Type;
    const std::pair<int32_t, T> table[] = {
        {PM_SDL_MOUSE_MOVE, T::MouseMove},       {PM_SDL_BUTTON_DOWN, T::ButtonDown},
        {PM_SDL_BUTTON_UP, T::ButtonUp},         {PM_SDL_KEY, T::Key},
        {PM_SDL_CLOSE_REQUEST, T::CloseRequest}, {PM_SDL_RESIZE, T::Resize},
        {PM_SDL_EXPOSE, T::Expose},              {PM_SDL_HOST_FOCUS, T::HostFocus},
        {PM_SDL_WHEEL, T::Wheel},                {PM_SDL_POINTER_AT, T::PointerAt},
    };
    for (const auto& [theirs, ours] : table) {
        PmSdlEvent e{};
        e.type = theirs;
        auto ev = pm::inputEventFrom(e);
        ASSERT_TRUE(ev) << theirs;
        EXPECT_EQ(ev->type, ours) << theirs;
    }
    // Types outside the table, zero and negative included, give no event rather than a guessed
    // one.
    for (int32_t bad : {0, -1, 11, 1000}) {
        PmSdlEvent e{};
        e.type = bad;
        EXPECT_FALSE(pm::inputEventFrom(e)) << bad;
    }
}

// A screen reader matches its keys by X keysym, keycode and modifier mask;
// the desktop window's keys are described so, from PM's view of them.
TEST(SdlModuleAdapter, KeysAreDescribedAsAScreenReaderKnowsThem) {
    // Each case feeds vk, ch, scancode and modifiers in and expects the keysym, host keycode, host
    // state mask and key text out; the modifier rows show KC_SHIFT giving state 1 and KC_CTRL |
    // KC_ALT giving 4 | 8.
    struct Case {
        uint16_t vk;
        uint8_t ch, usage;
        uint16_t modifiers;
        uint32_t keysym;
        uint16_t keycode, state;
        const char* text;
    } const cases[] = {
        {VK_F1, 0, 58, 0, 0xffbe, 67, 0, "F1"},
        {VK_INSERT, 0, 73, 0, 0xff63, 118, 0, "Insert"},
        {VK_CAPSLOCK, 0, 57, 0, 0xffe5, 66, 0, "Caps_Lock"},
        {VK_SHIFT, 0, 225, KC_SHIFT, 0xffe1, 50, 1, "Shift_L"},
        {VK_NEWLINE, '\r', 40, 0, 0xff0d, 36, 0, "Return"},
        {0, 'q', 20, KC_CTRL | KC_ALT, 'q', 24, 4 | 8, "q"},
        {0, 'H', 11, KC_SHIFT, 'H', 43, 1, "H"},
        {0, 0x82, 8, 0, 0, 0, 0, ""},   // a character beyond ASCII: no symbol told
        {VK_F2, 0, 250, 0, 0xffbf, 0, 0, "F2"},  // a usage past the table: no keycode
    };
    for (const Case& c : cases) {
        PmSdlEvent e{};
        e.type = PM_SDL_KEY;
        e.key_down = 1;
        e.vk = c.vk;
        e.ch = c.ch;
        e.scancode = c.usage;
        e.modifiers = c.modifiers;
        const auto ev = pm::inputEventFrom(e);
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->keysym, c.keysym) << c.text;
        EXPECT_EQ(ev->hostKeycode, c.keycode) << c.text;
        EXPECT_EQ(ev->hostState, c.state) << c.text;
        EXPECT_STREQ(ev->keyText, c.text);
    }
}

TEST(SdlModuleAdapter, RefusesAnIncompleteTableAndAnUnterminatedError) {
    std::string error;
    PmSdlModule t = fakeTable();
    // A table with one null function is refused when the backend is built, with a reason given.
    t.present = nullptr;
    EXPECT_FALSE(pm::createSdlModuleBackend(t, "", error));
    EXPECT_FALSE(error.empty());

    t = fakeTable();
    // A table that claims another version is refused too, even with every function present.
    t.abi_version = PM_SDL_MODULE_ABI_VERSION + 1;
    EXPECT_FALSE(pm::createSdlModuleBackend(t, "", error));

    // Reset first because g_seen still holds the earlier test's calls; then open takes its
    // unterminated-error path.
    g_seen = {};
    g_seen.unterminatedError = true;
    auto backend = pm::createSdlModuleBackend(fakeTable(), "", error);
    ASSERT_TRUE(backend);
    int w = 0, h = 0;
    error.clear();
    EXPECT_FALSE(backend->open(w, h, error));
    // The adapter stops at its buffer's bound and keeps only the 'x' bytes, so the message is
    // bounded and holds nothing beyond them.
    EXPECT_LT(error.size(), 512u);
    EXPECT_EQ(error.find_first_not_of('x'), std::string::npos);
}
