// The desktop: the state of the one PM thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/accel.h"
#include "core/backend.h"
#include "core/control_hooks.h"
#include "core/input_router.h"
#include "core/message_queue.h"
#include "core/paint_checks.h"
#include "core/run_state.h"
#include "core/screen.h"
#include "core/work_areas.h"
#include "core/window.h"
#include "core/window_tree.h"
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

// The state of the one PM thread, from WinInitialize to WinTerminate: the
// window tree with its geometry and painting, activation and focus, and the
// parts it owns (message queue, input routing, accelerators, the state of
// the layers above).
class Desktop {
public:
    // The one desktop of the process; null outside WinInitialize..WinTerminate.
    static Desktop* current();
    // False when the backend cannot open; startError() then says why.
    static bool start(std::unique_ptr<Backend> backend, const ControlHooks& hooks);
    static const std::string& startError();
    static void stop();

    virtual ~Desktop();

    // ---- window tree and geometry (see WindowTree)
    WindowTree& tree() { return *tree_; }
    Window* window(HWND hwnd) const { return tree_->window(hwnd); }
    Window& root() { return tree_->root(); }
    Window* adopt(std::unique_ptr<Window> w, Window* parent, HWND insertBehind) {
        return tree_->adopt(std::move(w), parent, insertBehind);
    }
    void restack(Window* w, HWND insertBehind) { tree_->restack(w, insertBehind); }
    void unlink(Window* w) { tree_->unlink(w); }
    void freeGraveyard();  // frees unlinked windows once no procedure runs
    static HWND newHandle() { return WindowTree::newHandle(); }
    Window* topLevelOf(Window* w) const { return tree_->topLevelOf(w); }
    bool isAncestor(const Window* ancestor, const Window* w) const { return tree_->isAncestor(ancestor, w); }
    bool isShowing(const Window* w) const { return tree_->isShowing(w); }
    POINTL screenOrigin(const Window& w) const { return tree_->screenOrigin(w); }
    gfx::Rect deviceRect(const Window& w) const { return tree_->deviceRect(w); }
    gfx::Region visibleRegion(const Window& w) const { return tree_->visibleRegion(w); }
    gfx::Point toDevice(POINTL screen) const { return tree_->toDevice(screen); }
    POINTL fromDevice(gfx::Point device) const { return tree_->fromDevice(device); }
    Window* windowAt(POINTL screen) const { return tree_->windowAt(screen); }

    // ---- classes
    const WindowClass* findClass(PCSZ name) const;
    bool registerClass(WindowClass cls);

    // ---- the screen
    int height() const { return tree_ ? static_cast<int>(tree_->root().cy) : 0; }
    int width() const { return tree_ ? static_cast<int>(tree_->root().cx) : 0; }
    void resizeScreen(int width, int height);
    // The monitors' work areas, as the backend last reported them.
    const WorkAreas& workAreas() const { return workAreas_; }
    void refreshWorkAreas();

    // ---- painting
    void invalidate(Window& w, const gfx::Region& deviceArea, bool includeChildren);
    void expose(const gfx::Region& deviceArea);  // every window gets what it shows of the area
    // What a change inside the top-level window `top` uncovered or covers.
    // With host windows the other top-level windows keep their own pixels
    // (the host asks for what it needs back), so only `top` repaints, and
    // nothing when it is null; on one framebuffer, as expose().
    void exposeWithin(Window* top, const gfx::Region& deviceArea);
    // A top-level window changed size, visibility or place: with host
    // windows it repaints only what it has no pixels for yet.
    void topLevelChanged(Window& top, const gfx::Rect& before, bool wasShowing, bool newPixels);
    // `targetArea` (in the coordinates of what hwnd's presentation space
    // draws into) was painted and goes out with the next present.
    void markPainted(HWND hwnd, const gfx::Region& targetArea);
    // A WM_PAINT of `w` over `deviceClip` begins (the first call counts) and
    // ends: of what it painted, only what differs from before goes out.
    void beginPaintCheck(Window& w, const gfx::Region& deviceClip);
    void endPaintCheck(HWND hwnd);
    // Moves the pixels `w` shows within `deviceArea` by dx, dy (device
    // pixels, y down), its pending update along; the host moves its copy
    // too where it can.  Answers the part that no pixels moved into.
    gfx::Region scroll(Window& w, const gfx::Rect& deviceArea, int dx, int dy);
    Window* nextToPaint(HWND filter = 0);  // with a filter: that window only
    void eraseClientBackground(Window& w);
    HPS createPS(Window& w, const gfx::Region& deviceClip, bool fromBeginPaint);
    // Shows what was painted since the last call.
    void present();
    // What the screen shows at a device point as far as PM draws it: with
    // host windows the top-most showing top-level window's surface there,
    // 0 where none is.
    gfx::Color shownPixel(gfx::Point device);
    // Hands the host windows the current list of top-level windows.
    void syncHostWindows();
    Screen& screen() { return screen_; }

    // ---- messages
    MRESULT send(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT dispatch(const QMSG& q);
    void post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    bool getMessage(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove, bool wait);
    MessageQueue& queue() { return queue_; }
    uint64_t now();

    // ---- activation and focus
    HWND active() const { return active_; }
    HWND focus() const { return focus_; }
    void setActive(Window* w);
    void setFocus(Window* w);
    // After the active window went away: its owner's frame, else the topmost usable frame.
    void activateSuccessor(HWND ownerHint);
    void windowGone(Window* w);  // clears references to a window being destroyed

    // ---- the parts
    InputRouter& input() { return input_; }
    Accelerators& accelerators() { return accelerators_; }
    RunStates& runStates() { return runStates_; }
    const ControlHooks& controls() const { return controls_; }
    Backend& backend() { return *backend_; }
    HostWindows* hostWindows() const { return hostWindows_; }  // null: one host window for all

    // ---- errors
    void setError(ULONG code, std::string text = {});
    ULONG takeLastError();
    const std::string& lastErrorText() const { return lastErrorText_; }

    // Test seam: the next this-many window creations fail, as when memory runs out.
    void failNextCreations(int count) { failCreations_ = count; }
    bool creationFails();

    // The window of the task-list entry (host window title and close button).
    HWND taskWindow() const { return taskWindow_; }
    void setTaskWindow(HWND hwnd) { taskWindow_ = hwnd; }

protected:
    Desktop() = default;

private:
    bool init(std::string& error);
    bool fetchTimer(QMSG& out, HWND filter, ULONG first, ULONG last, bool remove);

    ControlHooks controls_;
    RunStates runStates_;  // before the windows: destroyed after them
    Accelerators accelerators_;
    MessageQueue queue_;
    InputRouter input_{*this};
    std::unique_ptr<Backend> backend_;
    HostWindows* hostWindows_ = nullptr;
    bool hostWindowsSynced_ = false;  // since the last wait for input
    Screen screen_;
    PaintChecks paintChecks_;
    WorkAreas workAreas_;
    std::unique_ptr<WindowTree> tree_;
    std::vector<WindowClass> classes_;
    int sendDepth_ = 0;
    HWND active_ = 0;
    HWND focus_ = 0;
    HWND taskWindow_ = 0;
    ULONG lastError_ = 0;
    std::string lastErrorText_;
    int failCreations_ = 0;
};

// True when the window is of the predefined class `code` (WC_FRAME ...).
bool isOfClass(const Window* w, PCSZ code);

// Converts a PM colour (SYSCLR_*, or 0x00RRGGBB) to a framebuffer colour.
gfx::Color sysColor(LONG clr);

// Looks up the window for an API call; sets PMERR_INVALID_HWND if there is none.
Window* lookup(HWND hwnd);

}  // namespace pm
