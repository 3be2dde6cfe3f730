/*
 * Parses the help table and help subtable resources. A table is a run of records, each a 16-bit
 * window, 32-bit subtable reference and 16-bit panel, ended by a zero window; any short read or
 * bad reference rejects the whole table. A subtable starts with its words per record and is
 * searched record by record.
 */
#include "help/help_table.h"

#include "gfx/byte_reader.h"
#include "res/resources.h"

namespace pm::help {

std::optional<std::vector<HelpTableEntry>> loadHelpTable(uint16_t id) {
    auto bytes = res::findResource(res::RT_HELPTABLE, id);
    if (!bytes) return std::nullopt;
    gfx::ByteReader r(*bytes);
    std::vector<HelpTableEntry> out;
    for (;;) {
        HelpTableEntry e;
        uint32_t subtable;
        if (!r.u16(e.window)) return std::nullopt;
        if (e.window == 0) return out;
        if (!r.u32(subtable) || !r.u16(e.extendedPanel)) return std::nullopt;
        if (subtable != 0 && !isResourceReference(subtable)) return std::nullopt;
        e.subtable = static_cast<uint16_t>(subtable);
        out.push_back(e);
    }
}

std::optional<uint16_t> subtablePanel(uint16_t subtable, uint16_t item) {
    auto bytes = res::findResource(res::RT_HELPSUBTABLE, subtable);
    if (!bytes) return std::nullopt;
    gfx::ByteReader r(*bytes);
    uint16_t words;
    // At least the id and panel words; any extra words in a record are read and skipped.
    if (!r.u16(words) || words < 2) return std::nullopt;
    for (;;) {
        uint16_t id, panel;
        if (!r.u16(id) || id == 0) return std::nullopt;
        if (!r.u16(panel)) return std::nullopt;
        for (uint16_t k = 2; k < words; ++k) {
            uint16_t extra;
            if (!r.u16(extra)) return std::nullopt;
        }
        if (id == item) return panel;
    }
}

}  // namespace pm::help
