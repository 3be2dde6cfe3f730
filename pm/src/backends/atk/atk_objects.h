// The ATK objects of the accessibility module: the application and one
// object per node of the program's tree (a11y_module_abi.h), each asking
// the program for what it is whenever the bridge asks.
#pragma once

#include <atk/atk.h>

#include <string>
#include <vector>

#include "backends/a11y/a11y_module_abi.h"

namespace pm::atk {

// The program's side, set once by start().
const PmA11yHost& host();
void setHost(const PmA11yHost& host, const char* applicationName);

AtkObject* application();
// The object of a node (0: the application), made on first use and kept
// while the node lives; not a new reference.
AtkObject* objectFor(PmA11yId id);
PmA11yId idOf(AtkObject* object);  // 0 for the application
// Node data, false when the node is gone.
bool query(PmA11yId id, PmA11yNode& node);
std::string text(PmA11yId id, PmA11yTextKind kind, int index = 0);
std::vector<PmA11yId> children(PmA11yId id);
AtkRole roleOf(int32_t pmRole);
// Hooks AtkUtil's root, toolkit name and key listeners (atk_keys.h).
void installUtil();

// Compares the tree with what was last said and tells the screen reader
// what changed.
void sync();
// The next sync() says the active window and the focus again, as if they
// had just changed.
void announceAgain();

}  // namespace pm::atk
