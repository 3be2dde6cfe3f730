/*
 * Decodes an accelerator table resource into its code page and entries, reading little-endian
 * 16-bit fields through a bounds-checked reader.
 */
#include "res/accel_table.h"

#include "gfx/byte_reader.h"
#include "res/resource_format.h"

namespace pm::res {

std::optional<AccelTable> parseAccelTable(std::span<const uint8_t> bytes) {
    gfx::ByteReader r(bytes);
    uint16_t count;
    AccelTable table{};
    if (!r.u16(count) || !r.u16(table.codepage)) return std::nullopt;
    // Any byte more or fewer than the count's entries need rejects the whole table.
    if (r.remaining() != size_t{count} * format::kAccelEntrySize) return std::nullopt;
    table.entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        AccelEntry e{};
        if (!r.u16(e.fs) || !r.u16(e.key) || !r.u16(e.cmd)) return std::nullopt;
        table.entries.push_back(e);
    }
    return table;
}

}  // namespace pm::res
