/*
 * Finds one string by id. loadString picks the RT_STRING bundle whose resource id stringBundleId
 * gives, and stringFromBundle takes slot id % 16 from it. For example, id 37 lives in bundle 3,
 * slot 5.
 */
#include "res/string_table.h"

#include "gfx/byte_reader.h"
#include "res/resource_format.h"
#include "res/resources.h"

namespace pm::res {

std::optional<std::string> stringFromBundle(std::span<const uint8_t> bundle, uint16_t id) {
    gfx::ByteReader r(bundle);
    uint16_t codepage;
    if (!r.u16(codepage)) return std::nullopt;
    std::optional<std::string> found;
    // Walk the whole bundle so that a damaged one is rejected as a whole.
    for (size_t i = 0; i < format::kStringsPerBundle; ++i) {
        uint8_t cb;
        std::span<const uint8_t> text;
        if (!r.u8(cb) || !r.bytes(cb, text)) return std::nullopt;
        if (cb == 0) continue;
        // cb counts the terminating zero, so a non-empty entry must end in one; the copy below
        // drops it.
        if (text.back() != 0) return std::nullopt;
        if (i == id % format::kStringsPerBundle) found.emplace(text.begin(), text.end() - 1);
    }
    // Bytes left over after the 16 entries make the bundle malformed.
    if (!r.atEnd()) return std::nullopt;
    // This is still nullopt when the wanted slot had cb 0.
    return found;
}

std::optional<std::string> loadString(const ResourceModule& module, uint16_t id) {
    auto bundle = module.find(RT_STRING, format::stringBundleId(id));
    if (!bundle) return std::nullopt;
    return stringFromBundle(*bundle, id);
}

std::optional<std::string> loadString(uint16_t id) { return loadString(ResourceModule::app(), id); }

}  // namespace pm::res
