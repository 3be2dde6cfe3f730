// Help requests: F1 and help items raise one; the HK_HELP hooks see it
// first, and what no hook takes goes to the help manager's own processing,
// which the help layer installs when it creates a help instance.
#pragma once

#include "pm/pm.h"

namespace pm {

using HelpProcessor = void (*)(SHORT mode, USHORT topic, USHORT subtopic);

void setHelpProcessor(HelpProcessor processor);

// Calls the HK_HELP chain, then the help manager when no hook took the request.
void raiseHelpRequest(SHORT mode, USHORT topic, USHORT subtopic);

// HLPM_WINDOW with the active window's and the focus window's identifiers.
void raiseWindowHelpRequest();

}  // namespace pm
