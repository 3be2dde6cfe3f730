// One window of the tree.  Positions are PM coordinates relative to the
// parent: origin lower left, y grows upwards.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/region.h"
#include "pm/pm.h"

namespace pm {

struct WindowClass;

// Per-window state a control keeps for itself (menu items, dialog data ...).
struct ControlData {
    virtual ~ControlData() = default;
};

struct Window {
    HWND hwnd = 0;
    Window* parent = nullptr;
    HWND owner = 0;
    std::vector<Window*> children;  // z-order, bottom first
    const WindowClass* cls = nullptr;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT id = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    std::string text;
    ULONG userWord = 0;
    std::vector<unsigned char> data;  // class window data bytes
    std::map<ULONG, std::vector<unsigned char>> presParams;
    gfx::Region update;  // device coordinates
    bool eraseOnPaint = false;
    bool destroying = false;
    HWND focusSave = 0;  // frames: the focus to restore on activation
    // Draws only lines over what lies under it (group boxes, frame
    // rectangles): it clips neither its parent nor the siblings below it,
    // and the pointer passes through it.
    bool seeThrough = false;
    std::unique_ptr<ControlData> control;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
};

}  // namespace pm
