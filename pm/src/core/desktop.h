// The state of the one PM thread: window tree, message queue, timers, hooks,
// activation and focus, the framebuffer and the backend that shows it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accel.h"
#include "core/backend.h"
#include "core/control_hooks.h"
#include "core/run_state.h"
#include "core/window.h"
#include "gfx/framebuffer.h"
#include "gfx/geometry.h"
#include "gfx/painter.h"
#include "gfx/region.h"
#include "pm/pm.h"

namespace pm {

struct WindowClass {
    std::string name;     // empty for predefined classes
    uintptr_t code = 0;   // 0xffff000N for predefined classes
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
};

struct Timer {
    HWND hwnd = 0;
    ULONG id = 0;
    ULONG interval = 0;
    uint64_t due = 0;
};

struct Hook {
    HMQ hmq = 0;
    LONG type = 0;
    PFN proc = nullptr;
    HMODULE hmod = 0;
};

struct PresentationSpace {
    HWND hwnd = 0;
    bool fromBeginPaint = false;
    LONG height = 0;  // window height, to flip PM rectangles
    std::unique_ptr<gfx::Painter> painter;
};

class Desktop {
public:
    // The one desktop of the process; null outside WinInitialize..WinTerminate.
    static Desktop* current();
    // False when the backend cannot open; startError() then says why.
    static bool start(std::unique_ptr<Backend> backend, const ControlHooks& hooks);
    static const std::string& startError();
    static void stop();

    virtual ~Desktop();

    // ---- window tree
    Window* window(HWND hwnd) const;     // HWND_DESKTOP gives the root
    Window& root() { return *root_; }
    Window* adopt(std::unique_ptr<Window> w, Window* parent, HWND insertBehind);
    void restack(Window* w, HWND insertBehind);
    void unlink(Window* w);  // removes from the tree; freed once no procedure runs
    void freeGraveyard();
    static HWND newHandle();
    Window* topLevelOf(Window* w) const;  // ancestor whose parent is the root
    bool isAncestor(const Window* ancestor, const Window* w) const;
    bool isShowing(const Window* w) const;  // visible with all ancestors

    // ---- classes
    const WindowClass* findClass(PCSZ name) const;
    bool registerClass(WindowClass cls);

    // ---- geometry (PM desktop coordinates unless named device)
    POINTL screenOrigin(const Window& w) const;
    gfx::Rect deviceRect(const Window& w) const;
    gfx::Region visibleRegion(const Window& w) const;
    gfx::Point toDevice(POINTL screen) const;
    POINTL fromDevice(gfx::Point device) const;
    int height() const { return framebuffer_.height(); }
    int width() const { return framebuffer_.width(); }
    Window* windowAt(POINTL screen) const;  // deepest showing window under the point

    // ---- painting
    void invalidate(Window& w, const gfx::Region& deviceArea, bool includeChildren);
    void expose(const gfx::Region& deviceArea);  // every window gets what it shows of the area
    Window* nextToPaint(HWND filter = 0);  // with a filter: that window only
    void eraseClientBackground(Window& w);
    void presentNow();
    HPS createPS(Window& w, const gfx::Region& deviceClip, bool fromBeginPaint);
    PresentationSpace* ps(HPS hps);
    void destroyPS(HPS hps);
    gfx::Framebuffer& framebuffer() { return framebuffer_; }
    void markPresented(const gfx::Region& r) { presentDirty_.add(r); }

    // ---- messages
    std::deque<QMSG> posted;
    MRESULT send(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2);
    int sendDepth = 0;
    void post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    bool getMessage(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove, bool wait);
    int dispatchDepth = 0;
    bool quitPosted = false;

    // ---- timers and hooks
    std::vector<Timer> timers;
    std::vector<Hook> hooks;  // newest first
    uint64_t now();

    // ---- activation, focus, capture, pointer
    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    HWND keyboardGrab = 0;  // a menu in menu mode takes every key
    HWND activeBeforeHostLeft = 0;  // reactivated when the host window gets the focus back
    POINTL pointer{0, 0};
    void setActive(Window* w);
    void setFocus(Window* w);
    // After the active window went away: its owner's frame, else the topmost usable frame.
    void activateSuccessor(HWND ownerHint);
    void windowGone(Window* w);  // clears references to a window being destroyed

    // ---- input
    void handleInput(const InputEvent& ev);
    Window* mouseTarget() const;  // the window that gets pointer input now
    HWND lastButtonWindow = 0;
    int lastButton = 0;
    uint64_t lastButtonTime = 0;
    POINTL lastButtonPos{0, 0};
    HWND button2DownWindow = 0;

    // ---- keyboard accelerators per frame
    std::map<HWND, HACCEL> frameAccels;
    HACCEL queueAccel = 0;
    AccelTables& accelTables() { return accelTables_; }

    // ---- what the layers above keep for this run
    RunStates& runStates() { return runStates_; }

    const ControlHooks& controls() const { return controls_; }

    // ---- backend and errors
    Backend& backend() { return *backend_; }
    ULONG lastError = 0;
    std::string lastErrorText;
    void setError(ULONG code, std::string text = {});

    // Test seam: the next this-many window creations fail, as when memory runs out.
    int failCreations = 0;

    // The window of the task-list entry (host window title and close button).
    HWND taskWindow = 0;

protected:
    Desktop() = default;

private:
    bool init(std::string& error);
    bool fetchTimer(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove);

    ControlHooks controls_;
    RunStates runStates_;  // before the windows: destroyed after them
    AccelTables accelTables_;
    std::unique_ptr<Backend> backend_;
    gfx::Framebuffer framebuffer_{1, 1};
    gfx::Region presentDirty_;
    std::unique_ptr<Window> root_;
    std::map<HWND, std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<Window>> graveyard_;  // destroyed, freed when no procedure runs
    std::vector<WindowClass> classes_;
    std::map<HPS, PresentationSpace> spaces_;
    HPS nextPS_ = 0x1;
    std::deque<InputEvent> rawInput_;

    friend class DesktopAccess;
};

// True when the window is of the predefined class `code` (WC_FRAME ...).
bool isOfClass(const Window* w, PCSZ code);

// Converts a PM colour (SYSCLR_*, or 0x00RRGGBB) to a framebuffer colour.
gfx::Color sysColor(LONG clr);

// Looks up the window for an API call; sets PMERR_INVALID_HWND if there is none.
Window* lookup(HWND hwnd);

}  // namespace pm
