// What the core needs from the controls above it, without knowing them: the
// controls fill this in when WinInitialize starts a desktop.
#pragma once

#include "pm/pm.h"

namespace pm {

class Desktop;

struct ControlHooks {
    // Registers the predefined window classes on a new desktop.
    void (*registerClasses)(Desktop&) = nullptr;
    // Ends menu mode (activation moves elsewhere).
    void (*cancelMenuMode)() = nullptr;
    // True when `menu` is an open menu of the tree whose root is `root`, which
    // then gets the pointer over itself although `root` holds the capture.
    bool (*inOpenMenuTree)(HWND root, HWND menu) = nullptr;
    // True while `dlg` runs in a modal loop (WinProcessDlg).
    bool (*runsModally)(HWND dlg) = nullptr;
};

}  // namespace pm
