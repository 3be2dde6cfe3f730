// Screen readers on the program's windows: the status of the session bus
// is watched from the start (cheaply, a11y_status.h), and the accessibility
// module (lib<program>-a11y.so, a11y_module_abi.h) is loaded only once an
// assistive technology asks for it.  It then runs from the PM thread's own
// wait and learns of changes to the windows before each wait.
#pragma once

namespace pm::a11y {

// Called once the desktop is up on a real screen; does nothing when the
// environment's <PREFIX>ACCESSIBILITY is "0".
void startWatching();
// Stops watching and lets go of the module's sources (the module itself
// stays loaded until the process ends).
void stopWatching();

// Whether the module was loaded, for the tests and the benchmark.
bool moduleLoaded();

}  // namespace pm::a11y
