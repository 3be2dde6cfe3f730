/*
 * Reads the compiled resource module's header and directory once, then answers lookups by type and
 * id with spans that point into the module bytes. Any bad header or out-of-range entry leaves the
 * module invalid and empty. app() builds the executable's module on first use, and findResource
 * forwards to it.
 */
#include "res/resources.h"

#include <algorithm>
#include <cstring>

#include "gfx/byte_reader.h"

namespace pm::res {

ResourceModule::ResourceModule(std::span<const uint8_t> bytes) {
    gfx::ByteReader r(bytes);
    std::span<const uint8_t> magic;
    uint16_t version, count;
    // The count is checked against the bytes left, at 12 per entry, before reserve sees it; with
    // 20 bytes left, at most one entry may be claimed.
    if (!r.bytes(sizeof format::kModuleMagic, magic) ||
        std::memcmp(magic.data(), format::kModuleMagic, sizeof format::kModuleMagic) != 0 ||
        !r.u16(version) || version != format::kModuleVersion || !r.u16(count) ||
        count > r.remaining() / format::kDirectoryEntrySize)
        return;
    std::vector<Entry> entries;
    entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        Entry e{};
        uint32_t offset, length;
        if (!r.u16(e.type) || !r.u16(e.id) || !r.u32(offset) || !r.u32(length)) return;
        // Written as a subtraction so that offset + length cannot overflow 32 bits.
        if (offset > bytes.size() || length > bytes.size() - offset) return;
        e.data = bytes.subspan(offset, length);
        entries.push_back(e);
    }
    // Entries are stored only once all of them pass, so a failure partway through leaves nothing
    // findable.
    entries_ = std::move(entries);
    valid_ = true;
}

std::optional<std::span<const uint8_t>> ResourceModule::find(uint16_t type, uint16_t id) const {
    // A linear scan; with duplicate type and id the first entry in module order wins.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.type == type && e.id == id; });
    if (it == entries_.end()) return std::nullopt;
    return it->data;
}

const ResourceModule& ResourceModule::app() {
    // A function-local static, built on the first call only.
    static const ResourceModule module(
        std::span<const uint8_t>(pmAppResourceData, static_cast<size_t>(pmAppResourceSize)));
    return module;
}

std::optional<std::span<const uint8_t>> findResource(uint16_t type, uint16_t id) {
    return ResourceModule::app().find(type, id);
}

}  // namespace pm::res
