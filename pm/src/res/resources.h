/*
 * resources.h - the program's compiled resources.
 *
 * The resource compiler links one module into the executable as
 * pmAppResourceData/pmAppResourceSize (layout in resource_format.h).  This
 * is the only place that reads it; the window system asks here for menu,
 * dialog and accelerator templates, strings and images by type and id.
 * Only the executable's own module exists (module handle 0).
 */
#ifndef PM_RES_RESOURCES_H
#define PM_RES_RESOURCES_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "res/accel_table.h"
#include "res/dialog_template.h"
#include "res/menu_template.h"
#include "res/resource_format.h"
#include "res/string_table.h"

extern "C" {
extern const unsigned char pmAppResourceData[];
extern const unsigned long pmAppResourceSize;
}

namespace pm::res {

class ResourceModule {
public:
    // Checks the header and that every directory entry lies inside `bytes`;
    // a module that fails is invalid and finds nothing.  The bytes must
    // outlive the module.
    explicit ResourceModule(std::span<const uint8_t> bytes);

    struct Entry {
        uint16_t type, id;
        std::span<const uint8_t> data;
    };

    bool valid() const { return valid_; }
    std::optional<std::span<const uint8_t>> find(uint16_t type, uint16_t id) const;
    // The directory in module order; empty when invalid.
    const std::vector<Entry>& entries() const { return entries_; }

    // The executable's own module.
    static const ResourceModule& app();

private:
    std::vector<Entry> entries_;
    bool valid_ = false;
};

std::optional<std::span<const uint8_t>> findResource(uint16_t type, uint16_t id);

// String `id` of the string table, from the executable's module or another.
std::optional<std::string> loadString(uint16_t id);
std::optional<std::string> loadString(const ResourceModule& module, uint16_t id);

}  // namespace pm::res

#endif
