// The resource module loader and the parsers of every resource type: any
// bytes must be accepted or rejected without reading outside them.  The
// module's own directory is walked, so that a seed made from the real module
// reaches every menu, dialog, accelerator table and string bundle in it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "res/accel_table.h"
#include "res/dialog_template.h"
#include "res/menu_template.h"
#include "res/os2image.h"
#include "res/resource_format.h"
#include "res/resources.h"
#include "res/string_table.h"

namespace {

void parseAs(uint16_t type, uint16_t id, std::span<const uint8_t> bytes) {
    using namespace pm::res;
    switch (type) {
    case RT_MENU: (void)parseMenu(bytes); break;
    case RT_DIALOG: (void)parseDialog(bytes); break;
    case RT_ACCELTABLE: (void)parseAccelTable(bytes); break;
    case RT_STRING:
        for (uint16_t i = 0; i < format::kStringsPerBundle; ++i)
            (void)stringFromBundle(bytes, static_cast<uint16_t>(id * format::kStringsPerBundle + i));
        break;
    case RT_BITMAP: (void)decodeOs2Bitmap(bytes); break;
    case RT_POINTER: (void)decodeOs2Icon(bytes); break;
    default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pm::res;
    const std::span<const uint8_t> bytes(data, size);
    // The bare bytes as each kind of resource.
    for (uint16_t type : {RT_MENU, RT_DIALOG, RT_ACCELTABLE}) parseAs(type, 0, bytes);
    (void)stringFromBundle(bytes, static_cast<uint16_t>(size));

    const ResourceModule module(bytes);
    if (!module.valid()) return 0;
    for (const auto& entry : module.entries()) {
        parseAs(entry.type, entry.id, entry.data);
        if (!module.find(entry.type, entry.id)) __builtin_trap();
    }
    (void)loadString(module, 17);
    return 0;
}
