// Fuzz target for the resource loader: every parser must reject or accept
// arbitrary bytes without reading outside them.  Not part of the build;
// from the repository root:
//
//   clang -c pm/src/res/empty_resources.c -o empty_resources.o
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
//       -Ipm/src -Ipm/include fuzz/res_parsers_fuzz.cpp \
//       pm/src/res/resources.cpp pm/src/res/menu_template.cpp \
//       pm/src/res/accel_table.cpp pm/src/res/string_table.cpp \
//       pm/src/res/dialog_template.cpp empty_resources.o \
//       -o res_parsers_fuzz && ./res_parsers_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <span>

#include "res/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pm::res;
    std::span<const uint8_t> bytes(data, size);
    (void)parseMenu(bytes);
    (void)parseAccelTable(bytes);
    (void)parseDialog(bytes);
    (void)stringFromBundle(bytes, static_cast<uint16_t>(size));

    ResourceModule module(bytes);
    if (module.valid()) {
        for (uint16_t type : {RT_MENU, RT_DIALOG, RT_ACCELTABLE, RT_STRING})
            for (uint16_t id = 0; id < 4; ++id)
                if (auto r = module.find(type, id)) {
                    (void)parseMenu(*r);
                    (void)parseDialog(*r);
                }
        (void)loadString(module, 17);
    }
    return 0;
}
