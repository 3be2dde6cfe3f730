// Runs the real program on the headless desktop and gives tests its main
// windows and a record of the commands that reach the client window.
#pragma once

#include <vector>

#include "app/globals.h"
#include "app/telvane.h"
#include "pm/driver.h"

namespace e2e {

// WM_COMMAND identifiers seen by the client window, in order.
std::vector<USHORT>& commandsSeen();

class Program {
public:
    Program() { driver.start(TelvaneMain); }
    // On a desktop of the given size.
    Program(int width, int height) : driver(width, height) { driver.start(TelvaneMain); }
    // On a desktop with these monitors' work areas (the first where it starts).
    Program(int width, int height, const std::vector<RECTL>& workAreas) : driver(width, height) {
        driver.workAreas(workAreas);
        driver.start(TelvaneMain);
    }

    pm::testing::Driver driver;

    HWND frame() const { return driver.findWindow(FRAME_TITLE); }
    HWND client() const { return driver.child(frame(), FID_CLIENT); }
    HWND menu() const { return driver.child(frame(), FID_MENU); }

    // Records the commands that reach ClientWndProc.  With passOn false the
    // commands stop at the recorder, so that a test of where commands come
    // from does not open the notices and dialogs they lead to.
    void recordCommands(bool passOn = false);

    // Centre of a top-level item of the action bar, in desktop coordinates.
    POINTL barItemCentre(USHORT id) const;
    // Centre of an item of a shown menu window, in desktop coordinates.
    POINTL itemCentre(HWND menu, USHORT id) const;
    // The showing pull-down or popup menu that holds the item, 0 if none.
    HWND shownMenuWith(USHORT id) const;
};

// The names of the PM calls of a trace, in order.
std::vector<std::string> callNames(const std::vector<pm::TraceEntry>& trace);

}  // namespace e2e
