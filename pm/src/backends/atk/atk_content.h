// What the nodes hold beyond their place in the tree, as ATK interfaces:
// text (labels, entry fields, the help page), the help page's links
// (hypertext and one hyperlink object per link), the value of a scroll
// bar and the selection of a list.  Each answers from the program's tree
// whenever the bridge asks.
#pragma once

#include <atk/atk.h>

#include "backends/a11y/a11y_module_abi.h"

namespace pm::atk {

void initText(AtkTextIface* iface);
void initHypertext(AtkHypertextIface* iface);
void initValue(AtkValueIface* iface);
void initSelection(AtkSelectionIface* iface);

// Lets go of the hyperlink objects of links that are gone.
void dropGoneLinks();

}  // namespace pm::atk
