/*
 * binary.h - writes resources in the layouts of pm/src/res/resource_format.h.
 */
#ifndef TELVANE_RC_BINARY_H
#define TELVANE_RC_BINARY_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telvane::rc {

// One menu item. writeMenu writes the submenu inline after the text only when style has the
// MIS_SUBMENU bit (0x0010), so submenu entries on an item without that bit are not written.
struct MenuItem {
    uint16_t style = 0, attribute = 0, id = 0;
    std::string text;
    std::vector<MenuItem> submenu;
};

// Written as three u16 values in the order fs, key, cmd; the fields have no defaults, so
// value-initialise with {} before filling them.
struct AccelEntry {
    uint16_t fs, key, cmd;
};

// One dialog control. writeDialog writes it before its children, in pre-order, and prefixes
// className, text and ctlData with u16 lengths.
struct DialogItem {
    uint32_t classCode = 0;
    std::string className;
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    std::string text;
    std::vector<uint8_t> ctlData;
    std::vector<DialogItem> children;
};

using StringBundle = std::array<std::optional<std::string>, 16>;

// writeModule stores bytes back to back after the directory and records each one's offset and
// size.
struct Resource {
    uint16_t type, id;
    std::vector<uint8_t> bytes;
};

// Each throws CompileError when a count or length does not fit its field.
std::vector<uint8_t> writeMenu(uint16_t codepage, const std::vector<MenuItem>& items);
std::vector<uint8_t> writeAccelTable(uint16_t codepage, const std::vector<AccelEntry>& entries);
std::vector<uint8_t> writeStringBundle(uint16_t codepage, const StringBundle& strings);
std::vector<uint8_t> writeDialog(uint16_t codepage, const DialogItem& frame);
std::vector<uint8_t> writeModule(const std::vector<Resource>& resources);

}  // namespace telvane::rc

#endif
