// A help instance: the window behind a help instance handle and what it
// holds, shared by the help manager and the help window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/window.h"
#include "help/help_table.h"
#include "help/library.h"

namespace pm::help {

// Internal window classes of the help layer.
constexpr uintptr_t kHelpInstanceClass = 0xffff0030UL;
constexpr uintptr_t kHelpWindowClass = 0xffff0031UL;

struct HelpInstanceData : ControlData {
    std::string windowTitle;
    std::vector<HelpTableEntry> table;
    std::shared_ptr<const Library> library;  // null when it could not be read
    HWND viewer = 0;                         // the help window's frame, 0 while closed
    bool showPanelId = false;                // headings start with the panel number
};

HelpInstanceData* instanceData(HWND instance);
// The application window the instance was associated with first, 0 if none.
HWND associatedWindow(HWND instance);

// The help window (viewer.cpp).  Each opens the window when it is closed.
ULONG viewerShowPanel(HWND instance, uint16_t res);  // 0 or an HMERR_ code
void viewerShowContents(HWND instance);
void viewerShowIndex(HWND instance);
void viewerShowKeysHelp(HWND instance);
void viewerClose(HWND instance);
MRESULT EXPENTRY HelpWindowProc(HWND, ULONG, MPARAM, MPARAM);

// Test seam: WinCreateHelpInstance returns no instance while set.
void failHelpInstancesForTesting(bool fail);

}  // namespace pm::help
