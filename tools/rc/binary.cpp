#include "binary.h"

#include <cstdio>
#include <limits>
#include <span>

#include "rc.h"
#include "res/resource_format.h"

namespace telvane::rc {

namespace format = pm::res::format;

namespace {

class ByteWriter {
public:
    void u8(uint8_t v) { b_.push_back(v); }
    void u16(uint16_t v) {
        b_.push_back(static_cast<uint8_t>(v));
        b_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void bytes(const std::string& s) { b_.insert(b_.end(), s.begin(), s.end()); }
    void bytes(std::span<const uint8_t> s) { b_.insert(b_.end(), s.begin(), s.end()); }
    void patchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b_[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    size_t size() const { return b_.size(); }
    std::vector<uint8_t> take() { return std::move(b_); }

private:
    std::vector<uint8_t> b_;
};

template <typename T>
T fits(size_t n, const char* what) {
    if (n > std::numeric_limits<T>::max())
        throw CompileError(std::string(what) + " too large (" + std::to_string(n) + ")");
    return static_cast<T>(n);
}

// u32 cb, u16 codepage, u16 count, then the items; submenus nest inline.
void menuLevel(ByteWriter& w, uint16_t codepage, const std::vector<MenuItem>& items) {
    size_t start = w.size();
    w.u32(0);  // cb, patched below
    w.u16(codepage);
    w.u16(fits<uint16_t>(items.size(), "menu item count"));
    for (const auto& item : items) {
        w.u16(item.style);
        w.u16(item.attribute);
        w.u16(item.id);
        w.u16(fits<uint16_t>(item.text.size(), "menu item text"));
        w.bytes(item.text);
        if (item.style & 0x0010 /* MIS_SUBMENU */) menuLevel(w, codepage, item.submenu);
    }
    w.patchU32(start, fits<uint32_t>(w.size() - start, "menu template"));
}

size_t countItems(const DialogItem& item) {
    size_t n = 1;
    for (const auto& c : item.children) n += countItems(c);
    return n;
}

// Pre-order: the item, then each child subtree.
void dialogItem(ByteWriter& w, const DialogItem& item) {
    w.u16(fits<uint16_t>(item.children.size(), "dialog child count"));
    w.u16(item.id);
    w.u32(item.classCode);
    w.u32(item.style);
    w.i16(item.x);
    w.i16(item.y);
    w.i16(item.cx);
    w.i16(item.cy);
    w.u16(fits<uint16_t>(item.className.size(), "class name"));
    w.u16(fits<uint16_t>(item.text.size(), "control text"));
    w.u16(fits<uint16_t>(item.ctlData.size(), "control data"));
    w.bytes(item.className);
    w.bytes(item.text);
    w.bytes(item.ctlData);
    for (const auto& c : item.children) dialogItem(w, c);
}

}  // namespace

std::vector<uint8_t> writeMenu(uint16_t codepage, const std::vector<MenuItem>& items) {
    ByteWriter w;
    menuLevel(w, codepage, items);
    return w.take();
}

// u16 count, u16 codepage, then fs/key/cmd per entry.
std::vector<uint8_t> writeAccelTable(uint16_t codepage, const std::vector<AccelEntry>& entries) {
    ByteWriter w;
    w.u16(fits<uint16_t>(entries.size(), "accelerator count"));
    w.u16(codepage);
    for (const auto& e : entries) {
        w.u16(e.fs);
        w.u16(e.key);
        w.u16(e.cmd);
    }
    return w.take();
}

// u16 codepage, then for each of the 16 slots u8 cb and the text with its zero.
std::vector<uint8_t> writeStringBundle(uint16_t codepage, const StringBundle& strings) {
    ByteWriter w;
    w.u16(codepage);
    for (const auto& s : strings) {
        if (!s) {
            w.u8(0);
            continue;
        }
        w.u8(fits<uint8_t>(s->size() + 1, "string"));
        w.bytes(*s);
        w.u8(0);
    }
    return w.take();
}

// u32 cb, u16 version, u16 codepage, u16 item count, u16 focus item, items.
std::vector<uint8_t> writeDialog(uint16_t codepage, const DialogItem& frame) {
    ByteWriter w;
    w.u32(0);
    w.u16(format::kDialogVersion);
    w.u16(codepage);
    w.u16(fits<uint16_t>(countItems(frame), "dialog item count"));
    w.u16(format::kNoFocusItem);
    dialogItem(w, frame);
    w.patchU32(0, fits<uint32_t>(w.size(), "dialog template"));
    return w.take();
}

// Magic, version, count, the directory, then the resources back to back.
std::vector<uint8_t> writeModule(const std::vector<Resource>& resources) {
    ByteWriter w;
    for (char c : format::kModuleMagic) w.u8(static_cast<uint8_t>(c));
    w.u16(format::kModuleVersion);
    w.u16(fits<uint16_t>(resources.size(), "resource count"));
    size_t offset = format::kModuleHeaderSize + resources.size() * format::kDirectoryEntrySize;
    for (const auto& r : resources) {
        w.u16(r.type);
        w.u16(r.id);
        w.u32(fits<uint32_t>(offset, "resource module"));
        w.u32(fits<uint32_t>(r.bytes.size(), "resource"));
        offset += r.bytes.size();
    }
    for (const auto& r : resources) w.bytes(r.bytes);
    return w.take();
}

std::string toCSource(std::span<const uint8_t> module) {
    std::string out =
        "/* Generated by telvane-rc: the compiled resource module.  Do not edit. */\n"
        "extern const unsigned char pmAppResourceData[];\n"
        "extern const unsigned long pmAppResourceSize;\n\n";
    out += "const unsigned char pmAppResourceData[" + std::to_string(module.size()) + "] = {\n";
    char buf[8];
    for (size_t i = 0; i < module.size(); ++i) {
        std::snprintf(buf, sizeof buf, "0x%02x,", module[i]);
        out += (i % 16 == 0) ? "    " : " ";
        out += buf;
        if (i % 16 == 15 || i + 1 == module.size()) out += '\n';
    }
    out += "};\n";
    out += "const unsigned long pmAppResourceSize = " + std::to_string(module.size()) + "UL;\n";
    return out;
}

}  // namespace telvane::rc
