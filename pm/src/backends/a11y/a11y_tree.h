// The window tree as the accessibility module sees it (a11y_module_abi.h):
// nodes by id, answered from the live windows each time they are asked
// for, so nothing is kept in step and nothing costs while no one asks.
// Menu items and list box items are nodes of their own.
#pragma once

#include <string>
#include <vector>

#include "backends/a11y/a11y_module_abi.h"
#include "pm/pm.h"

namespace pm::a11y {

// A menu item or list item: its window's handle and its position.
constexpr PmA11yId itemId(HWND hwnd, int position) {
    return static_cast<PmA11yId>(hwnd & 0xffffffffu) | (static_cast<PmA11yId>(position + 1) << 32);
}
constexpr HWND windowOf(PmA11yId id) { return static_cast<HWND>(id & 0xffffffffu); }
constexpr int itemOf(PmA11yId id) { return static_cast<int>((id >> 32) & 0xffff) - 1; }  // -1: the window

std::vector<PmA11yId> childrenOf(PmA11yId id);
bool nodeOf(PmA11yId id, PmA11yNode& node);
// UTF-8.
std::string textOf(PmA11yId id, PmA11yTextKind kind, int index);
// Queues the action (a posted message); false when there is none to take.
bool act(PmA11yId id, int index);
bool focusOn(PmA11yId id);
// Queues moving a scroll bar's slider there; false for anything else.
bool setValue(PmA11yId id, int value);
PmA11yId focusedNode();

// The text of a menu item as shown, split: the name without the mnemonic
// marker, and the key name after the tab, both trimmed (code page 437).
struct MenuText {
    std::string name, shortcut;
};
MenuText splitMenuText(const std::string& text);

}  // namespace pm::a11y
