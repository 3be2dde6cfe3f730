// The screen backend: the only interface between the window system and the
// host.  A backend presents pixels, delivers input and keeps time.  One that
// shows each top-level window as a window of the host also implements
// HostWindows (core/host_windows.h); the others know nothing about windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/framebuffer.h"
#include "gfx/region.h"

namespace pm {

struct InputEvent {
    enum class Type {
        MouseMove, ButtonDown, ButtonUp, Key, CloseRequest, Resize, Expose, HostFocus,
        HostMove,     // the host moved or sized window's top-level: x, y, width, height
        HostRestore,  // the host brought window's minimised top-level back
        Wheel,        // the mouse wheel turned at x, y by wheelX, wheelY steps
        WorkAreas,    // monitors or panels changed: Backend::workAreas() has the new ones
        PointerAt,    // the pointer crossed into or out of a host window, now at x, y: no window hears of it
        GrabLost,     // the host took the pointer or the keyboard from an open menu, which closes
    };
    Type type = Type::MouseMove;
    int x = 0, y = 0;          // device coordinates (origin top-left) for mouse events
    int button = 0;            // 1..3
    bool keyDown = true;       // Key: press or release
    uint16_t vk = 0;           // VK_ code, 0 for pure character keys
    uint8_t ch = 0;            // code page 437 character, 0 if none
    uint8_t scancode = 0;
    uint16_t modifiers = 0;    // KC_SHIFT | KC_CTRL | KC_ALT
    bool repeat = false;
    // Key: what the host said of it, for an assistive technology's snooping
    // (core/key_snoop.h): its symbol and hardware code, the host's modifier
    // mask, and the character it types (UTF-8) or else the symbol's name.
    uint32_t keysym = 0;
    uint16_t hostKeycode = 0;
    uint16_t hostState = 0;
    char keyText[24] = {};
    int width = 0, height = 0; // Resize: new desktop size in pixels; Expose: the area (x, y, width,
                               // height in device pixels), none for all of it
    int wheelX = 0, wheelY = 0;  // Wheel: steps right / down (negative: left / up)
    bool focused = false;      // HostFocus: the host window gained (true) or lost the focus
    unsigned long window = 0;  // host-window events: the top-level PM window concerned, 0 for all
    uint64_t timeMs = 0;
};

class HostWindows;

class Backend {
public:
    virtual ~Backend() = default;
    // Opens the display; fills the desktop size.  False with a reason on failure.
    virtual bool open(int& width, int& height, std::string& error) = 0;
    virtual void setTitle(const std::string& cp437Title) = 0;
    virtual void present(const gfx::Framebuffer& fb, const gfx::Region& dirty) = 0;
    // Blocks until an event arrives or the deadline (on this backend's clock)
    // passes; nullopt on timeout.  No deadline: wait for input indefinitely.
    virtual std::optional<InputEvent> waitEvent(std::optional<uint64_t> deadlineMs) = 0;
    virtual std::optional<InputEvent> pollEvent() = 0;
    virtual uint64_t nowMs() = 0;
    virtual void alarm(unsigned long type) = 0;
    // Text copied to the clipboard (code page 437), for a host that has one.
    virtual void setClipboardText(const std::string&) {}
    // The host clipboard's text (code page 437) when another program put it
    // there since our last copy; nullopt when there is none, it is our own,
    // or the owner does not answer in time.  Waits a bounded while at most.
    virtual std::optional<std::string> foreignClipboardText() { return std::nullopt; }
    // The parts of the desktop a window may use, one for each monitor, less
    // the panels on it (device pixels); the first is the one new windows go
    // on (where the pointer was, else the primary monitor).  Empty: the whole
    // desktop is one.
    virtual std::vector<gfx::Rect> workAreas() { return {}; }
    // Non-null when each top-level window is a window of the host.
    virtual HostWindows* hostWindows() { return nullptr; }
    // Screen pixels to a device pixel, in each direction (a whole-number
    // scale of the host), and where device pixel 0,0 lies on the screen:
    // where on the screen a window shows.
    virtual int scale() const { return 1; }
    virtual gfx::Point screenOrigin() const { return {0, 0}; }
    // Whether waitEvent() also watches the descriptors of core/wait_sources.h.
    virtual bool watchesWaitSources() const { return false; }
    // Lets the backend supply the desktop's pixel memory (e.g. shared with
    // the display server); false leaves it to the framebuffer.
    virtual bool provideFramebuffer(gfx::Framebuffer&, int /*width*/, int /*height*/) { return false; }
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

// The factory WinInitialize uses instead of the screen the session chooses
// (backends/backend_choice.h); a test driver installs the headless one and
// takes it away again.
void setBackendFactory(BackendFactory factory);
const BackendFactory& backendFactory();

}  // namespace pm
