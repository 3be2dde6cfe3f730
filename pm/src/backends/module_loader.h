// Loading a module: open the shared object, find its entry, and fetch the
// function table of the ABI version this program was built against
// (backends/module_abi.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace pm {

// True with `table` filled; false with the reason in `error` (the module is
// then closed again).  A module whose table was fetched stays loaded until
// the process ends, since its code stays in use.
bool loadModuleTable(const std::string& path, const char* entry, uint32_t abiVersion, void* table,
                     size_t tableSize, std::string& error);

template <class Table>
bool loadModuleTable(const std::string& path, const char* entry, uint32_t abiVersion, Table& table,
                     std::string& error) {
    static_assert(std::is_trivially_copyable_v<Table>, "a module table is a plain C struct");
    return loadModuleTable(path, entry, abiVersion, &table, sizeof table, error);
}

}  // namespace pm
