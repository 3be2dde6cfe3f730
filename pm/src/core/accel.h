// Accelerator tables: key bindings that turn WM_CHAR into commands before the
// focus window sees the key.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "pm/pm.h"

namespace pm {

struct AccelKey {
    uint16_t fs = 0;   // AF_* flags
    uint16_t key = 0;  // character, virtual key or scan code
    uint16_t cmd = 0;
};

struct AccelTableData {
    std::vector<AccelKey> keys;
};

class AccelRegistry {
public:
    static AccelRegistry& instance();
    HACCEL add(AccelTableData table);
    const AccelTableData* find(HACCEL h) const;
    void remove(HACCEL h);
    void clear() { tables_.clear(); }

private:
    std::map<HACCEL, AccelTableData> tables_;
    HACCEL next_ = 0x100;
};

// The entry of the table that a WM_CHAR (fs, chr, vk, scan) matches, or null.
const AccelKey* matchAccel(const AccelTableData& t, USHORT fs, USHORT chr, USHORT vk, UCHAR scan);

}  // namespace pm
