/* What every loadable module of the program has in common at its boundary:
 * one exported C function that hands out a table of C function pointers for
 * the ABI version the caller asks for.  Only plain C types cross; each side
 * frees what it allocated, and no exception leaves a module. */
#ifndef PM_BACKENDS_MODULE_ABI_H
#define PM_BACKENDS_MODULE_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    PM_MODULE_OK = 0,
    PM_MODULE_FAILED = -1,        /* the call failed; its error buffer says why */
    PM_MODULE_WRONG_VERSION = -2, /* the module speaks another ABI version */
    PM_MODULE_BAD_ARGUMENT = -3   /* e.g. a table buffer of the wrong size */
};

/* A module's entry.  When abi_version is the module's own and table_size the
 * size of that version's table, copies the table into `table` and returns
 * PM_MODULE_OK; otherwise leaves `table` alone and says why.
 * *module_version is set to the module's own version either way. */
typedef int32_t (*PmModuleEntry)(uint32_t abi_version, void* table, size_t table_size,
                                      uint32_t* module_version);

#ifdef __cplusplus
}
#endif

#endif
