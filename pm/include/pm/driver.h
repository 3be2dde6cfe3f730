// Drives a PM program on the headless desktop for end-to-end tests: starts
// its main routine on a PM thread of its own, injects keyboard and mouse
// input, runs until the program is idle, and looks at the result.
//
// Coordinates are PM desktop coordinates (origin lower left, y up).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pm/driver_types.h"
#include "pm/pm.h"

namespace pm {
struct HeadlessChannel;
struct InputEvent;
class Trace;
}  // namespace pm

namespace pm::testing {

using MainRoutine = std::function<int(int, char**)>;

class Driver {
public:
    explicit Driver(int width = 1024, int height = 768);
    ~Driver();  // ends a program that is still running
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Simulates a host without a display: WinInitialize's backend fails to open.
    void failDisplay();
    // WinCreateHelpInstance returns no instance while this driver lives.
    void failHelpInstances();
    // Before start: every top-level window becomes a window of the host, as
    // on X11, and the desktop itself is never painted.  drawsFillsAndText:
    // the host draws those itself from what was painted where it can, as
    // for an X server on another machine.
    void hostWindows(bool drawsFillsAndText = false);

    void start(MainRoutine mainRoutine, std::vector<std::string> args = {});
    // Blocks until the PM thread waits for input with nothing else to do, or the program ended.
    void waitIdle() const;
    // Moves the virtual clock on, delivering every timer tick on the way.
    void advance(uint64_t ms);
    uint64_t clock() const;

    bool finished() const;
    int join();  // waits for the main routine to return; its result
    int exitCode() const { return exitCode_; }

    // ---- input (each call waits until the program is idle again)
    void key(USHORT vk, USHORT modifiers = 0);            // virtual key press and release
    void keyDown(USHORT vk, USHORT modifiers = 0);
    void keyUp(USHORT vk, USHORT modifiers = 0);
    void chr(char c, USHORT modifiers = 0);               // character key press and release
    void mouseMove(LONG x, LONG y);
    void buttonDown(LONG x, LONG y, int button = 1);
    void buttonUp(LONG x, LONG y, int button = 1);
    void click(LONG x, LONG y, int button = 1);
    void doubleClick(LONG x, LONG y, int button = 1);
    void wheel(LONG x, LONG y, int down, int right = 0); // wheel steps with the pointer at (x, y)
    void closeRequest();                                  // the host window's close button
    void resizeDesktop(int width, int height);            // the host window was resized
    void hostFocus(bool focused);                         // the host window gained or lost the focus
    // The monitors' work areas (PM desktop coordinates), the first the one
    // new windows go on; before start or, later, as when a panel or a
    // monitor comes or goes.  None: the whole desktop.
    void workAreas(const std::vector<RECTL>& areas);
    // ---- host windows (after hostWindows())
    struct HostWindow {
        HWND hwnd;
        HWND owner;           // top-level owner, 0 for none
        enum Kind { Frame, Dialog, Menu, Popup } kind;
        RECTL rect;           // PM desktop coordinates
        bool showing;
        bool minimized;
        bool modal;           // runs modally for its owner
        std::string title;
    };
    std::vector<HostWindow> hostWindowList() const;      // as the backend last saw them, bottom first
    bool hostPointerGrab() const;                         // an open menu holds the pointer
    // Drags the window manager was asked to carry out: (window, TF_* edges).
    std::vector<std::pair<HWND, unsigned>> hostMoveResizes() const;
    void hostMove(HWND topLevel, const RECTL& rect);      // the window manager moved or sized it
    void hostActivate(HWND topLevel);                     // the window manager gave it the focus
    void hostClose(HWND topLevel);                        // its close button on the host
    void hostRestore(HWND topLevel);                      // brought back from the task bar
    // The host lost part of a window's picture and asks for it again
    // (window coordinates, origin lower left).
    void hostExpose(HWND topLevel, const RECTL& rect);
    // What was presented to the host windows since the last call, in the
    // coordinates of each window (origin lower left); the record starts anew.
    struct Presented {
        HWND hwnd;
        RECTL rect;
        bool drawn;  // the host drew it from the fills and text painted there, not from pixels
    };
    std::vector<Presented> takePresented();
    void hostPointerAt(LONG x, LONG y);                   // the pointer crossed out of (or into) the host windows
    void hostGrabLost();                                  // the host took the pointer or keyboard from a menu

    // ---- inspection (runs on the PM thread while it is idle)
    void run(const std::function<void()>& f) const;
    HWND findWindow(const std::string& title) const;      // showing top-level window by text
    HWND child(HWND parent, ULONG id) const;
    std::string text(HWND hwnd) const;
    RECTL screenRect(HWND hwnd) const;                    // PM desktop coordinates
    bool showing(HWND hwnd) const;
    HWND activeWindow() const;
    HWND focusWindow() const;
    uint32_t pixel(LONG x, LONG y) const;                 // 0x00RRGGBB
    std::vector<uint32_t> pixels(const RECTL& r) const;   // top row first, left to right
    // With host windows: the size of a top-level window's own surface
    // ({0, 0} when it has none) and its pixel at (x, y) in window coordinates.
    std::pair<int, int> surfaceSize(HWND topLevel) const;
    uint32_t surfacePixel(HWND topLevel, LONG x, LONG y) const;
    std::vector<uint32_t> surfacePixels(HWND topLevel) const;  // top row first
    // What the host shows of a top-level window: the pixels presented to it,
    // moved by the copies asked for (top row first; empty before any present).
    std::vector<uint32_t> hostPixels(HWND topLevel) const;
    bool snapshot(const std::string& pngPath) const;
    size_t windowCount() const;                           // every live window
    std::vector<HWND> topLevelWindows() const;            // showing, bottom first

    // Makes the next `count` window creations fail.
    void failWindowCreations(int count);
    // Timers running now (window, id).
    std::vector<std::pair<HWND, ULONG>> timers() const;

    // ---- recording (kept until the driver goes, across the runs it starts)
    void traceOn(bool on = true);
    std::vector<TraceEntry> trace() const;
    std::vector<std::string> calls() const;               // names of the recorded PM calls
    void clearTrace();
    std::vector<unsigned long> alarms() const;
    std::string hostTitle() const;

private:
    void inject(const pm::InputEvent& e);
    std::shared_ptr<HeadlessChannel> ch_;
    std::unique_ptr<Trace> trace_;
    std::thread thread_;
    int exitCode_ = -1;
    bool started_ = false;
    bool failHelpInstances_ = false;
    uint64_t inputTime_ = 10000;
    std::vector<std::string> args_;
};

// ---- the dialog manager and text layout, as tests of controls see them

// A dialog template built in memory, as a resource script describes one.
struct DialogItem {
    PCSZ cls = nullptr;     // WC_*, or null for a class by name
    std::string className;
    ULONG style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units, origin lower left
    USHORT id = 0;
    std::string text;
    ULONG frameFlags = 0;   // the dialog frame's FCF_ flags
    std::vector<DialogItem> children;
};

// Creates the dialog as WinLoadDlg does from a resource; runs on the PM thread.
HWND loadDialog(HWND parent, HWND owner, PFNWP proc, const DialogItem& tpl, PVOID createParams);

// The dialog template `id` of the program's own resources, if it has one.
std::optional<DialogItem> programDialog(ULONG id);

LONG dialogUnitsToPixelsX(LONG du);
LONG dialogUnitsToPixelsY(LONG du);

// Lines of `text` broken for `width` pixels in the system font, as static
// texts and message boxes break them.
std::vector<std::string> wrapSystemText(const std::string& text, int width);
int systemTextWidth(const std::string& text);
int titleTextWidth(const std::string& text);

}  // namespace pm::testing
