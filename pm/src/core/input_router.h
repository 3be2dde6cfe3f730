// Routing of raw input to windows: the pointer, mouse capture, the keyboard
// grab of a menu in menu mode, double clicks, accelerators and the events of
// the host window.  Raw events wait here and are turned into messages one at
// a time, each with the state the previous one left behind.
#pragma once

#include <cstdint>
#include <deque>

#include "core/backend.h"
#include "pm/pm.h"

namespace pm {

class Desktop;
struct Window;

class InputRouter {
public:
    explicit InputRouter(Desktop& desktop) : d_(desktop) {}

    void queue(const InputEvent& ev) { raw_.push_back(ev); }
    // Routes the oldest waiting event; false when none waits.
    bool routeNext();

    POINTL pointer() const { return pointer_; }
    void setPointer(POINTL p) { pointer_ = p; }
    HWND capture() const { return capture_; }
    void setCapture(HWND hwnd) { capture_ = hwnd; }
    HWND keyboardGrab() const { return keyboardGrab_; }
    void setKeyboardGrab(HWND hwnd) { keyboardGrab_ = hwnd; }

    // Forgets a window (and its descendants) that is being destroyed.
    void windowGone(const Window* w);

private:
    void route(const InputEvent& ev);
    void mouseMove(const InputEvent& ev);
    void buttonDown(const InputEvent& ev);
    void buttonUp(const InputEvent& ev);
    void wheel(const InputEvent& ev);
    void key(const InputEvent& ev);
    bool accelerator(Window* target, MPARAM mp1, MPARAM mp2);
    bool helpKey(const InputEvent& ev, USHORT fs);
    bool contextMenuKey(Window* target, const InputEvent& ev, USHORT fs);
    void closeRequest(const InputEvent& ev);
    void resize(const InputEvent& ev);
    void hostFocus(const InputEvent& ev);
    void workAreasChanged();
    void hostMove(const InputEvent& ev);     // the host moved or sized a top-level window
    void hostRestore(const InputEvent& ev);
    Window* mouseTarget() const;  // the window that gets pointer input now

    Desktop& d_;
    std::deque<InputEvent> raw_;
    POINTL pointer_{0, 0};
    HWND capture_ = 0;
    HWND keyboardGrab_ = 0;          // a menu in menu mode takes every key
    HWND activeBeforeHostLeft_ = 0;  // reactivated when the host window gets the focus back
    HWND lastButtonWindow_ = 0;
    int lastButton_ = 0;
    uint64_t lastButtonTime_ = 0;
    POINTL lastButtonPos_{0, 0};
    HWND button2DownWindow_ = 0;
};

}  // namespace pm
