// Starting and ending the window system: a desktop on the screen the session
// calls for, or on the screen a test driver installed, with the controls'
// classes and hooks.
#include "backends/a11y/a11y_bridge.h"
#include "backends/backend_choice.h"
#include "controls/hooks.h"
#include "core/anchor_block.h"
#include "core/desktop.h"
#include "core/trace.h"

using namespace pm;

extern "C" {

HAB APIENTRY WinInitialize(ULONG flOptions) {
    traceCall("WinInitialize", 0, flOptions);
    if (!Desktop::current()) {
        const BackendFactory& factory = backendFactory();
        if (!Desktop::start(factory ? factory() : createHostBackend(), controlHooks())) return 0;
        // Screen readers: on a screen whose wait watches the bus too (X11,
        // and the desktop window on X11); nothing is loaded until one asks.
        if (!factory && Desktop::current()->backend().watchesWaitSources()) a11y::startWatching();
    }
    return kAnchorBlock;
}

// Not traced, as WinIsWindow: it only asks.
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd) { return WinIsWindow(kAnchorBlock, hwnd) ? kAnchorBlock : 0; }

BOOL APIENTRY WinTerminate(HAB hab) {
    traceCall("WinTerminate", 0, hab);
    a11y::stopWatching();
    Desktop::stop();
    return TRUE;
}

}  // extern "C"
