// The frame window class and the standard-window factory.
#pragma once

#include <vector>

#include "core/window.h"

namespace pm {

bool isFrameWindow(const Window* w);

// The frame window style (FS_ bits) that frame creation flags ask for.
ULONG frameStyleFromFlags(ULONG flStyle, ULONG flCreate);
// Creates the frame controls that the flags name (system menu, title bar,
// min/max buttons, menu and accelerators from resources `id`).
void createFrameControls(HWND frame, ULONG flCreate, PCSZ title, HMODULE hmod, ULONG id);

// The buttons of a min/max control, left to right, as the system commands
// they send the frame (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE); each is a
// square as tall as the control.
std::vector<USHORT> minMaxButtons(HWND minmax);

}  // namespace pm
