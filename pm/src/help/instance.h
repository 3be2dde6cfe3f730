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
    // The library was found and read whole at creation; it is read again
    // when help is first shown, so that a program nobody asks for help
    // keeps no panels in memory.
    std::string libraryPath;
    std::shared_ptr<const Library> library;  // loaded on first use
    HWND viewer = 0;                         // the help window's frame, 0 while closed
    bool showPanelId = false;                // headings start with the panel number
};

HelpInstanceData* instanceData(HWND instance);
// The instance's library, read on first use; null when it cannot be read.
std::shared_ptr<const Library> libraryOf(HelpInstanceData& data);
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
