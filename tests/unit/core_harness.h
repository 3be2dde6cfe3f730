// A tiny PM program for core tests: one frame with a client of a recording
// class, run on the headless desktop.
#pragma once

#include <string>
#include <vector>

#include "pm/driver.h"
#include "pm/pm.h"

namespace core_test {

struct Seen {
    HWND hwnd;
    ULONG msg;
    ULONG mp1;
    ULONG mp2;
};

// Every message the recording class saw, in order.
std::vector<Seen>& seen();
std::vector<Seen> seenOf(ULONG msg);

MRESULT EXPENTRY RecordingWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

class App {
public:
    App();
    ~App();
    pm::testing::Driver driver;
    HWND frame = 0;
    HWND client = 0;
    // A child of the client of the recording class.
    HWND makeChild(LONG x, LONG y, LONG cx, LONG cy, ULONG id);
};

}  // namespace core_test
