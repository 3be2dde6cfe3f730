// The help table and help subtable resources: which panels belong to which
// application window, and to which item of it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pm::help {

struct HelpTableEntry {
    uint16_t window = 0;    // identifier of the application window
    uint16_t subtable = 0;  // help subtable resource, 0 for none
    uint16_t extendedPanel = 0;
};

// Resource references in a help table use the form 0xFFFF0000 | id.
constexpr bool isResourceReference(uintptr_t v) { return (v >> 16) == 0xFFFF; }

// nullopt when the resource is missing or malformed.
std::optional<std::vector<HelpTableEntry>> loadHelpTable(uint16_t id);
// The panel for `item` in subtable `subtable`, nullopt when it has none.
std::optional<uint16_t> subtablePanel(uint16_t subtable, uint16_t item);

}  // namespace pm::help
