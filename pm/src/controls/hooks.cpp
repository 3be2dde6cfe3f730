/*
 * Fills a ControlHooks value with the controls' functions for registering predefined classes,
 * cancelling menu mode, testing menu chains and modal dialogs.
 */
#include "controls/hooks.h"

#include "controls/classes.h"
#include "controls/dialog.h"
#include "controls/menu.h"

namespace pm {

ControlHooks controlHooks() {
    ControlHooks h;
    h.registerClasses = registerPredefinedClasses;
    h.cancelMenuMode = menuCancelMode;
    h.inOpenMenuTree = menuChainMember;
    h.runsModally = dialogRunsModally;
    return h;
}

}  // namespace pm
