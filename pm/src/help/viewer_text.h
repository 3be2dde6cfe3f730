// What the help window shows, as plain text, for those who read it rather
// than look at it (the accessibility bridge).
#pragma once

#include <string>
#include <vector>

#include "pm/pm.h"

namespace pm::help {

// The page the help window's client shows: its heading and its paragraphs,
// a line per laid-out line (code page 437); empty for any other window.
std::string helpPanelText(HWND client);

// Where each link of the page lies in helpPanelText(), in characters
// [start, end), in reading order (the index a PHM_FOLLOWLINK takes), and
// the target panel's heading as its name.
struct HelpLinkText {
    int start = 0, end = 0;
};
std::vector<HelpLinkText> helpPanelLinks(HWND client);

}  // namespace pm::help
