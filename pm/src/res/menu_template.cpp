#include "res/menu_template.h"

#include "gfx/byte_reader.h"
#include "res/resource_format.h"

namespace pm::res {
namespace {

constexpr uint16_t kSubmenuStyle = 0x0010;  // MIS_SUBMENU

// Parses one template that must fill `bytes` exactly (its cb says how long
// it is; the caller has already cut the span to that length).
bool parseLevel(std::span<const uint8_t> bytes, int depth, uint16_t& codepage,
                std::vector<MenuItemTemplate>& items);

// Reads a nested template at the reader's position and advances past it.
bool parseNested(gfx::ByteReader& r, std::span<const uint8_t> whole, int depth,
                 std::vector<MenuItemTemplate>& items) {
    size_t start = r.pos();
    uint32_t cb;
    if (!r.u32(cb) || cb < format::kMenuHeaderSize || cb > whole.size() - start) return false;
    uint16_t codepage;
    if (!parseLevel(whole.subspan(start, cb), depth, codepage, items)) return false;
    std::span<const uint8_t> skipped;
    return r.bytes(cb - 4, skipped);
}

bool parseLevel(std::span<const uint8_t> bytes, int depth, uint16_t& codepage,
                std::vector<MenuItemTemplate>& items) {
    if (depth > format::kMaxNesting) return false;
    gfx::ByteReader r(bytes);
    uint32_t cb;
    uint16_t count;
    if (!r.u32(cb) || cb != bytes.size() || !r.u16(codepage) || !r.u16(count)) return false;
    // Each item takes at least its header: reject absurd counts before reserving.
    if (count > r.remaining() / format::kMenuItemHeaderSize) return false;
    items.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        MenuItemTemplate item{};
        uint16_t cch;
        std::span<const uint8_t> text;
        if (!r.u16(item.style) || !r.u16(item.attribute) || !r.u16(item.id) || !r.u16(cch) ||
            !r.bytes(cch, text))
            return false;
        item.text.assign(text.begin(), text.end());
        if ((item.style & kSubmenuStyle) && !parseNested(r, bytes, depth + 1, item.submenu))
            return false;
        items.push_back(std::move(item));
    }
    return r.atEnd();
}

}  // namespace

std::optional<MenuTemplate> parseMenu(std::span<const uint8_t> bytes) {
    MenuTemplate menu{};
    if (!parseLevel(bytes, 0, menu.codepage, menu.items)) return std::nullopt;
    return menu;
}

}  // namespace pm::res
