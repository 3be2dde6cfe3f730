/*
 * accel_table.h - decoded RT_ACCELTABLE resources (layout in resource_format.h).
 */
#ifndef PM_RES_ACCEL_TABLE_H
#define PM_RES_ACCEL_TABLE_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pm::res {

struct AccelEntry {
    uint16_t fs, key, cmd;
};

struct AccelTable {
    uint16_t codepage;
    std::vector<AccelEntry> entries;
};

// nullopt unless the bytes hold exactly the header and its entries.
std::optional<AccelTable> parseAccelTable(std::span<const uint8_t> bytes);

}  // namespace pm::res

#endif
