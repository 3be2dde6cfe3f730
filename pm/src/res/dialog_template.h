/*
 * dialog_template.h - decoded RT_DIALOG resources (layout in resource_format.h).
 */
#ifndef PM_RES_DIALOG_TEMPLATE_H
#define PM_RES_DIALOG_TEMPLATE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pm::res {

struct DialogItemTemplate {
    uint32_t classCode;     // 0xffff000N for the WC_* classes, else 0
    std::string className;  // set when classCode is 0
    uint32_t style;
    int16_t x, y, cx, cy;   // dialog units, origin lower left
    uint16_t id;
    std::string text;       // code page bytes; may hold zeros (icon references)
    std::vector<uint8_t> ctlData;
    std::vector<DialogItemTemplate> children;
};

// The dialog frame with its children in template order; nullopt when the
// bytes are not exactly one well-formed template.
std::optional<DialogItemTemplate> parseDialog(std::span<const uint8_t> bytes);

}  // namespace pm::res

#endif
