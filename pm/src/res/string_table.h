/*
 * string_table.h - RT_STRING bundles (layout in resource_format.h).
 */
#ifndef PM_RES_STRING_TABLE_H
#define PM_RES_STRING_TABLE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pm::res {

// The text of string `id` from the bundle that holds it (the bundle with
// resource id format::stringBundleId(id)); nullopt when the bundle is
// malformed or has no such string.
std::optional<std::string> stringFromBundle(std::span<const uint8_t> bundle, uint16_t id);

}  // namespace pm::res

#endif
