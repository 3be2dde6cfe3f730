// What the help window shows, as plain text, for those who read it rather
// than look at it (the accessibility bridge).
#pragma once

#include <string>

#include "pm/pm.h"

namespace pm::help {

// The page the help window's client shows: its heading and its paragraphs,
// a line per laid-out line (code page 437); empty for any other window.
std::string helpPanelText(HWND client);

}  // namespace pm::help
