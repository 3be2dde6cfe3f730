// The screen reader's view of the keyboard: the key listeners the bridge
// adds through atk_add_key_event_listener (its snooper, which asks the
// screen reader whether it keeps a key), and each key handed to them
// before PM routes it.
#pragma once

#include <atk/atk.h>

#include "backends/a11y/a11y_module_abi.h"

namespace pm::atk {

// Hooks AtkUtil's key listener functions.
void installKeyListeners(AtkUtilClass* util);
// Asks the listeners; true when one keeps the key.
bool snoopKey(const PmA11yKey& key);

}  // namespace pm::atk
