/*
 * menu_template.h - decoded RT_MENU resources (layout in resource_format.h).
 */
#ifndef PM_RES_MENU_TEMPLATE_H
#define PM_RES_MENU_TEMPLATE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pm::res {

struct MenuItemTemplate {
    uint16_t style, attribute, id;
    std::string text;  // code page bytes; empty for separators
    std::vector<MenuItemTemplate> submenu;
};

struct MenuTemplate {
    uint16_t codepage;
    std::vector<MenuItemTemplate> items;
};

// nullopt when the bytes are not exactly one well-formed template.
std::optional<MenuTemplate> parseMenu(std::span<const uint8_t> bytes);

}  // namespace pm::res

#endif
