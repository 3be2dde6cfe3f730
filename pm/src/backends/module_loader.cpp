/*
 * Loads a module with dlopen, finds its entry symbol and asks it for the function table of one ABI
 * version. On success the library stays open for the rest of the run. On any failure it is closed
 * again and `error` says why.
 */
#include "backends/module_loader.h"

#include <dlfcn.h>

#include "backends/module_abi.h"

namespace pm {

bool loadModuleTable(const std::string& path, const char* entry, uint32_t abiVersion, void* table,
                     size_t tableSize, std::string& error) {
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = why ? why : path + " cannot be opened";
        return false;
    }
    auto query = reinterpret_cast<PmModuleEntry>(dlsym(module, entry));
    if (!query) {
        dlclose(module);
        error = path + " has no " + entry + " (a module of another kind or age)";
        return false;
    }
    uint32_t theirs = 0;
    const int32_t status = query(abiVersion, table, tableSize, &theirs);
    if (status == PM_MODULE_OK) return true;  // never closed: its code is in use from now on
    dlclose(module);
    // A version mismatch is reported both when the status says so and when the module states a
    // different version.
    if (status == PM_MODULE_WRONG_VERSION || theirs != abiVersion)
        error = path + " speaks interface version " + std::to_string(theirs) + ", this program version " +
                std::to_string(abiVersion);
    else
        error = path + " refused its table (status " + std::to_string(status) + ")";
    return false;
}

}  // namespace pm
