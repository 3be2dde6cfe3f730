// What a backend that shows every top-level PM window as a window of the host
// learns about them.  After each round of painting the core hands it the
// whole list, bottom first; the backend creates, shows, hides, moves, sizes,
// restacks and destroys its own windows to match.  What the host does to
// them (moves, sizes, focus, close requests) comes back as InputEvents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/draw_log.h"
#include "gfx/framebuffer.h"
#include "gfx/geometry.h"
#include "gfx/region.h"

namespace pm {

class Desktop;

struct TopLevel {
    enum class Kind {
        Frame,   // managed, decorated by PM itself
        Dialog,  // managed, transient for its owner
        Menu,    // never managed or focused; holds the pointer while open
        Popup,   // never managed or focused (tooltips)
    };
    unsigned long hwnd = 0;
    unsigned long owner = 0;  // top-level of the owner, 0 for none
    Kind kind = Kind::Frame;
    gfx::Rect rect;           // device coordinates
    bool showing = false;
    bool minimized = false;
    bool maximized = false;   // fills its monitor's work area
    bool taskWindow = false;  // the program's entry in the task list
    bool modal = false;       // a dialog in its modal loop: its owner is disabled until it ends
    unsigned short id = 0;    // window id, also the id of a frame's icon
    std::string title;        // code page 437
};

struct TopLevelState {
    std::vector<TopLevel> windows;  // bottom first
    unsigned long active = 0;
    bool pointerGrab = false;       // a menu holds the pointer
};

class HostWindows {
public:
    virtual ~HostWindows() = default;
    virtual void sync(const TopLevelState& state) = 0;
    // Shows the part `dirty` of a top-level window's surface (its own
    // pixels, origin at its top-left corner).  `drawn`, when the host
    // replaysDrawing(), is what was painted into it since it was last shown:
    // where those operations alone decide the pixels, the host may draw
    // them itself instead of taking the pixels.  False when the host shows
    // nothing of the window yet (not mapped): it asks for all of it once it
    // does, and what was painted is then still of use.
    virtual bool present(unsigned long hwnd, const gfx::Framebuffer& surface, const gfx::Region& dirty,
                         const gfx::DrawLog* drawn) = 0;
    // Whether the host wants painting written down for present().
    virtual bool replaysDrawing() const { return false; }
    // Whether the host can move pixels within a window itself (copy());
    // when not, moved pixels are presented as painted.
    virtual bool canCopy() const { return false; }
    // Moves the pixels of `source` (the window's own coordinates) by dx, dy
    // in what the host shows, as they were moved in the surface.  Comes
    // before the present of the same round.
    virtual void copy(unsigned long /*hwnd*/, const gfx::Rect& /*source*/, int /*dx*/, int /*dy*/) {}
    // Hands a pointer drag of a top-level window to the host's window
    // manager: edges are TF_* flags (TF_MOVE for a move).  False when the
    // host cannot do it; the caller then tracks the drag itself.
    virtual bool beginMoveResize(unsigned long hwnd, unsigned edges) = 0;
};

TopLevelState collectTopLevels(Desktop& d);

}  // namespace pm
