/*
 * Decodes a dialog template resource into a tree of items: a header with total size, version, code
 * page, item count and focus index, then the items in pre-order, each directly followed by its
 * children. ItemReader carries the reader and the count of items not yet read through the
 * recursion, so the header's count bounds the whole tree.
 */
#include "res/dialog_template.h"

#include "gfx/byte_reader.h"
#include "res/resource_format.h"

namespace pm::res {
namespace {

struct ItemReader {
    gfx::ByteReader r;
    size_t itemsLeft;

    // Reads one item and, recursively, its children (pre-order).
    bool read(DialogItemTemplate& item, int depth) {
        // Depth is capped at kMaxNesting, and an item beyond the header's count fails.
        if (depth > format::kMaxNesting || itemsLeft == 0) return false;
        --itemsLeft;
        uint16_t children, cchClass, cchText, cbCtl;
        if (!r.u16(children) || !r.u16(item.id) || !r.u32(item.classCode) || !r.u32(item.style) ||
            !r.i16(item.x) || !r.i16(item.y) || !r.i16(item.cx) || !r.i16(item.cy) ||
            !r.u16(cchClass) || !r.u16(cchText) || !r.u16(cbCtl))
            return false;
        std::span<const uint8_t> cls, text, ctl;
        if (!r.bytes(cchClass, cls) || !r.bytes(cchText, text) || !r.bytes(cbCtl, ctl))
            return false;
        // Exactly one of the two ways to name the class.
        if ((item.classCode == 0) == cls.empty()) return false;
        item.className.assign(cls.begin(), cls.end());
        item.text.assign(text.begin(), text.end());
        item.ctlData.assign(ctl.begin(), ctl.end());
        // Checked before resizing, so a huge child count cannot allocate more than the items that
        // remain.
        if (children > itemsLeft) return false;
        item.children.resize(children);
        for (auto& child : item.children)
            if (!read(child, depth + 1)) return false;
        return true;
    }
};

}  // namespace

std::optional<DialogItemTemplate> parseDialog(std::span<const uint8_t> bytes) {
    ItemReader ir{gfx::ByteReader(bytes), 0};
    uint32_t cb;
    uint16_t version, codepage, count, focus;
    if (!ir.r.u32(cb) || cb != bytes.size() || !ir.r.u16(version) ||
        version != format::kDialogVersion || !ir.r.u16(codepage) || !ir.r.u16(count) ||
        !ir.r.u16(focus) || count == 0)
        return std::nullopt;
    if (focus != format::kNoFocusItem && focus >= count) return std::nullopt;
    ir.itemsLeft = count;
    DialogItemTemplate frame{};
    // The tree must use every counted item and end exactly at the last byte.
    if (!ir.read(frame, 0) || ir.itemsLeft != 0 || !ir.r.atEnd()) return std::nullopt;
    return frame;
}

}  // namespace pm::res
